#pragma once
// corvane-cli inspect hardware: The system profiler's hardware overview.

#include "cli/inspect_command.h"

namespace corvane::cli {

class InspectHardwareCommand : public InspectCommand {
 public:
  InspectHardwareCommand();

 protected:
  nlohmann::ordered_json read(Platform& platform, bool raw) const override;
};

}  // namespace corvane::cli
