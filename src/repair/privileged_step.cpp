/*
 * Runs tools with administrator rights through the Authorizer and turns each outcome into a Result
 * with a one-line sentence. System paths are first checked prefix by prefix for symbolic links,
 * and only then converted to host paths for the tool. makeFoldersStepwise builds a folder chain
 * one level at a time with the same check.
 */
#include "repair/privileged_step.h"

#include "core/text.h"

namespace corvane {

bool argumentsFit(const std::vector<std::string>& args) {
  // The limit applies to each argument; their total length is not checked.
  for (const auto& a : args)
    if (a.size() > kMaxArgumentBytes) return false;
  return true;
}

Result<> runPrivilegedStep(Authorizer& authorizer, std::string_view tool, const std::vector<std::string>& args) {
  if (!argumentsFit(args)) return fail("tooLong", std::string(tool) + ": an argument is longer than 4095 bytes");
  const ToolRun run = authorizer.runPrivileged(tool, args);
  std::string failure;
  // A timeout is reported ahead of the start and exit-status checks.
  if (run.timedOut)
    failure = std::string(tool) + " did not answer within its time limit and was stopped";
  else if (!run.started)
    failure = std::string(tool) + " could not be run with administrator rights";
  else if (run.exitStatus != 0)
    failure = std::string(tool) + " failed (exit status " + std::to_string(run.exitStatus) + ")";
  if (failure.empty()) return {};
  if (!run.errorOutput.empty()) {
    // The tool's own words, on one line, say best what went wrong.
    std::string said = run.errorOutput.substr(0, 500);
    for (char& c : said)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    const size_t first = said.find_first_not_of(' ');
    // Output of only whitespace appends nothing.
    if (first != std::string::npos) failure += ": " + said.substr(first, said.find_last_not_of(' ') - first + 1);
  }
  return fail("stepFailed", failure);
}

namespace {

// The path's prefixes from the top: "/a", "/a/b", "/a/b/c".
std::vector<std::string> prefixesOf(std::string_view systemPath) {
  std::vector<std::string> prefixes;
  std::string at;
  for (const auto& part : splitText(systemPath, "/")) {
    // Empty and "." parts are skipped, so "/a//./b" gives "/a" and "/a/b".
    if (part.empty() || part == ".") continue;
    at += "/" + part;
    prefixes.push_back(at);
  }
  return prefixes;
}

}  // namespace

Result<> linkOnPath(const Platform& platform, std::string_view systemPath) {
  for (const auto& prefix : prefixesOf(systemPath)) {
    const EntryKind kind = platform.entryKind(prefix);
    if (kind == EntryKind::link)
      return fail("linkOnPath", prefix + " is a symbolic link; nothing was written through it");
    // Nothing can exist below a missing component, so the walk stops there.
    if (kind == EntryKind::missing) break;
  }
  return {};
}

Result<> runStepOnPaths(Platform& platform, Authorizer& authorizer, std::string_view tool,
                        std::vector<std::string> args, const std::vector<std::string>& systemPaths) {
  for (const auto& path : systemPaths) {
    // Every path is checked before the tool runs; a single link refuses the whole step.
    if (Result<> free = linkOnPath(platform, path); !free) return free;
    args.push_back(platform.hostPath(path));
  }
  return runPrivilegedStep(authorizer, tool, args);
}

Result<> makeFoldersStepwise(Platform& platform, Authorizer& authorizer, std::string_view systemFolder) {
  for (const auto& folder : prefixesOf(systemFolder)) {
    // Only missing levels are made, each by its own mkdir call on that level alone.
    if (platform.entryKind(folder) == EntryKind::missing)
      if (Result<> made = runStepOnPaths(platform, authorizer, "/bin/mkdir", {"-p"}, {folder}); !made) return made;
    // Made by another hand since, or in place before: only a folder will do.
    if (Result<> free = linkOnPath(platform, folder); !free) return free;
    // Rechecked after mkdir, so a file or a link placed there meanwhile fails the walk.
    if (platform.entryKind(folder) != EntryKind::folder) return fail("notAFolder", folder + " is not a folder");
  }
  return {};
}

}  // namespace corvane
