/*
 * Reads a customer's capture as a system root and decides when a root is one. The constructor
 * reads the manifest, the recorded line fetch and the numbered run folders into `runs_`, which
 * maps each recorded command to its folder. `runToolWithin` answers a tool run by looking up the
 * exact command there and reading that folder's status and output files, so nothing is ever
 * started. `openRoot` first unpacks or accepts the root, then refuses captures in the earlier
 * format. `makeRootPlatform` picks between `CapturePlatform` and `HostPlatform` through
 * `rootIsCapture`.
 */
#include "core/capture_platform.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "core/capture_archive.h"
#include "core/text.h"

namespace corvane {
namespace {

// A status or line result file longer than this is ignored whole (readSmallFile), not read in
// part.
constexpr size_t kMaxRecordedStatusBytes = 4096;
// A longer manifest counts as unreadable, so the capture is reported as an earlier one.
constexpr size_t kMaxManifestBytes = 1024 * 1024;

// The tools the earlier corvane-capture replayed by scripts at their paths.
constexpr const char* kReplayedTools[] = {
    "/sbin/ifconfig", "/bin/ps", "/usr/bin/nslookup", "/usr/bin/dig", "/usr/sbin/system_profiler", "/bin/df"};

// "key: value" lines, each key once (the first wins).
std::map<std::string, std::string> keyedLines(std::string_view text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : splitText(text, "\n")) {
    // The key is everything before the first colon; one space after it and a trailing "\r" are
    // dropped, so "exit: 3\r" gives exit → "3". emplace keeps the first value of a repeated key.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    values.emplace(line.substr(0, colon), std::move(value));
  }
  return values;
}

template <class Number>
Number numberOf(const std::string& text, Number fallback) {
  Number value = fallback;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text after the number is accepted ("12x" gives 12); an empty text, a leading blank or no
  // digits gives the fallback, as does "-" for an unsigned type.
  return error == std::errc() && end != text.data() ? value : fallback;
}

// A recorded time: a decimal number without blanks or sign before it.
double numberOf(const std::string& text, double fallback) {
  // " 3" and "+3" give the fallback rather than 3.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '+') return fallback;
  return realAtStart(text).value_or(fallback);
}

bool isRootSystem(const std::string& rootFolder) {
  // "", "/" and "//" all mean the real system rather than a folder.
  return rootFolder.empty() || rootFolder.find_first_not_of('/') == std::string::npos;
}

}  // namespace

std::vector<std::string> parseRecordedCommand(std::string_view text) {
  std::vector<std::string> command = splitText(text, "\n");
  // The last argument's line break leaves an empty piece.
  if (!command.empty() && command.back().empty()) command.pop_back();
  // A command whose first line is not an absolute path, such as "df\n-k\n", gives an empty
  // command, which the constructor skips.
  if (command.empty() || command.front().empty() || command.front().front() != '/') return {};
  return command;
}

void applyRecordedStatus(std::string_view text, ToolRun& run) {
  const auto values = keyedLines(text);
  const auto said = [&](const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  };
  run.started = said("started") == "yes";
  // A missing key reads as "", so a status file without "started: yes" leaves the run not started,
  // and a missing or unreadable exit gives -1.
  run.exitStatus = numberOf(said("exit"), -1);
  run.timedOut = said("timed-out") == "yes";
  run.outputCapped = said("cut") == "yes";
}

std::optional<LineRecording> parseLineRecording(std::string_view text) {
  // Not const, because `operator[]` is used below; each missing key reads as "".
  auto values = keyedLines(text);
  LineRecording line;
  line.url = values["url"];
  if (line.url.empty()) return std::nullopt;
  line.httpStatus = numberOf(values["http-status"], 0L);
  line.bytes = numberOf(values["bytes"], uint64_t{0});
  line.seconds = numberOf(values["seconds"], 0.0);
  line.curlExit = numberOf(values["curl-exit"], -1);
  line.error = values["error"];
  return line;
}

namespace {

// The whole file at a system path of the capture when it is a regular file
// of at most maxBytes; nullopt else.
std::optional<std::string> readSmallFile(const HostPlatform& capture, const std::string& systemPath, size_t maxBytes) {
  if (capture.entryKind(systemPath) != EntryKind::file) return std::nullopt;
  bool cut = false;
  std::optional<std::string> bytes = capture.readFileStart(systemPath, maxBytes, cut);
  // A file longer than maxBytes is dropped rather than parsed from its start.
  if (cut) return std::nullopt;
  return bytes;
}

}  // namespace

