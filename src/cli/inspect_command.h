#pragma once
// What every `corvane-cli inspect` command does: reads one thing from the
// chosen system and prints it as JSON, with named fields, or with --raw as
// the reader's own positional lists. Each reader is a subclass.

#include <nlohmann/json.hpp>

#include "cli/cli_context.h"
#include "cli/command.h"
#include "core/platform.h"

namespace corvane::cli {

class InspectCommand : public Command {
 public:
  // With withHome, the command takes --home (its reader reads the user's files).
  InspectCommand(std::string name, std::string description, bool withHome);
  // --root, --home when taken, --verbose, --raw.
  void addOptions(CLI::App& command) final;
  // Status 1 for a root that is no Mac system, else 0.
  int run() final;

 protected:
  // What the reader finds on the platform's system: named fields, or with
  // raw the reader's own form.
  virtual nlohmann::ordered_json read(Platform& platform, bool raw) const = 0;
  // Why what the reader needs cannot be read ("" when it can): an empty
  // answer from an unreadable store is an error, not "nothing there".
  virtual std::string unreadable(const Platform& platform) const;

 private:
  SystemOptions system_;
  bool raw_ = false;
  bool withHome_;
};

}  // namespace corvane::cli
