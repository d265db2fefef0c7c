/*
 * Tests the TCP/IP readers on in-memory systems whose tools print scripted output. They cover
 * getDNSServer's nslookup-then-dig order, the per-service settings readers, getTCPIP over
 * hand-built stores, and ToolReadings, which lets readNetwork and readTCPIP in one sequence share
 * a single run of each tool. SystemRoot records every tool run, so tests count the runs per path,
 * and a tool without scripted output does not start. The stores list services in the current set's
 * IPv4 ServiceOrder and link each one by __LINK__ to a NetworkServices entry. Their services cover
 * the inactive, PPP and dangling cases.
 */
#include <gtest/gtest.h>

#include "inspect/get_network.h"
#include "inspect/get_port.h"
#include "inspect/ip_address.h"
#include "inspect/port_in_use.h"
#include "inspect/tcpip.h"
#include "inspect_fixture.h"

namespace corvane {
namespace {

using testing::dict;
using testing::list;
using testing::noAddress;
using testing::ScriptedTools;
using testing::SystemRoot;

constexpr const char* kNslookupAnswer =
    "Server:\t\t192.0.2.1\nAddress:\t192.0.2.1#53\n\n** server can't find en0: NXDOMAIN\n";
// dig's answer names its server on the SERVER line, 198.51.100.53.
constexpr const char* kDigAnswer = ";; Query time: 22 msec\n;; SERVER: 198.51.100.53#53(198.51.100.53)\n";

// Each case scripts nslookup and dig, or leaves one unscripted so it does not start. It checks the
// server chosen and how often dig ran.
TEST(GetDNSServer, AsksNslookupThenDig) {
  struct Case {
    const char* name;
    const char* nslookup;  // nullptr: the tool prints nothing
    const char* dig;
    const char* expected;
    // 0 only when nslookup named a server, so dig runs just as a fallback.
    size_t digRuns;
  } cases[] = {
      {"nslookup answers", kNslookupAnswer, kDigAnswer, "192.0.2.1", 0},
      {"nslookup names no server", ";; connection timed out; no servers could be reached\n", kDigAnswer,
       "198.51.100.53", 1},
      {"nslookup prints nothing", nullptr, kDigAnswer, "198.51.100.53", 1},
      {"neither answers", "(null)", ";; connection timed out\n", "----------", 1},
      {"nothing at all", nullptr, nullptr, "----------", 1},
  };
  for (const auto& c : cases) {
    // A fresh platform per case, so the run records start empty.
    ScriptedTools platform;
    if (c.nslookup) platform.outputs["/usr/bin/nslookup"] = c.nslookup;
    if (c.dig) platform.outputs["/usr/bin/dig"] = c.dig;
    EXPECT_EQ(getDNSServer(platform, "en0"), c.expected) << c.name;
    EXPECT_EQ(platform.runsOf("/usr/bin/dig"), c.digRuns) << c.name;
    // ASSERT, because runs[0] is read next.
    ASSERT_FALSE(platform.runs.empty());
    // nslookup always runs first, with the interface name as its only argument.
    EXPECT_EQ(platform.runs[0], (std::pair<std::string, std::vector<std::string>>{"/usr/bin/nslookup", {"en0"}}));
    if (c.digRuns) {
      // dig runs second and takes no arguments.
      EXPECT_TRUE(platform.runs[1].second.empty()) << c.name;
    }
  }
}

// An empty interface name gives the placeholder at once, even when nslookup is scripted.
TEST(GetDNSServer, AnEmptyInterfaceNameRunsNoTool) {
  ScriptedTools platform;
  platform.outputs["/usr/bin/nslookup"] = kNslookupAnswer;
  EXPECT_EQ(getDNSServer(platform, ""), "----------");
  EXPECT_TRUE(platform.runs.empty());
}

// Each reader takes one service dictionary. getTCP reads IPv4 ConfigMethod, getIPv6Type reads IPv6
// ConfigMethod, getDomain reads DNS ServerAddresses and getSearchDomain reads DNS SearchDomains.
TEST(ServiceSettings, MethodsAndDNSLists) {
  testing::SystemRoot platform;
  Value full = dict({{"IPv4", dict({{"ConfigMethod", "DHCP"}})},
                     {"IPv6", dict({{"ConfigMethod", "Automatic"}})},
                     {"DNS", dict({{"ServerAddresses", Value::strings({"192.0.2.53"})},
                                   {"SearchDomains", Value::strings({"example.net"})}})}});
  EXPECT_EQ(getTCP(platform, full), "DHCP");
  EXPECT_EQ(getIPv6Type(platform, full), "Automatic");
  EXPECT_EQ(getDomain(platform, full), Value::strings({"192.0.2.53"}));
  EXPECT_EQ(getSearchDomain(platform, full), Value::strings({"example.net"}));

  // Sections without the key a reader wants. A missing method gives "", and a missing or empty
  // list gives an empty list.
  Value sparse = dict(
      {{"IPv4", dict({})}, {"IPv6", dict({{"Addresses", list({})}})}, {"DNS", dict({{"ServerAddresses", list({})}})}});
  EXPECT_EQ(getTCP(platform, sparse), "");
  EXPECT_EQ(getIPv6Type(platform, sparse), "");
  EXPECT_EQ(getDomain(platform, sparse), list({}));
  EXPECT_EQ(getSearchDomain(platform, sparse), list({}));
  EXPECT_EQ(getDomain(platform, dict({})), list({}));
  // A ServerAddresses that is a single string instead of an array also gives an empty list.
  EXPECT_EQ(getDomain(platform, dict({{"DNS", dict({{"ServerAddresses", "192.0.2.53"}})}})), list({}));
}

// The set's entry for one service: a dictionary whose __LINK__ path points into NetworkServices.
Value link(const std::string& id) { return dict({{"__LINK__", "/NetworkServices/" + id}}); }

// The current location holds, in order: an Ethernet service on en0 with an
// address, an AirPort service on en1 without one, an inactive modem, a
// PPPoE service, and a reference to a service the store does not have.
Value sampleStore() {
  // The order's keys are lowercase and link to uppercase service IDs. "x" links to X, which
  // NetworkServices lacks, and M carries __INACTIVE__.
  return dict({
      {"CurrentSet", "/Sets/0"},
      {"NetworkServices",
       dict({{"E", dict({{"Interface", dict({{"DeviceName", "en0"}, {"Type", "Ethernet"}})},
                         {"IPv4", dict({{"ConfigMethod", "DHCP"}})},
                         {"IPv6", dict({{"ConfigMethod", "Automatic"}})},
                         {"DNS", dict({{"ServerAddresses", Value::strings({"192.0.2.53", "192.0.2.54"})},
                                       {"SearchDomains", Value::strings({"example.net"})}})}})},
             {"A", dict({{"Interface", dict({{"DeviceName", "en1"}, {"Type", "Ethernet"}})},
                         {"IPv4", dict({{"ConfigMethod", "Manual"}})}})},
             {"M", dict({{"Interface", dict({{"DeviceName", "modem"}, {"Type", "PPP"}})}, {"__INACTIVE__", 1}})},
             {"P", dict({{"Interface", dict({{"DeviceName", "en2"}, {"Type", "PPP"}})},
                         {"IPv4", dict({{"ConfigMethod", "PPP"}})}})}})},
      {"Sets",
       dict({{"0", dict({{"Network",
                          dict({{"Global",
                                 dict({{"IPv4", dict({{"ServiceOrder", Value::strings({"e", "a", "m", "p", "x"})}})}})},
                                {"Service", dict({{"e", link("E")},
                                                  {"a", link("A")},
                                                  {"m", link("M")},
                                                  {"p", link("P")},
                                                  {"x", link("X")}})}})}})}})},
  });
}

constexpr const char* kIfconfig =
    "en0: flags=8863<UP> mtu 1500\n"
    "\tinet6 fe80::1%en0 prefixlen 64 scopeid 0x4\n"
    "\tinet 192.0.2.20 netmask 0xffffff00 broadcast 192.0.2.255\n"
    "ppp0: flags=8051<UP,POINTOPOINT,RUNNING,MULTICAST> mtu 1492\n"
    "\tinet 203.0.113.45 --> 203.0.113.1 netmask 0xff000000 \n";

// Three records, for E, A and P in that order; the inactive M and the dangling x give none. The
// count comes out 2, matching the two services of Type Ethernet.
TEST(GetTCPIP, OneRecordPerActiveServiceOfTheCurrentLocation) {
  SystemRoot root("10.4.11");
  root.writePlist(kStorePath, sampleStore());
  ScriptedTools& platform = root;
  platform.outputs["/sbin/ifconfig"] = kIfconfig;
  // pppd runs with serviceid P, so P counts as connected and takes ppp0's address.
  platform.outputs["/bin/ps"] = "  287  ??  Ss     0:00.11 pppd serviceid P optionsfd 3\n";
  platform.outputs["/usr/bin/nslookup"] = kNslookupAnswer;

  // A has no address, so its DNS server is the placeholder. E and P both get nslookup's server,
  // and P, lacking a DNS section, has empty DNS lists.
  Value expected = list({
      list({Value::strings({"en0", "192.0.2.20", "255.255.255.0", "192.0.2.255", "fe80::1%en0"}), "DHCP", "192.0.2.1",
            Value::strings({"192.0.2.53", "192.0.2.54"}), Value::strings({"example.net"}), "Automatic"}),
      list({noAddress(), "Manual", "----------", list({}), list({}), ""}),
      list({Value::strings({"ppp0", "203.0.113.45", "255.0.0.0", "203.0.113.1"}), "PPP", "192.0.2.1", list({}),
            list({}), ""}),
  });
  int ethcount = 0;
  EXPECT_EQ(getTCPIP(platform, &ethcount), expected);
  EXPECT_EQ(ethcount, 2);
  // Each tool once for the walk; the resolver only for services with an address.
  EXPECT_EQ(platform.runsOf("/bin/ps"), 1u);
  EXPECT_EQ(platform.runsOf("/sbin/ifconfig"), 1u);
  // nslookup runs twice, for E and P, the services with an address. A is given the placeholder
  // without asking.
  EXPECT_EQ(platform.runsOf("/usr/bin/nslookup"), 2u);
  EXPECT_EQ(platform.runsOf("/usr/bin/dig"), 0u);
}

// The same store and ifconfig output, but pppd serves another ID. P gets no address even though
// ppp0 is up.
TEST(GetTCPIP, APPPServiceWithoutItsDaemonHasNoAddress) {
  SystemRoot root("10.4.11");
  root.writePlist(kStorePath, sampleStore());
  ScriptedTools& platform = root;
  platform.outputs["/sbin/ifconfig"] = kIfconfig;
  platform.outputs["/bin/ps"] = "  287  ??  Ss     0:00.11 pppd serviceid OTHER optionsfd 3\n";
  platform.outputs["/usr/bin/nslookup"] = kNslookupAnswer;
  // The out-parameter can be left off.
  Value records = getTCPIP(platform);
  ASSERT_EQ(records.count(), 3u);
  EXPECT_EQ(records[2], list({noAddress(), "PPP", "----------", list({}), list({}), ""}));
}

// Each case must return an empty list, reset the count to 0 from 7, and run no tool. Tools are run
// only once a current set is found.
TEST(GetTCPIP, NoUsableStoreGivesAnEmptyList) {
  struct Case {
    const char* name;
    Value store;
  } cases[] = {
      {"no store", Value()},
      {"empty store", dict({})},
      {"no current set", dict({{"NetworkServices", dict({{"E", dict({{"x", 1}})}})}})},
  };
  for (const auto& c : cases) {
    SystemRoot root("10.6.8");
    // An absent store value means no store file is written at all.
    if (!c.store.isAbsent()) root.writePlist(kStorePath, c.store);
    ScriptedTools& platform = root;
    int ethcount = 7;
    EXPECT_EQ(getTCPIP(platform, &ethcount), list({})) << c.name;
    EXPECT_EQ(ethcount, 0) << c.name;
    EXPECT_TRUE(platform.runs.empty()) << c.name;
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A current location of n Ethernet services on en0 to en(n-1); the last one
// is up with an address.
Value manyServicesStore(int n) {
  // Services S0 to S(n-1) use DHCP on en0 to en(n-1). Each is linked under its own ID in the set
  // and listed in that order.
  Dictionary services, links;
  Value::Array order;
  for (int i = 0; i < n; ++i) {
    const std::string id = "S" + std::to_string(i);
    services.set(id, dict({{"Interface", dict({{"DeviceName", "en" + std::to_string(i)}, {"Type", "Ethernet"}})},
                           {"IPv4", dict({{"ConfigMethod", "DHCP"}})}}));
    links.set(id, dict({{"__LINK__", "/NetworkServices/" + id}}));
    order.push_back(Value(id));
  }
  Dictionary ipv4;
  ipv4.set("ServiceOrder", Value(std::move(order)));
  // Unlike sampleStore, this set carries a UserDefinedName.
  return dict({{"CurrentSet", "/Sets/0"},
               {"NetworkServices", Value(std::move(services))},
               {"Sets", dict({{"0", dict({{"UserDefinedName", "Automatic"},
                                          {"Network", dict({{"Global", dict({{"IPv4", Value(std::move(ipv4))}})},
                                                            {"Service", Value(std::move(links))}})}})}})}});
}

// Across 5000 services, one ToolReadings keeps the ps and ifconfig output for readNetwork and for
// readTCPIP, so each tool runs once rather than once per service or per reader.
TEST(ToolReadings, ALargeStoreRunsEachToolOncePerSequence) {
  const int n = 5000;
  SystemRoot root("10.12.6");
  root.writePlist(kStorePath, manyServicesStore(n));
  ScriptedTools& platform = root;
  const std::string last = "en" + std::to_string(n - 1);
  // Only the last interface is up with an address, so the service in use is the last in the order,
  // S4999.
  platform.outputs["/sbin/ifconfig"] = last + ": flags=8863<UP> mtu 1500\n\tinet 192.0.2.20 netmask 0xffffff00\n";
  // Only ps's header line, so no pppd runs.
  platform.outputs["/bin/ps"] = "  PID TTY TIME CMD\n";
  platform.outputs["/usr/bin/nslookup"] = kNslookupAnswer;

  // The network and the TCP/IP check of one sequence share one reading.
  ToolReadings readings;
  const NetworkReading network = readNetwork(platform, readings);
  const TcpipReading tcpip = readTCPIP(platform, readings);
  EXPECT_EQ(network.inUse, "S" + std::to_string(n - 1));
  EXPECT_EQ(tcpip.inUse, network.inUse);
  ASSERT_EQ(tcpip.records.count(), static_cast<size_t>(n));
  // serviceIDs runs parallel to records, so its last entry is the ID of the last service, the one
  // in use.
  EXPECT_EQ(tcpip.serviceIDs.back(), network.inUse);
  EXPECT_EQ(platform.runsOf("/bin/ps"), 1u);
  EXPECT_EQ(platform.runsOf("/sbin/ifconfig"), 1u);
  EXPECT_EQ(platform.runsOf("/usr/bin/nslookup"), 1u);  // only the service with an address asks
  EXPECT_EQ(platform.runsOf("/usr/bin/dig"), 0u);

  // The next sequence reads afresh.
  ToolReadings next;
  readTCPIP(platform, next);
  // The run records build up on the same platform, so 2 means one more run each with the new
  // readings.
  EXPECT_EQ(platform.runsOf("/bin/ps"), 2u);
  EXPECT_EQ(platform.runsOf("/sbin/ifconfig"), 2u);
}

// serviceIDInUse and readNetwork's inUse must agree. The result is the ID of the first connected
// service in order, either up with an IPv4 address or served by pppd. If none qualifies, it is "".
TEST(PortInUse, TheFirstServiceInUseOrNone) {
  SystemRoot root("10.4.11");
  root.writePlist(kStorePath, sampleStore());  // E on en0, A on en1, M inactive, P PPPoE, x missing
  struct Case {
    std::string what, ifconfig, ps, inUse;
  } cases[] = {
      {"en0 up with an address", kIfconfig, "", "E"},
      {"only en1 up", "en1: flags=8863<UP> mtu 1500\n\tinet 192.0.2.9 netmask 0xffffff00\n", "", "A"},
      {"the PPP daemon serves P, no address on en0", "ppp0: flags=8051<UP> mtu 1492\n\tinet 203.0.113.45\n",
       "  287  ??  Ss     0:00.11 pppd serviceid P optionsfd 3\n", "P"},
      {"the daemon serves the inactive modem", "", "  287  ??  Ss     0:00.11 pppd serviceid M optionsfd 3\n", ""},
      {"en1 up without an IPv4 address", "en1: flags=8863<UP> mtu 1500\n\tinet6 fe80::1%en1 prefixlen 64\n", "", ""},
      {"the tools say nothing", "", "", ""},
  };
  for (const auto& c : cases) {
    // The root is reused across cases. Each case overwrites both tool outputs and takes a fresh
    // ToolReadings, so no reading carries over.
    ScriptedTools& platform = root;
    platform.outputs["/sbin/ifconfig"] = c.ifconfig;
    platform.outputs["/bin/ps"] = c.ps;
    ToolReadings readings;
    // loadStore reads the store from the platform, and serviceIDInUse is handed that store along
    // with the readings. readNetwork then reuses the same readings.
    EXPECT_EQ(serviceIDInUse(loadStore(platform), platform, readings), c.inUse) << c.what;
    EXPECT_EQ(readNetwork(platform, readings).inUse, c.inUse) << c.what;
  }
}

}  // namespace
}  // namespace corvane
