/*
 * Runs every inspect subclass the same way. The options fill system_ and raw_, a platform is built
 * from them, and a non-Mac root is refused. Then the subclass's read and its unreadable check run
 * before anything is printed.
 */
#include "cli/inspect_command.h"

namespace corvane::cli {

InspectCommand::InspectCommand(std::string name, std::string description, bool withHome)
    : Command(std::move(name), std::move(description)), withHome_(withHome) {}

void InspectCommand::addOptions(CLI::App& command) {
  addRootOption(command, system_);
  if (withHome_) addHomeOption(command, system_);
  addVerboseOption(command, system_);
  addRawOption(command, raw_);
}

int InspectCommand::run() {
  auto platform = makePlatform(system_);
  if (refuseNonMacRoot(*platform, false)) return 1;
  const nlohmann::ordered_json found = read(*platform, raw_);
  // Checked even when read found something: a non-empty problem replaces the output with an error
  // object on stdout and status 1.
  if (const std::string problem = unreadable(*platform); !problem.empty()) {
    printJson(nlohmann::ordered_json{{"error", "the network settings cannot be read: " + problem}});
    return 1;
  }
  printJson(found);
  return 0;
}

std::string InspectCommand::unreadable(const Platform&) const { return {}; }

}  // namespace corvane::cli
