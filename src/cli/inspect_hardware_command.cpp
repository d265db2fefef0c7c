#include "cli/inspect_hardware_command.h"

#include "cli/json_value.h"
#include "inventory/system_info.h"

namespace corvane::cli {

InspectHardwareCommand::InspectHardwareCommand()
    : InspectCommand("hardware", "The system profiler's hardware overview", true) {}

nlohmann::ordered_json InspectHardwareCommand::read(Platform& platform, bool /*raw*/) const {
  // The reader already gives named fields, with or without --raw.
  return toJson(getSystemProfile(platform, "SPHardwareDataType"));
}

}  // namespace corvane::cli