CapturePlatform::CapturePlatform(PlatformOptions options) : HostPlatform(std::move(options)) {
  // An unreadable manifest leaves every field at its default instead of failing the constructor.
  manifest_ = readCaptureManifest(*this).value_or(CaptureManifest{});
  if (entryKind("/corvane-capture/line") == EntryKind::folder)
    if (const auto text = readSmallFile(*this, std::string(kCaptureLinePath), kMaxRecordedStatusBytes))
      line_ = parseLineRecording(*text);

  // Without both folders `runs_` stays empty, so every tool run reports not started.
  if (entryKind("/corvane-capture") != EntryKind::folder || entryKind(kCaptureRunsPath) != EntryKind::folder) return;
  // The runs in the order they were made; a command recorded twice answers
  // with its first run.
  std::vector<std::pair<unsigned long, std::string>> numbered;
  for (const FolderEntry& entry : listFolderEntries(kCaptureRunsPath)) {
    // At most 9 digits fits unsigned long, and the numeric sort puts "10" after "9"; "007" and "7"
    // both sort as 7.
    if (entry.kind != EntryKind::folder || entry.name.size() > 9 ||
        entry.name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    numbered.emplace_back(numberOf(entry.name, 0UL), entry.name);
  }
  std::sort(numbered.begin(), numbered.end());
  // Only the lowest-numbered kMaxRecordedRuns runs are kept.
  if (numbered.size() > kMaxRecordedRuns) numbered.resize(kMaxRecordedRuns);
  for (const auto& [number, name] : numbered) {
    const std::string folder = std::string(kCaptureRunsPath) + "/" + name;
    const auto text = readSmallFile(*this, folder + "/command", kMaxRecordedCommandBytes);
    std::vector<std::string> command = text ? parseRecordedCommand(*text) : std::vector<std::string>{};
    if (!command.empty()) runs_.emplace(std::move(command), folder);
  }
}

ToolRun CapturePlatform::runToolWithin(std::optional<double>, std::string_view systemPath,
                                       const std::vector<std::string>& args) {
  ToolRun run;
  // The seconds argument is ignored; once tools are stopped every run reports not started.
  if (toolsStopped()) return run;
  std::vector<std::string> command{std::string(systemPath)};
  command.insert(command.end(), args.begin(), args.end());
  const auto found = runs_.find(command);
  if (found == runs_.end()) {
    verboseLog("no recording of " + joinTexts(command, " ") + " in the capture: not run");
    return run;
  }
  const std::string& folder = found->second;
  if (const auto text = readSmallFile(*this, folder + "/status", kMaxRecordedStatusBytes))
    applyRecordedStatus(*text, run);
  // A run recorded as not started, or without an output file, returns only its status flags.
  if (!run.started || entryKind(folder + "/output") != EntryKind::file) return run;
  bool cut = false;
  std::string output = readFileStart(folder + "/output", options().toolOutputCap, cut).value_or("");
  if (cut) run.outputCapped = true;
  output.resize(untilNul(output).size());
  run.output = std::move(output);
  return run;
}

std::optional<std::vector<RecordedVolume>> CapturePlatform::readRecordedVolumes() const {
  // The qualified call skips virtual dispatch, so a subclass made by PlatformMakers does not see
  // this read; the const_cast is needed because runToolWithin is not const.
  const ToolRun df =
      const_cast<CapturePlatform*>(this)->CapturePlatform::runToolWithin(std::nullopt, "/bin/df", {"-k"});
  // Without a recorded df the list is empty rather than nullopt, so the caller does not fall back
  // to another source.
  return df.started ? parseDfOutput(df.output) : std::vector<RecordedVolume>{};
}

const CapturePlatform* asCapture(const Platform& platform) { return dynamic_cast<const CapturePlatform*>(&platform); }

namespace {

// The root folder read as a system folder, to look at what it holds.
HostPlatform rootFolderReader(const std::string& rootFolder) {
  return HostPlatform({.root = rootFolder, .home = "/", .pauses = false, .syslog = false});
}

bool holdsCaptureManifest(const std::string& rootFolder) {
  // The real system root is never taken for a capture; any entry at the manifest path, not only a
  // file, counts.
  return !isRootSystem(rootFolder) &&
         rootFolderReader(rootFolder).entryKind(kCaptureManifestPath) != EntryKind::missing;
}

}  // namespace

bool rootIsCapture(const std::string& rootFolder) {
  if (isRootSystem(rootFolder)) return false;
  // Whatever came in an archive is data, manifest or not.
  return rootDisplayName(rootFolder) != rootFolder || holdsCaptureManifest(rootFolder);
}

Result<> checkCaptureFormat(const std::string& rootFolder, const std::string& displayName) {
  // A root without a manifest, including an unpacked archive lacking one, passes.
  if (!holdsCaptureManifest(rootFolder)) return {};
  const HostPlatform folder = rootFolderReader(rootFolder);
  bool cut = false;
  auto text = folder.readFileStart(kCaptureManifestPath, kMaxManifestBytes, cut);
  if (cut) text.reset();
  const auto manifest = text ? parseCaptureManifest(*text) : std::nullopt;
  // For example, script-version 1, or a manifest that cannot be read or parsed, counts as earlier.
  bool earlier = !manifest || manifest->scriptVersion < kCaptureFormatVersion;
  // A current version still counts as earlier when there is no runs folder but any of the replayed
  // tool paths exists.
  if (!earlier && folder.entryKind(kCaptureRunsPath) == EntryKind::missing)
    for (const char* tool : kReplayedTools)
      if (folder.entryKind(tool) != EntryKind::missing) earlier = true;
  if (!earlier) return {};
  return fail("earlierCapture", displayName +
                                    " was made by an earlier corvane-capture, which this version does not read: "
                                    "capture again");
}

Result<std::string> openRoot(const std::string& rootArgument) {
  Result<std::string> folder = openRootForReading(rootArgument);
  if (!folder) return folder;
  // The failure is moved into a Result<std::string> so it keeps its cause "earlierCapture".
  if (const Result<> readable = checkCaptureFormat(*folder, rootArgument); !readable) return fail(readable.error());
  return folder;
}

std::unique_ptr<Platform> makeRootPlatform(PlatformOptions options, const PlatformMakers& makers) {
  if (rootIsCapture(options.root))
    return makers.capture ? makers.capture(std::move(options)) : std::make_unique<CapturePlatform>(std::move(options));
  return makers.system ? makers.system(std::move(options)) : std::make_unique<HostPlatform>(std::move(options));
}

}  // namespace corvane
