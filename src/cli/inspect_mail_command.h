#pragma once
// corvane-cli inspect mail: Mail's version and POP accounts.

#include "cli/inspect_command.h"

namespace corvane::cli {

class InspectMailCommand : public InspectCommand {
 public:
  InspectMailCommand();

 protected:
  nlohmann::ordered_json read(Platform& platform, bool raw) const override;
};

}  // namespace corvane::cli
