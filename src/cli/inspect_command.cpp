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
  printJson(read(*platform, raw_));
  return 0;
}

}  // namespace corvane::cli
