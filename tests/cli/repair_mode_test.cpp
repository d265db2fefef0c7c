// The repair command's options, parsed as the program parses them, choose
// one mode; only the modes that change the system are refused on a capture.

#include <gtest/gtest.h>

#include <string>

#include "cli/repair_command.h"

namespace corvane::cli {
namespace {

struct ParsedRepair {
  RepairMode mode;
  bool changes;
};

ParsedRepair parseRepairLine(const std::string& line) {
  CLI::App app;
  RepairCommand command;
  command.addOptions(*app.add_subcommand(command.name()));
  app.parse("repair " + line);
  // Parse errors throw CLI::ParseError before this point, and
  // OptionsOfDifferentModesAreRefusedWhenParsed relies on that.
  const RepairOptions options = command.parsedOptions();
  const RepairMode mode = repairModeOf(options);
  // Whether the mode changes the system depends on the options too: --undo changes it, but --undo
  // --dry-run does not.
  return {mode, changesTheSystem(mode, options)};
}

TEST(RepairMode, TheOptionsChooseOneMode) {
  const struct {
    std::string line;
    RepairMode mode;
    bool changes;
  } cases[] = {
      {"", RepairMode::Repair, true},
      {"--yes --no-pause", RepairMode::Repair, true},
      {"--dry-run", RepairMode::DryRun, false},
      {"--undo", RepairMode::Undo, true},
      {"--undo 20261211-092254-1 --yes", RepairMode::Undo, true},
      {"--undo --dry-run", RepairMode::Undo, false},
      {"--dry-run --undo 20261211-092254-1", RepairMode::Undo, false},
      {"--backups", RepairMode::Backups, false},
      {"--prune 0", RepairMode::Prune, true},
      {"--prune 3 --yes", RepairMode::Prune, true},
      {"--kit /tmp/kit", RepairMode::Kit, false},
  };
  for (const auto& c : cases) {
    const ParsedRepair parsed = parseRepairLine(c.line);
    EXPECT_EQ(parsed.mode, c.mode) << c.line;
    EXPECT_EQ(parsed.changes, c.changes) << c.line;
  }
}

// Each line must be refused while it is parsed, before a mode is chosen. This includes --prune -1,
// a negative count.
TEST(RepairMode, OptionsOfDifferentModesAreRefusedWhenParsed) {
  for (const std::string line :
       {"--dry-run --yes", "--undo --prune 1", "--backups --kit /tmp/kit", "--kit /tmp/kit --yes",
        "--dry-run --kit /tmp/kit", "--undo --backups", "--backups --yes", "--prune 1 --kit /tmp/kit", "--prune -1"}) {
    EXPECT_THROW(parseRepairLine(line), CLI::ParseError) << line;
  }
}

}  // namespace
}  // namespace corvane::cli
