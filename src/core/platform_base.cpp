/*
 * Provides the platform behaviour that needs no host access: the root is mapped lexically to host
 * paths, the home folder is kept cleaned, tool timeouts are recorded under a mutex, and some
 * values are read once. A tool noted by noteTimedOut is named again by each later
 * didNotAnswerBefore until forgetUnansweredTools. Recorded volumes and the product version are
 * cached on first ask, through the implementation's own reads.
 */
#include "core/platform_base.h"

#include <utility>

#include "core/plist_io.h"
#include "core/text.h"

namespace corvane {

namespace {

std::string normalizedRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // A bare "/" root (or "//", trimmed to "/") becomes empty, so hostPath("/a") gives "/a" rather
  // than "//a".
  return root == "/" ? std::string() : root;
}

}  // namespace

std::string cleanSystemPath(std::string_view path) {
  std::vector<std::string> parts;
  for (auto& piece : splitText(path, "/")) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(piece));
  }
  std::string clean;
  for (const auto& p : parts) clean += "/" + p;
  if (clean.empty()) clean = "/";
  // For example "a/./b/../c/" gives "/a/c/", and "../x" gives "/x".
  if (path.size() > 1 && path.back() == '/' && clean != "/") clean += "/";
  return clean;
}

Platform::~Platform() = default;
PlatformLock::~PlatformLock() = default;
HostFileWriter::~HostFileWriter() = default;

PlatformBase::PlatformBase(PlatformOptions options)
    : options_(std::move(options)), root_(normalizedRoot(options_.root)) {
  setHomeFolder(options_.home.empty() ? "/Users/user" : options_.home);
}

PlatformBase::~PlatformBase() = default;

void PlatformBase::setHomeFolder(std::string_view systemPath) {
  // cleanSystemPath keeps a trailing slash, so it is stripped here; "/" stays as it is.
  home_ = cleanSystemPath(systemPath);
  while (home_.size() > 1 && home_.back() == '/') home_.pop_back();
}

std::string PlatformBase::hostPath(std::string_view systemPath) const { return root_ + cleanSystemPath(systemPath); }

std::vector<std::string> PlatformBase::takeUnansweredTools() {
  std::lock_guard lock(unansweredMutex_);
  // Hands out the list and empties it under one lock, so no name is lost or given twice.
  return std::exchange(unanswered_, {});
}

void PlatformBase::forgetUnansweredTools() {
  std::lock_guard lock(unansweredMutex_);
  // Dropping the timed-out set means those tools are waited for again.
  timedOutTools_.clear();
  unanswered_.clear();
}

void PlatformBase::stopTools() { toolsStopped_ = true; }

bool PlatformBase::didNotAnswerBefore(const std::string& tool) {
  std::lock_guard lock(unansweredMutex_);
  if (!timedOutTools_.count(tool)) return false;
  unanswered_.push_back(tool);
  return true;
}

void PlatformBase::noteTimedOut(const std::string& tool) {
  std::lock_guard lock(unansweredMutex_);
  timedOutTools_.insert(tool);
  unanswered_.push_back(tool);
}

void PlatformBase::log(std::string_view text) const {
  if (hooks_.logSink) hooks_.logSink(std::string(text));
}

void PlatformBase::verboseLog(std::string_view text) const {
  if (hooks_.logSink) hooks_.logSink(std::string(text));
}

const std::optional<std::vector<RecordedVolume>>& PlatformBase::recordedVolumes() const {
  // A nullopt answer is cached too, so readRecordedVolumes runs only once.
  if (!volumesRead_) {
    volumesRead_ = true;
    recordedVolumes_ = readRecordedVolumes();
  }
  return recordedVolumes_;
}

std::optional<std::vector<RecordedVolume>> PlatformBase::readRecordedVolumes() const { return std::nullopt; }

const Value& PlatformBase::productVersion() const {
  if (!productVersion_) {
    const Value version = readPropertyList(*this, "/System/Library/CoreServices/SystemVersion.plist")["ProductVersion"];
    // A missing or non-string ProductVersion is cached as absent, so the file is not read again.
    productVersion_ = version.isString() ? version : Value();
  }
  return *productVersion_;
}

}  // namespace corvane
