/*
 * Reads a provider file into ProviderDatas and prints its fields as one ordered JSON object. run()
 * first checks that DecodeFile can open the path, then loads the record and refuses one whose JSON
 * equals that of a default-constructed ProviderDatas, so a file that sets no field is reported as
 * holding no settings.
 */
#include "cli/provider_show_command.h"

#include <nlohmann/json.hpp>

#include "cli/cli_context.h"
#include "cli/provider_messages.h"
#include "provider/decode_file.h"
#include "provider/provider_datas.h"

namespace corvane::cli {

namespace {

// An absent text becomes JSON null rather than a missing key, so every record prints the same
// sixteen keys in the same order, which ordered_json keeps.
nlohmann::ordered_json optionalText(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json recordJson(const ProviderDatas& p) {
  return {
      {"title", optionalText(p.title)},
      {"routerip", optionalText(p.routerip)},
      {"dns", optionalText(p.dns)},
      {"dns2", optionalText(p.dns2)},
      {"tcp", optionalText(p.tcp)},
      {"tcpipv6", optionalText(p.tcpipv6)},
      {"iever", optionalText(p.iever)},
      {"p_server", p.p_server},
      {"p_http", p.p_http},
      {"p_secure", p.p_secure},
      {"p_ftp", p.p_ftp},
      {"p_gopher", p.p_gopher},
      {"p_socks", p.p_socks},
      {"no_proxy", p.no_proxy},
      {"testurl", optionalText(p.testurl)},
      {"p_enable", p.p_enable},
  };
}

}  // namespace

ProviderShowCommand::ProviderShowCommand() : Command("show", "The provider settings of a provider file, as JSON") {}

void ProviderShowCommand::addOptions(CLI::App& command) {
  command.add_option("FILE", path_, "Provider file")->required();
}

int ProviderShowCommand::run() {
  // The reader only checks that the file opens and goes out of scope at the end of the if;
  // loadFile then reads the path again.
  if (DecodeFile reader; !reader.OpenFile(path_)) return cannotOpenProviderFile(path_);
  const nlohmann::ordered_json record = recordJson(ProviderDatas::loadFile(path_));
  // Garbage descrambles into lines too; a file that sets nothing is not one.
  if (record == recordJson(ProviderDatas{})) return noProviderSettings(path_);
  printJson(record);
  return 0;
}

}  // namespace corvane::cli
