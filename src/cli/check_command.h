#pragma once
// corvane-cli check: the check sequence of the start button (or the line
// check alone), headless, as text or as one JSON report.

#include <string>

#include "cli/cli_context.h"
#include "cli/command.h"

namespace corvane::cli {

struct CheckOptions {
  SystemOptions system;
  std::string lang;  // empty: from the locale
  bool json = false;
  std::string repair = "ask";  // the answer to repair offers: ask, yes or no
  bool details = false;
  bool lineOnly = false;
  bool timings = false;
};

class CheckCommand : public Command {
 public:
  CheckCommand();
  // --line-only excludes --details: the line check alone reads nothing the
  // panels show.
  void addOptions(CLI::App& command) override;
  // 1 when a row shows a fault or the root is no Mac system, else 0.
  int run() override;

 private:
  CheckOptions options_;
};

}  // namespace corvane::cli
