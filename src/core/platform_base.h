#pragma once
// What every implementation of the platform shares and none of them needs
// the host for: the root and its lexical path mapping, the home folder, the
// front end's hooks and the log sink, the record of the tools that did not
// answer, the stop, and the values read once (the recorded volumes, the
// running system's version), each through the implementation's own reads.

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"

namespace corvane {

// Resolves "." and ".." lexically; the result starts with "/" and never
// climbs above it. A trailing slash stays.
std::string cleanSystemPath(std::string_view path);

class PlatformBase : public Platform {
 public:
  // The home folder is options.home when given, else /Users/user; an
  // implementation that knows better sets it with setHomeFolder.
  explicit PlatformBase(PlatformOptions options);
  ~PlatformBase() override;

  const std::string& root() const override { return root_; }
  // The root followed by the cleaned system path.
  std::string hostPath(std::string_view systemPath) const override;

  std::vector<std::string> takeUnansweredTools() override;
  void forgetUnansweredTools() override;
  void stopTools() override;
  bool toolsStopped() const override { return toolsStopped_.load(); }

  PlatformHooks& hooks() override { return hooks_; }
  const PlatformHooks& hooks() const override { return hooks_; }

  const std::string& homeFolder() const override { return home_; }
  bool pausesEnabled() const override { return options_.pauses; }

  // To the log sink only; HostPlatform adds the system log.
  void log(std::string_view text) const override;
  void verboseLog(std::string_view text) const override;

  // readRecordedVolumes, asked once.
  const std::optional<std::vector<RecordedVolume>>& recordedVolumes() const override;
  // SystemVersion.plist through readFile, read once.
  const Value& productVersion() const override;

 protected:
  const PlatformOptions& options() const { return options_; }
  // A home folder as a system path (cleaned, without a trailing slash).
  void setHomeFolder(std::string_view systemPath);

  // The volumes recordedVolumes answers; none here.
  virtual std::optional<std::vector<RecordedVolume>> readRecordedVolumes() const;

  // For the tool runs of an implementation: whether the tool timed out
  // earlier in this check (it is then named as unanswered again and not
  // waited for), and noting one that timed out now.
  bool didNotAnswerBefore(const std::string& tool);
  void noteTimedOut(const std::string& tool);

 private:
  PlatformOptions options_;
  std::string root_;
  std::string home_;
  PlatformHooks hooks_;
  std::atomic<bool> toolsStopped_{false};
  std::mutex unansweredMutex_;
  std::set<std::string> timedOutTools_;
  std::vector<std::string> unanswered_;
  mutable bool volumesRead_ = false;
  mutable std::optional<std::vector<RecordedVolume>> recordedVolumes_;
  mutable std::optional<Value> productVersion_;
};

}  // namespace corvane
