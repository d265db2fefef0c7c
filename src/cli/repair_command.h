#pragma once
// corvane-cli repair: the network repair, its dry run, its undo, the list
// and prune of the backups, and the fix kit for a captured system.

#include "cli/command.h"
#include "cli/repair_mode.h"

namespace corvane::cli {

class RepairCommand : public Command {
 public:
  RepairCommand();
  // The options of the modes that cannot combine exclude each other; --yes
  // belongs to the modes that change the system.
  void addOptions(CLI::App& command) override;
  // Runs the mode the options choose. Status 2 when it would change a
  // customer's capture (repaired through a kit only).
  int run() override;

  // The options as parsed (--undo and --prune as given or not).
  RepairOptions parsedOptions() const;

 private:
  RepairOptions options_;
  long long keep_ = 0;
  CLI::Option* undoOption_ = nullptr;
  CLI::Option* pruneOption_ = nullptr;
};

}  // namespace corvane::cli
