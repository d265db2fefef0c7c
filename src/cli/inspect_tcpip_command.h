#pragma once
// corvane-cli inspect tcpip: The TCP/IP settings of the current location's services.

#include "cli/inspect_command.h"

namespace corvane::cli {

class InspectTcpipCommand : public InspectCommand {
 public:
  InspectTcpipCommand();

 protected:
  nlohmann::ordered_json read(Platform& platform, bool raw) const override;
  std::string unreadable(const Platform& platform) const override;
};

}  // namespace corvane::cli
