/*
 * Builds the command tree: a group demands exactly one subcommand, and each added command is owned
 * by the set, with its run's status recorded.
 */
#include "cli/command.h"

namespace corvane::cli {

CLI::App& CommandSet::group(CLI::App& parent, const std::string& name, const std::string& description) {
  CLI::App* group = parent.add_subcommand(name, description);
  group->require_subcommand(1);
  return *group;
}

void CommandSet::add(CLI::App& parent, std::unique_ptr<Command> command) {
  // The reference is taken before the move, because the object itself lives on in commands_. This
  // keeps the callback's reference valid.
  Command& added = *command;
  commands_.push_back(std::move(command));
  CLI::App* subcommand = parent.add_subcommand(added.name(), added.description());
  added.addOptions(*subcommand);
  subcommand->callback([this, &added] { exitStatus_ = added.run(); });
}

}  // namespace corvane::cli
