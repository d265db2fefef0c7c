/*
 * Builds a MemoryPlatform from a captured sysroot, with tools that are callables. Each tool
 * records its name and arguments, then answers with the output recorded for its script; when none
 * was recorded, it acts on the in-memory files as cp, mv, mkdir, rm or cat would, and any other
 * tool only records. Arguments the repair is not expected to pass fail the test with exit status
 * 64.
 */
#include "support/memory_copied_system.h"

#include <gtest/gtest.h>

#include "support/captured_sysroot.h"

namespace corvane::testing {

namespace {

ToolRun finished(int status, std::string output = "", std::string errorOutput = "") {
  ToolRun run;
  // Marked started because the callable did run.
  run.started = true;
  run.exitStatus = status;
  run.output = std::move(output);
  run.errorOutput = std::move(errorOutput);
  return run;
}

// The name of the tool at a path: its last component.
std::string toolName(const std::string& systemPath) { return systemPath.substr(systemPath.rfind('/') + 1); }

// Whether args are exactly the option, then count operands.
bool takes(const std::vector<std::string>& args, const std::string& option, size_t count) {
  // For example, cp -p from to is three arguments: the option and two operands.
  return args.size() == count + 1 && args[0] == option;
}

}  // namespace

MemoryCopiedSystem::MemoryCopiedSystem(const std::string& name) {
  // Called for each tool script in the sysroot; the tool's name and its recorded output are
  // captured by value for the callable.
  loadSysroot(*this, name, [this](const std::string& systemPath, const std::string& script) {
    const std::string tool = toolName(systemPath);
    const std::optional<std::string> recorded = recordedOutput(script);
    putTool(systemPath, [this, tool, recorded](const std::vector<std::string>& args) {
      record(tool, args);
      return recorded ? finished(0, *recorded) : act(tool, args);
    });
  });
}

MemoryCopiedSystem::~MemoryCopiedSystem() = default;

void MemoryCopiedSystem::record(const std::string& name, const std::vector<std::string>& args) {
  std::string line = name + " ";
  // The name, then the arguments joined by single spaces.
  for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + args[i];
  toolLines_.push_back(line);
}

std::vector<std::string> MemoryCopiedSystem::toolLog() const {
  std::vector<std::string> lines = toolLines_;
  for (auto& line : lines) {
    // Every occurrence of the in-memory root and temporary folders becomes ROOT or TMP, so
    // expected lines do not depend on those paths.
    for (const std::string_view folder : {kRoot, kTemporary}) {
      const std::string shown = folder == kRoot ? "ROOT" : "TMP";
      for (size_t at; (at = line.find(folder)) != std::string::npos;) line.replace(at, folder.size(), shown);
    }
  }
  return lines;
}

void MemoryCopiedSystem::breakTool(const std::string& systemPath) {
  putTool(systemPath, [this](const std::vector<std::string>& args) {
    // A broken tool records under "broken" instead of its own name, then exits with status 1.
    record("broken", args);
    return finished(1);
  });
}

ToolRun MemoryCopiedSystem::act(const std::string& name, const std::vector<std::string>& args) {
  if (name == "cp" || name == "mv") {
    if (!takes(args, name == "cp" ? "-p" : "-f", 2)) {
      ADD_FAILURE() << name << " run with arguments the repair never gives";
      return finished(64);
    }
    const std::optional<std::string> bytes = readHostFile(args[1]);
    if (!bytes) return finished(1, "", name + ": " + args[1] + ": No such file or directory\n");
    // The copy keeps the source's mode, as cp -p does.
    if (!writeHostFile(args[2], *bytes, hostMode(args[1])))
      return finished(1, "", name + ": " + args[2] + ": cannot write\n");
    // mv removes the source only after the write succeeded.
    if (name == "mv") removeHostFile(args[1]);
    return finished(0);
  }
  if (name == "mkdir") {
    if (!takes(args, "-p", 1)) {
      ADD_FAILURE() << "mkdir run with arguments the repair never gives";
      return finished(64);
    }
    const auto made = makeHostFolders(args[1]);
    return made ? finished(0) : finished(1, "", made.error().sentence + "\n");
  }
  if (name == "rm") {
    if (args.size() < 2 || args[0] != "-f") {
      ADD_FAILURE() << "rm run with arguments the repair never gives";
      return finished(64);
    }
    // Each operand is removed in turn; missing ones are ignored, as rm -f ignores them.
    for (size_t i = 1; i < args.size(); ++i) removeHostFile(args[i]);
    return finished(0);
  }
  if (name == "cat") {
    std::string output;
    for (const auto& path : args) {
      const std::optional<std::string> bytes = readHostFile(path);
      // cat stops at the first missing file and returns the output gathered so far.
      if (!bytes) return finished(1, output, "cat: " + path + ": No such file or directory\n");
      output += *bytes;
    }
    return finished(0, output);
  }
  return finished(0);  // chown, kill, scselect, ipconfigd only record
}

}  // namespace corvane::testing
