/*
 * Inspect command for the TCP/IP settings of the current location's services, without --home.
 */
#include "cli/inspect_tcpip_command.h"

#include "app/named_json.h"
#include "cli/json_value.h"
#include "inspect/get_port.h"
#include "inspect/tcpip.h"

namespace corvane::cli {

InspectTcpipCommand::InspectTcpipCommand()
    : InspectCommand("tcpip", "The TCP/IP settings of the current location's services", false) {}

nlohmann::ordered_json InspectTcpipCommand::read(Platform& platform, bool raw) const {
  const Value list = getTCPIP(platform);
  return raw ? toJson(list) : tcpipListJson(list);
}

// The same store check as network: an unreadable store becomes an error, not an empty TCP/IP list.
std::string InspectTcpipCommand::unreadable(const Platform& platform) const { return storeProblem(platform); }

}  // namespace corvane::cli
