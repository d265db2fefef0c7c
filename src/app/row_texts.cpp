/*
 * Builds the display texts of the check rows and the network repair offer's settings from reader
 * values and the provider's data. Each row function reads a Value or record, puts a placeholder
 * where a field is missing and formats localized labels with formatText. The offer functions fill
 * the current and recommended columns, and both take the recommended one from recommendedProxies.
 */
#include "app/row_texts.h"

#include <string_view>

#include "core/text.h"

namespace corvane {
namespace {

// Shown in place of a missing IPv6 address, an absent Mail or a browser list with none present.
constexpr std::string_view kNotFound = "----------";

// The offer's label of each protocol, in list order.
constexpr std::string_view kProxyLabels[kProxyProtocolCount] = {"HTTP",  "Socks", "FTP", "Gopher",
                                                                "https", "RTSP",  "Mail"};

// The enum's value is the index, so ProxyProtocol must list its protocols in the same order as
// kProxyLabels.
std::string_view proxyLabel(ProxyProtocol protocol) { return kProxyLabels[static_cast<size_t>(protocol)]; }

}  // namespace

namespace {

// The cores of number_processors: "proc <all>:<performance>:<efficiency>" on
// Apple silicon; 0 for anything else.
int32_t coresOf(const Value& processors) {
  if (!processors.isString()) return 0;
  const std::string_view text = processors.text();
  // Only the text after the five-character "proc " prefix is parsed. A non-string, or a text
  // without the prefix, gives 0, and processorText then shows the chip alone.
  return text.starts_with("proc ") ? intValueOfText(text.substr(5)) : 0;
}

// The first item's chip_type when it names a chip and no cpu_type.
std::string chipOf(const Value& items) {
  // A non-empty cpu_type wins: the chip is returned only when cpu_type is empty, and "" otherwise
  // sends processorText back to cpu_type.
  if (!items.isDictionary() || !items["cpu_type"].text().empty()) return "";
  return items["chip_type"].text();
}

}  // namespace

std::string processorText(const Value& hardwareProfile, const LocalizedStrings& l) {
  const Value& items = hardwareProfile[0];
  if (!items.isDictionary()) return "";
  const std::string chip = chipOf(items);
  if (chip.empty()) return items["cpu_type"].text();
  const int32_t cores = coresOf(items["number_processors"]);
  // With 8 cores this gives "<chip>, 8 <localized cores>"; 0 or fewer leaves the chip text alone.
  return cores > 0 ? formatText("%@, %@ %@", {chip, std::to_string(cores), l("cores")}) : chip;
}

std::string hardwareRowText(const Value& hardwareProfile, const LocalizedStrings& l) {
  std::string cpu = processorText(hardwareProfile, l), clock, memory;
  const Value& items = hardwareProfile[0];
  if (items.isDictionary() && items.count() > 0) {
    clock = items["current_processor_speed"].text();
    memory = items["physical_memory"].text();
  }
  // The memory default holds for both layouts. The cpu and clock defaults come only after the chip
  // branch, which has no clock line, and a chip that does report a clock falls through to the full
  // layout.
  if (memory.empty()) memory = "? MB";
  // A chip's clock is not reported: no "? MHz" for it.
  if (!chipOf(items).empty() && clock.empty())
    return formatText("%@ : %@\n%@ : %@", {l("CPU"), cpu, l("memory"), memory});
  if (cpu.empty()) cpu = "UNKNOWN";
  if (clock.empty()) clock = "? MHz";
  return formatText("%@ : %@\n%@ : %@,   %@ : %@", {l("CPU"), cpu, l("clock"), clock, l("memory"), memory});
}

std::string networkRowText(const Value& portEntry, bool hasAutomatic, const LocalizedStrings& l) {
  if (!portEntry.isArray() || portEntry.count() == 0) return l("noNetwork");
  const PortEntry entry = PortEntry::fromList(portEntry, hasAutomatic);
  std::string text = formatText("%@ : %@\n", {l("port"), entry.port});
  if (portEntry.count() >= 3) text += formatText("%@ : %@   ", {l("mac"), entry.mac});
  text += formatText("%@ : ", {l("proxy")});
  text += entry.proxies.complete ? l("exist") : l("no");
  return text;
}

std::string tcpipRowText(const TcpipRecord& record, const LocalizedStrings& l) {
  const std::string ipv6 = record.address.ipv6Address.value_or(std::string(kNotFound));
  return formatText("%@ : %@   %@\n%@ : %@\n%@ : %@   %@",
                    {l("ipaddress"), record.address.address, l(record.method), l("dns"), record.dnsServerInUse,
                     l("ipv6address"), ipv6, l(record.ipv6Method)});
}

std::string mailRowText(const MailList& mail, const LocalizedStrings& l) {
  if (!mail.installed) return std::string(kNotFound);
  std::string text = formatText("Mail %@\n", {mail.version});
  if (mail.accountCount == 1) return text + formatText("%@ : %@", {l("account"), mail.firstAccount});
  return text + formatText("%@ : %@", {l("accountCount"), std::to_string(mail.accountCount)});
}

std::string browserRowText(const Value& browsers) {
  std::string text;
  if (browsers.count() != 4) return text;
  // A version counts as present when its text parses to a non-zero number.
  auto present = [&](size_t i) { return intValueOfText(browsers[i].text()) != 0; };
  auto piece = [&](std::string_view format, size_t i) { return formatText(format, {browsers[i].text()}); };
  if (present(0)) {
    text = piece("Internet Explorer %@", 0);
    if (present(1)) text += piece(" / Safari %@", 1);
    bool second = false;
    if (present(2)) {
      text += piece("\nNetscape %@", 2);
      second = true;
    }
    // second records whether Netscape opened the second line: Firefox then follows it with " / ",
    // otherwise Firefox starts that line itself.
    if (present(3)) text += piece(second ? " / Firefox %@" : "\nFirefox %@", 3);
    return text;
  }
  constexpr std::string_view names[] = {"", "Safari", "Netscape", "Firefox"};
  int shown = 0;
  for (size_t i = 1; i < 4; ++i) {
    if (!present(i)) continue;
    // The separator is chosen by how many are already shown: none before the first, " / " after
    // the first, a newline after the second. So Safari 3, Netscape 7 and Firefox 2 give "Safari 3
    // / Netscape 7\nFirefox 2".
    std::string_view separator = shown == 0 ? "" : shown % 2 == 1 ? " / " : "\n";
    text += std::string(separator) + std::string(names[i]) + " " + browsers[i].text();
    ++shown;
  }
  if (shown == 0) text = std::string(kNotFound);
  return text;
}

namespace {

void add(std::vector<OfferSetting>& settings, std::string name, std::string value, bool indented = false) {
  settings.push_back(OfferSetting{std::move(name), std::move(value), indented});
}

// The provider's proxies.
std::vector<OfferSetting> recommendedProxies(const ProviderDatas& prvs, const LocalizedStrings& l) {
  std::vector<OfferSetting> settings;
  // With the provider's proxy off, only the "no" row appears, even if protocol values are set.
  if (!prvs.p_enable) {
    add(settings, l("proxy"), l("no"));
    return settings;
  }
  add(settings, l("proxy"), l("exist"));
  // The pairs refer to prvs's strings for this call only. Five protocols are listed, so RTSP and
  // Mail never appear on the recommended side.
  const std::pair<const std::string&, ProxyProtocol> recommended[] = {{prvs.p_http, ProxyProtocol::Http},
                                                                      {prvs.p_socks, ProxyProtocol::Socks},
                                                                      {prvs.p_ftp, ProxyProtocol::Ftp},
                                                                      {prvs.p_gopher, ProxyProtocol::Gopher},
                                                                      {prvs.p_secure, ProxyProtocol::Https}};
  for (const auto& [value, protocol] : recommended)
    if (!value.empty()) add(settings, std::string(proxyLabel(protocol)), value, true);
  return settings;
}

}  // namespace

OfferSettings hardwareOfferSettings(const std::string& port, const ProviderDatas& prvs, const LocalizedStrings& l) {
  OfferSettings settings;
  add(settings.current, l("port"), port);
  add(settings.current, l("mac"), l("no"));
  settings.recommended = recommendedProxies(prvs, l);
  return settings;
}

OfferSettings proxyOfferSettings(const ProxyList& proxies, const ProviderDatas& prvs, const LocalizedStrings& l) {
  OfferSettings settings;
  if (proxies.complete) {
    add(settings.current, l("proxy"), l("exist"));
    // This walks every protocol by index into kProxyLabels, so the current side can show RTSP and
    // Mail, unlike the recommended side.
    for (size_t i = 0; i < kProxyProtocolCount; ++i)
      if (!proxies.protocols[i].empty())
        add(settings.current, std::string(kProxyLabels[i]), proxies.protocols[i], true);
    if (!proxies.automatic.empty()) add(settings.current, l("auto"), proxies.automatic, true);
    for (size_t i = 0; i < proxies.exceptions.size(); ++i)
      add(settings.current, i == 0 ? l("exception") : "", proxies.exceptions[i]);
  } else {
    add(settings.current, l("proxy"), l("no"));
  }
  settings.recommended = recommendedProxies(prvs, l);
  return settings;
}

}  // namespace corvane
