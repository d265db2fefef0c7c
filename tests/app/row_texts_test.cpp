// The check rows' texts and the proxy offer's rows from what the readers
// returned, case by case; the "C" strings show each label as its key.

#include "app/row_texts.h"

#include <gtest/gtest.h>

#include "app/repair_panel_model.h"

namespace corvane::testing {
namespace {

// Each case gives four version strings, in the slot order Internet Explorer, Safari, Netscape,
// Firefox, as the expected texts show. "0" and "" both mark a browser as absent. The split between
// the two lines is fixed case by case here: Internet Explorer with Firefox takes two lines, but
// Netscape with Firefox shares one.
TEST(RowTexts, BrowserTextPlacesTheBrowsersOnTwoLines) {
  struct Case {
    Value browsers;
    std::string text;
  };
  // Builds the reader's array of string Values, keeping the given order so each text lands in its
  // browser's slot.
  auto versions = [](std::vector<std::string> texts) {
    Value::Array items;
    for (auto& text : texts) items.emplace_back(std::move(text));
    return Value(std::move(items));
  };
  // Four absent browsers give the dash line. A list of three, or no value at all, gives an empty
  // text rather than a partial one.
  const Case cases[] = {
      {versions({"5.2", "3.0", "7.2", "2.0"}), "Internet Explorer 5.2 / Safari 3.0\nNetscape 7.2 / Firefox 2.0"},
      {versions({"5.2", "0", "0", "2.0"}), "Internet Explorer 5.2\nFirefox 2.0"},
      {versions({"0", "3.0", "7.2", "2.0"}), "Safari 3.0 / Netscape 7.2\nFirefox 2.0"},
      {versions({"", "", "7.2", "2.0"}), "Netscape 7.2 / Firefox 2.0"},
      {versions({"0", "0", "0", "0"}), "----------"},
      {versions({"5.2", "3.0", "7.2"}), ""},  // not the reader's four
      {Value(), ""},
  };
  // Streaming c.text names the expected string, so a failure shows which case broke.
  for (const auto& c : cases) EXPECT_EQ(browserRowText(c.browsers), c.text) << c.text;
}

// Each field falls back on its own. A missing or empty physical_memory gives "? MB", a missing
// clock gives "? MHz", and no cpu_type and no non-empty chip_type gives "UNKNOWN".
TEST(RowTexts, HardwareTextFallsBackForEachMissingField) {
  // Wraps one dictionary as the first and only item of an array, the shape the hardware text reads
  // its fields from.
  auto profile = [](std::vector<std::pair<std::string, Value>> fields) {
    Dictionary item;
    for (auto& [key, value] : fields) item.set(key, std::move(value));
    return Value(Value::Array{Value(std::move(item))});
  };
  struct Case {
    Value profile;
    std::string text;
  };
  // For a chip, the core count is the number after "proc " and before the first colon: "proc
  // 8:6:2" gives 8 cores. A plain "8", an integer 8 or "proc x" shows no count. The clock part
  // appears only when current_processor_speed is present.
  const Case cases[] = {
      {profile({{"cpu_type", Value("PowerPC G4")},
                {"current_processor_speed", Value("1.25 GHz")},
                {"physical_memory", Value("1 GB")}}),
       "CPU : PowerPC G4\nclock : 1.25 GHz,   memory : 1 GB"},
      {profile({{"cpu_type", Value("Intel Core Duo")}, {"physical_memory", Value("")}}),
       "CPU : Intel Core Duo\nclock : ? MHz,   memory : ? MB"},
      {profile({{"current_processor_speed", Value("2 GHz")}, {"machine_name", Value("iMac")}}),
       "CPU : UNKNOWN\nclock : 2 GHz,   memory : ? MB"},
      {profile({}), "CPU : UNKNOWN\nclock : ? MHz,   memory : ? MB"},
      // Apple silicon names a chip and its cores, and no clock.
      {profile({{"chip_type", Value("Apple M1 Pro")},
                {"number_processors", Value("proc 8:6:2")},
                {"physical_memory", Value("16 GB")}}),
       "CPU : Apple M1 Pro, 8 cores\nmemory : 16 GB"},
      {profile({{"chip_type", Value("Apple M2")}, {"number_processors", Value("proc 10:4:6")}}),
       "CPU : Apple M2, 10 cores\nmemory : ? MB"},
      // Cores that do not read are left out; a clock, when there is one, is shown.
      {profile({{"chip_type", Value("Apple M1")}, {"number_processors", Value("8")}}), "CPU : Apple M1\nmemory : ? MB"},
      {profile({{"chip_type", Value("Apple M1")}, {"number_processors", Value(8)}}), "CPU : Apple M1\nmemory : ? MB"},
      {profile({{"chip_type", Value("Apple M1")}, {"number_processors", Value("proc x")}}),
       "CPU : Apple M1\nmemory : ? MB"},
      {profile({{"chip_type", Value("Apple M1")}, {"current_processor_speed", Value("3.2 GHz")}}),
       "CPU : Apple M1\nclock : 3.2 GHz,   memory : ? MB"},
      // cpu_type wins over a chip; an empty chip is no chip.
      {profile({{"cpu_type", Value("Intel Core i7")},
                {"chip_type", Value("Apple T2")},
                {"number_processors", Value(4)},
                {"current_processor_speed", Value("2.6 GHz")}}),
       "CPU : Intel Core i7\nclock : 2.6 GHz,   memory : ? MB"},
      {profile({{"chip_type", Value("")}, {"number_processors", Value("proc 8:4:4")}}),
       "CPU : UNKNOWN\nclock : ? MHz,   memory : ? MB"},
      // A first item that is not a dictionary, no first item, no profile.
      {Value::strings({"PowerPC G4"}), "CPU : UNKNOWN\nclock : ? MHz,   memory : ? MB"},
      {Value(Value::Array{}), "CPU : UNKNOWN\nclock : ? MHz,   memory : ? MB"},
      {Value(), "CPU : UNKNOWN\nclock : ? MHz,   memory : ? MB"},
  };
  // An empty LocalizedStrings shows every label as its own key, such as "CPU", "clock" and
  // "memory".
  for (const auto& c : cases) EXPECT_EQ(hardwareRowText(c.profile, LocalizedStrings()), c.text) << c.text;
}

// The table maps "UNKNOWN" to "x", yet the expected text keeps "UNKNOWN", "? MHz" and "? MB". Only
// the labels are looked up.
TEST(RowTexts, HardwareTextLocalizesTheLabelsOnly) {
  const LocalizedStrings strings({{"CPU", "Processor"}, {"clock", "Speed"}, {"memory", "RAM"}, {"UNKNOWN", "x"}});
  EXPECT_EQ(hardwareRowText(Value(), strings), "Processor : UNKNOWN\nSpeed : ? MHz,   RAM : ? MB");
  Dictionary chip;
  chip.set("chip_type", "Apple M1");
  chip.set("number_processors", "proc 8:4:4");
  chip.set("physical_memory", "8 GB");
  // The "cores" key translates the word after the core count. The chip name and "8 GB" pass
  // through unchanged.
  const LocalizedStrings japanese({{"CPU", "CPU"}, {"memory", "メモリ"}, {"cores", "コア"}});
  EXPECT_EQ(hardwareRowText(Value(Value::Array{Value(std::move(chip))}), japanese),
            "CPU : Apple M1, 8 コア\nメモリ : 8 GB");
}

// An entry is [port, mac, proxies], [port, proxies] or [port]. The mac part appears only in the
// three-element form, even when the address is empty. An empty array or no value gives the
// "noNetwork" key.
TEST(RowTexts, NetworkTextShowsTheAddressOnlyForAnEntryThatHasOne) {
  // Seven protocols, the automatic proxy, the exceptions, "OK" (10.3.2 on).
  const Value someProxy =
      Value(Value::Array{"proxy.example.jp:8080", "", "", "", "", "", "", "", Value(Value::Array{}), "OK"});
  // Nine elements, every address empty, with no trailing "OK".
  const Value noProxy = Value(Value::Array{"", "", "", "", "", "", "", "", Value(Value::Array{})});
  // hasAutomatic tells the text whether the proxy list includes the automatic-proxy element. The
  // same ten elements give "exist" with true and "no" with false.
  struct Case {
    Value entry;
    bool hasAutomatic;
    std::string text;
  };
  const Case cases[] = {
      {Value(Value::Array{"Built-in Ethernet", "00:0a:95:01:02:03", noProxy}), true,
       "port : Built-in Ethernet\nmac : 00:0a:95:01:02:03   proxy : no"},
      {Value(Value::Array{"Built-in Ethernet", "00:0a:95:01:02:03", someProxy}), true,
       "port : Built-in Ethernet\nmac : 00:0a:95:01:02:03   proxy : exist"},
      // The same list read as one without the automatic proxy is not complete.
      {Value(Value::Array{"Built-in Ethernet", "00:0a:95:01:02:03", someProxy}), false,
       "port : Built-in Ethernet\nmac : 00:0a:95:01:02:03   proxy : no"},
      // Three elements with an empty address still show the address part.
      {Value(Value::Array{"Modem", "", someProxy}), true, "port : Modem\nmac :    proxy : exist"},
      {Value(Value::Array{"Modem", someProxy}), true, "port : Modem\nproxy : exist"},
      {Value::strings({"Modem"}), true, "port : Modem\nproxy : no"},
      {Value(Value::Array{}), true, "noNetwork"},
      {Value(), true, "noNetwork"},
  };
  // Streaming c.text names the expected string, so a failure shows which case broke.
  for (const auto& c : cases) EXPECT_EQ(networkRowText(c.entry, c.hasAutomatic, LocalizedStrings()), c.text) << c.text;
  // Shows that the fallback is a key looked up in the table, not fixed text.
  EXPECT_EQ(networkRowText(Value(), true, LocalizedStrings(LocalizedStrings::Table{{"noNetwork", "No network"}})),
            "No network");
}

// The IPv6 part shows dashes when the address list has only its four IPv4 elements. With six
// elements it shows the sixth, "2001:db8::5", not the fifth, "fe80::1".
TEST(RowTexts, TcpipTextShowsTheAddressesAndLocalizedMethods) {
  // Builds the six-element list fromList reads: address list, method, server, server list, an
  // empty list, and IPv6 method.
  auto record = [](Value address, std::string method, std::string server, std::string v6method) {
    return TcpipRecord::fromList(Value(Value::Array{std::move(address), Value(method), Value(server),
                                                    Value::strings({server}), Value::strings({}), Value(v6method)}));
  };
  // Interface, address, mask and broadcast, with no IPv6 elements.
  const Value v4 = Value::strings({"en0", "192.168.1.5", "255.255.255.0", "192.168.1.255"});
  const Value v6 = Value::strings({"en0", "192.168.1.5", "255.255.255.0", "192.168.1.255", "fe80::1", "2001:db8::5"});
  struct Case {
    TcpipRecord record;
    std::string text;
  };
  // An empty record leaves every field blank but still shows the IPv6 dashes and the separators
  // around the empty method.
  const Case cases[] = {
      {record(v4, "DHCP", "192.168.1.1", "Automatic"),
       "ipaddress : 192.168.1.5   DHCP\ndns : 192.168.1.1\nipv6address : ----------   Automatic"},
      {record(v6, "Manual", "10.0.0.1", "Manual"),
       "ipaddress : 192.168.1.5   Manual\ndns : 10.0.0.1\nipv6address : 2001:db8::5   Manual"},
      {TcpipRecord::fromList(Value(Value::Array{})), "ipaddress :    \ndns : \nipv6address : ----------   "},
  };
  for (const auto& c : cases) EXPECT_EQ(tcpipRowText(c.record, LocalizedStrings()), c.text) << c.text;
  // Only keys present in the table change. "dns" becomes "DNS", while "ipaddress" and
  // "ipv6address" stay as keys.
  const LocalizedStrings strings({{"DHCP", "Using DHCP"}, {"Automatic", "Auto"}, {"dns", "DNS"}});
  EXPECT_EQ(tcpipRowText(record(v4, "DHCP", "192.168.1.1", "Automatic"), strings),
            "ipaddress : 192.168.1.5   Using DHCP\nDNS : 192.168.1.1\nipv6address : ----------   Auto");
}

// A count of "1" names the first account. "0" or "3" shows the count instead. A version of "0"
// means no Mail and gives dashes whatever the accounts hold.
TEST(RowTexts, MailTextNamesTheOnlyAccountAndCountsTheOthers) {
  // Builds the four-element list fromList reads: version, account count, first account, and an
  // empty array.
  auto mail = [](Value version, Value count, std::string first) {
    return MailList::fromList(
        Value(Value::Array{std::move(version), std::move(count), Value(first), Value(Value::Array{})}));
  };
  struct Case {
    MailList mail;
    std::string text;
  };
  const Case cases[] = {
      {mail("2.1.3", "1", "me"), "Mail 2.1.3\naccount : me"},
      {mail("2.1.3", "0", ""), "Mail 2.1.3\naccountCount : 0"},
      {mail("3.6", "3", "work"), "Mail 3.6\naccountCount : 3"},
      {mail("0", "2", "me"), "----------"},  // no Mail
      {MailList::fromList(Value()), "----------"},
  };
  for (const auto& c : cases) EXPECT_EQ(mailRowText(c.mail, LocalizedStrings()), c.text) << c.text;
}

// The table lists the set proxies first, then a blank pair, the recommended heading, and the
// provider's proxy. Protocol rows are indented by two spaces. Only the first exception carries the
// "exception" label.
TEST(RowTexts, ProxyOfferListsTheSetProxiesBesideTheProvidersOwn) {
  // Marks the list complete and fills protocols by index. The expected labels show the order HTTP,
  // Socks, FTP, Gopher, https, RTSP, Mail.
  auto proxies = [](std::vector<std::string> protocols, std::string automatic, std::vector<std::string> exceptions) {
    ProxyList list;
    for (size_t i = 0; i < protocols.size(); ++i) list.protocols[i] = protocols[i];
    list.automatic = std::move(automatic);
    list.exceptions = std::move(exceptions);
    list.complete = true;
    return list;
  };
  // Holds an address and an exception, yet its expected rows are only "proxy : no".
  ProxyList incomplete;  // what a list that is not complete holds is not shown
  incomplete.protocols[0] = "h:1";
  incomplete.exceptions = {"*.local"};
  // p_http, p_ftp, p_gopher and p_secure become the HTTP, FTP, Gopher and https rows, in that
  // order.
  ProviderDatas provider;  // Socks left unset
  provider.p_enable = true;
  provider.p_http = "proxy.example.jp:8080";
  provider.p_ftp = "ftp.example.jp:21";
  provider.p_gopher = "gopher.example.jp:70";
  provider.p_secure = "secure.example.jp:443";
  // With the proxy off, the provider part is "proxy : no" with no rows, even though the addresses
  // are kept.
  ProviderDatas providerOff = provider;  // addresses kept, proxy off
  providerOff.p_enable = false;
  // With the proxy on but no address, the provider part is "proxy : exist" with no protocol rows.
  ProviderDatas providerEmpty;
  providerEmpty.p_enable = true;  // proxy on, no address
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string name;
    ProxyList proxies;
    ProviderDatas provider;
    Pairs pairs;
  };
  const Case cases[] = {
      {"none set, the provider's four",
       ProxyList(),
       provider,
       {{"proxy", "no"},
        {"", ""},
        {"recommended", ""},
        {"proxy", "exist"},
        {"  HTTP", "proxy.example.jp:8080"},
        {"  FTP", "ftp.example.jp:21"},
        {"  Gopher", "gopher.example.jp:70"},
        {"  https", "secure.example.jp:443"}}},
      {"every protocol, three exceptions",
       proxies({"h:1", "s:2", "f:3", "g:4", "t:5", "r:6", "m:7"}, "", {"*.local", "10.0.0.0/8", "example.jp"}),
       providerOff,
       {{"proxy", "exist"},
        {"  HTTP", "h:1"},
        {"  Socks", "s:2"},
        {"  FTP", "f:3"},
        {"  Gopher", "g:4"},
        {"  https", "t:5"},
        {"  RTSP", "r:6"},
        {"  Mail", "m:7"},
        {"exception", "*.local"},
        {"", "10.0.0.0/8"},
        {"", "example.jp"},
        {"", ""},
        {"recommended", ""},
        {"proxy", "no"}}},
      {"automatic only",
       proxies({}, "http://example.jp/proxy.pac", {}),
       providerEmpty,
       {{"proxy", "exist"},
        {"  auto", "http://example.jp/proxy.pac"},
        {"", ""},
        {"recommended", ""},
        {"proxy", "exist"}}},
      {"incomplete list", incomplete, providerOff, {{"proxy", "no"}, {"", ""}, {"recommended", ""}, {"proxy", "no"}}},
  };
  // Each case builds a fresh offer, so no settings carry over between cases.
  for (const auto& c : cases) {
    RepairOffer offer;
    offer.settings = proxyOfferSettings(c.proxies, c.provider, LocalizedStrings());
    // The heading is set here, and it appears as the label of the row just before the provider's
    // part.
    offer.recommendedHeading = "recommended";
    EXPECT_EQ(offerTable(offer), c.pairs) << c.name;
  }
}

}  // namespace
}  // namespace corvane::testing
