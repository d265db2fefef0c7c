#pragma once
// corvane-cli inspect network: The port list: current location, then each location with its ports.

#include "cli/inspect_command.h"

namespace corvane::cli {

class InspectNetworkCommand : public InspectCommand {
 public:
  InspectNetworkCommand();

 protected:
  nlohmann::ordered_json read(Platform& platform, bool raw) const override;
  std::string unreadable(const Platform& platform) const override;
};

}  // namespace corvane::cli
