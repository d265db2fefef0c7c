/*
 * Inspect command for the port list, without --home. An unreadable network store is reported as an
 * error rather than as an empty list.
 */
#include "cli/inspect_network_command.h"

#include "app/named_json.h"
#include "cli/json_value.h"
#include "core/os_version.h"
#include "inspect/get_network.h"
#include "inspect/get_port.h"

namespace corvane::cli {

InspectNetworkCommand::InspectNetworkCommand()
    : InspectCommand("network", "The port list: current location, then each location with its ports", false) {}

nlohmann::ordered_json InspectNetworkCommand::read(Platform& platform, bool raw) const {
  const Value list = getNetwork(platform);
  // The named form depends on whether the system is at least 10.3.2, which is passed to
  // portListJson as a flag.
  return raw ? toJson(list) : portListJson(list, osAtLeast(platform, "10.3.2"));
}

std::string InspectNetworkCommand::unreadable(const Platform& platform) const { return storeProblem(platform); }

}  // namespace corvane::cli
