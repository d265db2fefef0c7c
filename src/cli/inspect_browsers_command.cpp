/*
 * Inspect command for the browser versions, read from the chosen system, with --home available.
 */
#include "cli/inspect_browsers_command.h"

#include "app/named_json.h"
#include "cli/json_value.h"
#include "inventory/app_versions.h"

namespace corvane::cli {

InspectBrowsersCommand::InspectBrowsersCommand() : InspectCommand("browsers", "Versions of the four browsers", true) {}

nlohmann::ordered_json InspectBrowsersCommand::read(Platform& platform, bool raw) const {
  const Value browsers = getBrowser(platform);
  // With raw, getBrowser's own positional value is printed as it is; otherwise browserListJson
  // gives it named fields.
  return raw ? toJson(browsers) : browserListJson(browsers);
}

}  // namespace corvane::cli
