// corvane-cli inspect network / tcpip, run as a user runs them.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "inspect/get_port.h"
#include "inspect_fixture.h"
#include "support/cli_runner.h"

namespace corvane {
namespace {

using testing::CliRun;
using testing::runCorvaneCli;

// Runs the command-line program in its own process on the 10.6.8 capture. Without --raw, "inspect
// network" answers an object with named fields.
TEST(InspectCommand, NetworkAnswersNamedFields) {
  CliRun run = runCorvaneCli({"inspect", "network", "--root", testing::sysrootPath("net-10.6.8")});
  // ASSERT stops the test before parsing output that may not be JSON, and shows stderr when the
  // run fails.
  ASSERT_EQ(run.status, 0) << run.err;
  // The same data as the raw arrays checked further down. An empty proxy text becomes null, and
  // the trailing "OK" item becomes anySet true; its absence means false.
  auto expected = nlohmann::json::parse(R"({"current": "Automatic", "locations": [{"name": "Automatic", "ports": [
    {"name": "Ethernet", "mac": "00:1f:5b:3c:9a:01",
     "proxies": {"http": "proxy.example.net:8080", "socks": null, "ftp": null, "gopher": null, "https": null,
                 "rtsp": null, "mail": null, "automatic": null,
                 "exceptions": ["*.local", "169.254/16", "intranet.example.com"], "anySet": true}},
    {"name": "AirPort", "mac": "00:1f:5b:3c:9a:02",
     "proxies": {"http": null, "socks": null, "ftp": null, "gopher": null, "https": null, "rtsp": null,
                 "mail": null, "automatic": null, "exceptions": ["*.local", "169.254/16"], "anySet": false}},
    {"name": "FireWire", "mac": "00:1f:5b:ff:fe:3c",
     "proxies": {"http": null, "socks": null, "ftp": null, "gopher": null, "https": null, "rtsp": null,
                 "mail": null, "automatic": null, "exceptions": ["*.local", "169.254/16"], "anySet": false}}]}]})");
  EXPECT_EQ(nlohmann::json::parse(run.out), expected);
}

// On the 10.4.11 capture, the named output of the three TCP/IP records.
TEST(InspectCommand, TcpipAnswersNamedFieldsWithNullForNotFound) {
  CliRun run = runCorvaneCli({"inspect", "tcpip", "--root", testing::sysrootPath("net-10.4.11")});
  ASSERT_EQ(run.status, 0) << run.err;
  auto services = nlohmann::json::parse(run.out)["services"];
  ASSERT_EQ(services.size(), 3u);
  // The address strings split into named fields. The point-to-point peer stays in the broadcast
  // field, and the lack of IPv6 addresses shows as an empty array.
  EXPECT_EQ(services[0], nlohmann::json::parse(R"({"interface": "ppp0", "address": "203.0.113.45",
    "subnetMask": "255.0.0.0", "broadcast": "203.0.113.1", "ipv6Addresses": [], "method": "PPP",
    "dnsServerInUse": "198.51.100.53", "dnsServers": [], "searchDomains": [], "ipv6Method": "Automatic"})"));
  // The "----------" placeholder of a missing address or DNS server becomes JSON null.
  EXPECT_EQ(services[1]["address"], nullptr);
  EXPECT_EQ(services[1]["dnsServerInUse"], nullptr);
  // The placeholder must appear nowhere in the named output, not even in a field this test does
  // not check.
  EXPECT_EQ(run.out.find("----------"), std::string::npos);
}

// --raw prints exactly the nested lists getNetwork returns. The AirPort and FireWire proxy lists
// therefore keep nine items and carry no "OK".
TEST(InspectCommand, RawNetworkPrintsThePortListAsNestedArrays) {
  CliRun run = runCorvaneCli({"inspect", "network", "--raw", "--root", testing::sysrootPath("net-10.6.8")});
  ASSERT_EQ(run.status, 0) << run.err;
  auto expected = nlohmann::json::parse(R"([
    "Automatic",
    ["Automatic", [
      ["Ethernet", "00:1f:5b:3c:9a:01",
       ["proxy.example.net:8080", "", "", "", "", "", "", "", ["*.local", "169.254/16", "intranet.example.com"], "OK"]],
      ["AirPort", "00:1f:5b:3c:9a:02", ["", "", "", "", "", "", "", "", ["*.local", "169.254/16"]]],
      ["FireWire", "00:1f:5b:ff:fe:3c", ["", "", "", "", "", "", "", "", ["*.local", "169.254/16"]]]]]])");
  EXPECT_EQ(nlohmann::json::parse(run.out), expected);
}

