#pragma once
// corvane-cli inspect system: OS version and start-up disk.

#include "cli/inspect_command.h"

namespace corvane::cli {

class InspectSystemCommand : public InspectCommand {
 public:
  InspectSystemCommand();

 protected:
  nlohmann::ordered_json read(Platform& platform, bool raw) const override;
};

}  // namespace corvane::cli
