#include "cli/inspect_system_command.h"

#include "inventory/system_info.h"

namespace corvane::cli {

InspectSystemCommand::InspectSystemCommand() : InspectCommand("system", "OS version and start-up disk", true) {}

nlohmann::ordered_json InspectSystemCommand::read(Platform& platform, bool /*raw*/) const {
  // The reader already gives named fields, with or without --raw.
  nlohmann::ordered_json json;
  json["os"] = getOS(platform);
  json["hdd"] = getHDD(platform);
  return json;
}

}  // namespace corvane::cli