// Raw TCP/IP output keeps the placeholders and the four-item address list. A service without an
// address keeps "" as its interface name.
TEST(InspectCommand, RawTcpipPrintsSixItemRecords) {
  CliRun run = runCorvaneCli({"inspect", "tcpip", "--raw", "--root", testing::sysrootPath("net-10.4.11")});
  ASSERT_EQ(run.status, 0) << run.err;
  auto expected = nlohmann::json::parse(R"([
    [["ppp0", "203.0.113.45", "255.0.0.0", "203.0.113.1"], "PPP", "198.51.100.53", [], [], "Automatic"],
    [["", "----------", "----------", "----------"], "DHCP", "----------", [], [], "Automatic"],
    [["", "----------", "----------", "----------"], "DHCP", "----------", [], [], "Automatic"]])");
  EXPECT_EQ(nlohmann::json::parse(run.out), expected);
}

TEST(InspectCommand, MissingOrBrokenStoresAreAnErrorNotAnEmptyList) {
  // A folder holding only a system version file, so the store is missing.
  testing::SystemFolder empty("10.6.8");
  testing::SystemFolder broken("10.6.8");
  // Bytes that begin like a binary property list but do not parse as one. The explicit length of
  // 18 copies the whole literal.
  broken.write(kStorePath, std::string("bplist00\xff\xfe garbage", 18));
  const std::pair<const testing::SystemFolder*, std::string> cases[] = {
      {&empty, "preferences.plist is missing"}, {&broken, "preferences.plist is not a property list"}};
  // Every combination of store fault, subcommand and output form must exit with status 1 and print
  // an object whose error text names the fault. Neither an empty list nor a crash passes.
  for (const auto& [root, says] : cases) {
    for (const char* what : {"network", "tcpip"}) {
      for (bool raw : {false, true}) {
        std::vector<std::string> args = {"inspect", what, "--root", root->path()};
        if (raw) args.push_back("--raw");
        CliRun run = runCorvaneCli(args);
        EXPECT_EQ(run.status, 1) << what << run.out;
        // With exceptions off, output that is not JSON gives a discarded value instead of
        // throwing, so the is_object check reports it along with the output.
        const auto answer = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << run.out;
        // value() gives "" when the error key is missing, so find fails and so does the check.
        EXPECT_NE(answer.value("error", "").find(says), std::string::npos) << run.out;
      }
    }
  }
}

// An interface name holding bytes that are not UTF-8 appears both in ifconfig's output and in the
// store's device name. The command must still exit with 0 and print valid JSON.
TEST(InspectCommand, TextsThatAreNotUTF8DoNotBreakTheOutput) {
  testing::SystemFolder root("10.6.8");
  root.writeTool("/sbin/ifconfig", "en\xff\xfe: flags=1<UP> mtu 1500\n\tinet 192.0.2.1 netmask 0xffffff00\n");
  // ps prints nothing, so no PPP daemon is running.
  root.writeTool("/bin/ps", "");
  // The smallest store that yields one record: the current set orders a single key "r", which
  // links to service S, whose device name is the same non-UTF-8 name as in ifconfig's output.
  root.writePlist(
      kStorePath,
      testing::dict(
          {{"CurrentSet", "/Sets/0"},
           {"NetworkServices",
            testing::dict({{"S", testing::dict({{"Interface", testing::dict({{"DeviceName", "en\xff\xfe"}})}})}})},
           {"Sets",
            testing::dict(
                {{"0",
                  testing::dict(
                      {{"Network",
                        testing::dict(
                            {{"Global",
                              testing::dict({{"IPv4", testing::dict({{"ServiceOrder", Value::strings({"r"})}})}})},
                             {"Service",
                              testing::dict({{"r", testing::dict({{"__LINK__", "/NetworkServices/S"}})}})}})}})}})}}));
  CliRun run = runCorvaneCli({"inspect", "tcpip", "--raw", "--root", root.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  auto records = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(records.is_discarded()) << run.err;
  ASSERT_EQ(records.size(), 1u);
  // The service still matched its interface and got its address: the first record, address list,
  // second item.
  EXPECT_EQ(records[0][0][1], "192.0.2.1");
}

}  // namespace
}  // namespace corvane
