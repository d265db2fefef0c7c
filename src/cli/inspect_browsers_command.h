#pragma once
// corvane-cli inspect browsers: Versions of the four browsers.

#include "cli/inspect_command.h"

namespace corvane::cli {

class InspectBrowsersCommand : public InspectCommand {
 public:
  InspectBrowsersCommand();

 protected:
  nlohmann::ordered_json read(Platform& platform, bool raw) const override;
};

}  // namespace corvane::cli
