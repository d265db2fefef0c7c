/*
 * Inspect command for Mail's version and POP accounts, with --home available.
 */
#include "cli/inspect_mail_command.h"

#include "app/named_json.h"
#include "cli/json_value.h"
#include "inventory/mail_discovery.h"

namespace corvane::cli {

InspectMailCommand::InspectMailCommand() : InspectCommand("mail", "Mail's version and POP accounts", true) {}

nlohmann::ordered_json InspectMailCommand::read(Platform& platform, bool raw) const {
  const Value mails = getMail(platform);
  // With raw, getMail's value is printed as it is; otherwise mailListJson names its fields.
  return raw ? toJson(mails) : mailListJson(mails);
}

}  // namespace corvane::cli
