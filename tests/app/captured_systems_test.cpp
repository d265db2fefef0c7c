// The sequence with the real readers on captured systems in memory.

#include "app/system_readers.h"
#include "app_fixture.h"
#include "core/plist_io.h"
#include "core/text.h"
#include "support/memory_copied_system.h"

namespace corvane::testing {
namespace {

class CapturedSystem : public AppTest {
 protected:
  // Runs the start button's sequence on testdata/sysroots/<name>, with
  // repair offers answered as told.
  // beforeStart may change the system and the view before the sequence runs.
  void run(const std::string& name, RepairAnswer answer = RepairAnswer::No,
           const std::function<void()>& beforeStart = {}) {
    // Each run copies the capture afresh, so the cases in a loop start from an unchanged system;
    // platform then points at the copy for makeOnSystem.
    captured = std::make_unique<MemoryCopiedSystem>(name);
    platform = captured.get();
    // The program's own readers replace the canned ones, and they are made only after platform
    // points at the capture.
    systemReaders = makeSystemReaders(*platform);
    makeOnSystem(*systemReaders, answer);
    // beforeStart runs after the view exists and before the start button is pressed, so it can set
    // the view's answers or change the capture.
    if (beforeStart) beforeStart();
    press(Button::Start);
  }
  // Keeps the offer, panel and repair events in order; an empty list means the sequence neither
  // offered, opened nor repaired anything.
  std::vector<Json> detailEvents() const {
    std::vector<Json> found;
    for (const auto& e : view->events())
      if (e["event"] == "offer" || e["event"] == "panel" || e["event"] == "repair") found.push_back(e);
    return found;
  }
  std::unique_ptr<MemoryCopiedSystem> captured;
  std::unique_ptr<CheckReaders> systemReaders;
};

TEST_F(CapturedSystem, AutomaticProxyConfigurationOn1039IsAFault) {
  prvs.routerip = "192.0.2.1";
  run("net-10.3.9");
  EXPECT_EQ(row(Row::Network), (Json{{"image", "err"},
                                     {"text", "port : Built-in Ethernet\nmac : 00:0a:95:8a:4c:10   proxy : exist"},
                                     {"code", "03017"}}));
  // The offer lists the automatic address and both exceptions, and its answer is 0 because run
  // answers No by default.
  EXPECT_EQ(detailEvents(), Json::parse(R"([{"event":"offer","message":"networkProxyErrMsg","code":"03017",
    "pairs":[["proxy","exist"],["  auto","http://wpad.example.net/proxy.pac"],["exception","*.local"],
             ["","169.254/16"],["",""],["recommended",""],["proxy","no"]],
    "plan":{"location":"Quorvalin","turnedOff":["AirPort","Internal Modem"]},"answer":0}])"));
  EXPECT_EQ(row(Row::Tcpip)["image"], "ok");
}

TEST_F(CapturedSystem, PppMethodOn10411IsOfferedForRepair) {
  // A PPP method fails only the TCP/IP row with 04017, and the offer proposes DHCP; the network
  // row stays ok.
  run("net-10.4.11");
  EXPECT_EQ(row(Row::Network),
            (Json{{"image", "ok"}, {"text", "port : PPPoE\nmac : 00:11:24:7a:3b:01   proxy : no"}, {"code", ""}}));
  EXPECT_EQ(row(Row::Tcpip),
            (Json{{"image", "err"},
                  {"text", "ipaddress : 203.0.113.45   PPP\ndns : 198.51.100.53\nipv6address : ----------   Automatic"},
                  {"code", "04017"}}));
  EXPECT_EQ(detailEvents(), Json::parse(R"([{"event":"offer","message":"DHCPErrMsg","code":"04017",
    "pairs":[["setNetwork","PPP"],["",""],["recommended",""],["setNetwork","DHCP"]],
    "plan":{"location":"Quorvalin","turnedOff":["AirPort"]},"answer":0}])"));
}

TEST_F(CapturedSystem, ProxiesEqualToTheProvidersAreOk) {
  struct Case {
    std::string system, http, secure, router;
  } cases[] = {
      {"net-10.6.8", "proxy.example.net:8080", "", "192.0.2.1"},
      {"net-10.12.6", "proxy.office.example.com:3128", "proxy.office.example.com:3128", "198.51.100.53"},
  };
  // Every provider field a case uses is set again before run, because run does not reset prvs
  // between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    prvs.p_enable = true;
    prvs.p_http = c.http;
    prvs.p_secure = c.secure;
    prvs.routerip = c.router;
    run(c.system);
    EXPECT_EQ(row(Row::Network)["image"], "ok");
    EXPECT_EQ(row(Row::Tcpip)["image"], "ok");
    EXPECT_TRUE(detailEvents().empty());
  }
}

TEST_F(CapturedSystem, AnotherDnsServerGives04024AndTheTcpipPanel) {
  prvs.routerip = "192.168.1.1";
  run("net-10.2.8");
  // A name server other than the provider's router gives syserr with 04024 and opens the TCP/IP
  // panel instead of offering a repair.
  EXPECT_EQ(row(Row::Tcpip)["image"], "syserr");
  EXPECT_EQ(row(Row::Tcpip)["code"], "04024");
  EXPECT_EQ(detailEvents(), Json::parse(R"([{"event":"panel","panel":"tcpip"}])"));
}

TEST_F(CapturedSystem, AServerLineEndingInABlankNamesTheServerInUse) {
  prvs.routerip = "10.0.1.1";
  run("net-10.2.8-dangling-service");
  EXPECT_EQ(row(Row::Tcpip)["image"], "ok");
  const std::string text = row(Row::Tcpip)["text"];
  EXPECT_NE(text.find("\ndns : 10.0.1.1\n"), std::string::npos) << text;
  EXPECT_TRUE(detailEvents().empty());
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

TEST_F(CapturedSystem, BrowserAndMailRowsOfInventorySystems) {
  struct Case {
    std::string system, browser, mail;
  } cases[] = {
      {"inv-10.2", "Internet Explorer 5.2.2", "Mail 1.0\naccountCount : 2"},
      {"inv-10.4", "Internet Explorer 5.2.3 / Safari 3.0.4\nNetscape 7.2 / Firefox 2.0.0.20",
       "Mail 2.1.3\naccountCount : 3"},
      {"inv-10.4-app-folders", "Internet Explorer 5.2.3 / Safari 3.0.4\nNetscape 7.2 / Firefox 2.0.0.20",
       "Mail 2.1.3\naccountCount : 3"},
      {"inv-10.6", "Safari 5.1.10", "Mail 4.6\naccount : Example Net"},
      {"inv-10.11", "Safari 11.1.2 / Firefox 60.9.0", "Mail 9.3\naccount : Not migrated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    run(c.system);
    EXPECT_EQ(row(Row::Browser), (Json{{"image", "ok"}, {"text", c.browser}, {"code", ""}}));
    EXPECT_EQ(row(Row::Mail), (Json{{"image", "ok"}, {"text", c.mail}, {"code", ""}}));
    EXPECT_EQ(row(Row::Hardware)["image"], "ok");
    // rfind from position 0 can only match at the start, so this checks that the system text
    // begins with "MacOSX 10.".
    EXPECT_EQ(row(Row::System)["text"].get<std::string>().rfind("MacOSX 10.", 0), 0u);
  }
}

// The demo system: its Ethernet port uses a proxy the provider does not
// prescribe. The repair runs on the system in memory.
class DemoSystem : public CapturedSystem {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so these values replace the fixture's provider; with p_enable
    // false the provider prescribes no proxy, which makes the demo port's proxy a fault.
    CapturedSystem::SetUp();
    prvs.title = "Demo";
    prvs.routerip = "192.168.1.1";
    prvs.tcp = "DHCP";
    prvs.p_enable = false;
  }
  // Reads the live store from the capture, as the repair has left it or not.
  std::string store() const { return captured->read("/Library/Preferences/SystemConfiguration/preferences.plist"); }
};

TEST_F(DemoSystem, AcceptedRepairFixesTheNetworkAndTheSequenceGoesOn) {
  run("demo", RepairAnswer::Yes);
  std::vector<Json> offers = events("offer");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]["message"], "networkProxyErrMsg");
  EXPECT_EQ(offers[0]["code"], "03017");
  EXPECT_EQ(offers[0]["answer"], 1);
  EXPECT_EQ(events("repair"), std::vector<Json>{Json::parse(R"({"event":"repair","tag":7,"ok":true})")});
  // Check, then err from the first pass, then check and ok when the rows are checked again after
  // the repair.
  EXPECT_EQ(rowImages(Row::Network), (std::vector<std::string>{"check", "err", "check", "ok"}));
  for (Row r : kAllRows) EXPECT_EQ(row(r)["image"], "ok") << rowName(r);
  EXPECT_FALSE(view->anyFault());
  EXPECT_TRUE(events("panel").empty());
}

TEST_F(DemoSystem, RefusedRepairLeavesTheStoreAlone) {
  // A second, untouched copy of the demo capture gives the store as it was before any run.
  const std::string before =
      MemoryCopiedSystem("demo").read("/Library/Preferences/SystemConfiguration/preferences.plist");
  run("demo", RepairAnswer::No);
  EXPECT_EQ(store(), before);
  EXPECT_TRUE(events("repair").empty());
  EXPECT_EQ(row(Row::Network), (Json{{"image", "err"},
                                     {"text", "port : Ethernet\nmac : 00:1f:5b:3c:9a:01   proxy : exist"},
                                     {"code", "03017"}}));
}

// The demo system as a customer's capture: an accepted offer makes a fix kit
// in the folder the view chooses; the capture itself is never repaired.
class DemoCapture : public DemoSystem {
 protected:
  static constexpr const char* kKit = "/memory/kits/kit";
  void runCapture(const std::string& kitFolder, const std::function<void()>& spoil = {}) {
    run("demo", RepairAnswer::Yes, [&] {
      // The manifest in the capture marks the system as a customer's capture, so an accepted offer
      // writes a kit rather than repairing.
      captured->put("/corvane-capture/manifest.txt",
                    "capture-time: 2026-12-10T04:45:15Z\nhost: customer-mac\nscript-version: 2\n"
                    "store: /Library/Preferences/SystemConfiguration/preferences.plist 1234567890 4096\n");
      // before is read after the manifest is written and before the sequence runs, so it is the
      // store the check saw.
      before = store();
      view->setKitFolder(kitFolder);
      if (spoil) spoil();
    });
  }
  // The alerts about the kit.
  std::vector<std::string> alerts() const {
    std::vector<std::string> keys;
    for (const auto& e : events("alert"))
      if (e["message"].get<std::string>().starts_with("fixKit")) keys.push_back(e["message"]);
    return keys;
  }
  // Tool runs that would change the captured system.
  std::vector<std::string> installSteps() const {
    std::vector<std::string> steps;
    // Keeps each logged tool run that begins with a tool that could change the system: mv, chown,
    // scselect, kill or ipconfigd.
    for (const auto& line : captured->toolLog())
      for (const char* tool : {"mv ", "chown ", "scselect ", "kill ", "ipconfigd "})
        if (line.starts_with(tool)) steps.push_back(line);
    return steps;
  }
  std::string before;
};

TEST_F(DemoCapture, AnAcceptedOfferWritesAKitWhereTheViewSaysAndRepairsNothing) {
  runCapture(kKit);
  const std::vector<Json> offers = events("offer");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]["fixKit"], true);
  EXPECT_EQ(offers[0]["answer"], 1);
  EXPECT_EQ(events("kitFolder"),
            std::vector<Json>{Json::parse(R"({"event":"kitFolder","folder":"/memory/kits/kit"})")});
  for (const char* file : {"/apply.sh", "/undo.sh", "/README.txt"})
    EXPECT_TRUE(captured->readHostFile(kKit + std::string(file))) << file;
  // The kit holds the repaired store, as the repair's builder makes it.
  const auto kitStore = captured->readHostFile(kKit + std::string("/store/preferences.plist"));
  ASSERT_TRUE(kitStore);
  const Value repaired = parsePropertyList(*kitStore);
  // CurrentSet's last path component names the set in Sets, and the repaired set's user-defined
  // name must be "Quorvalin".
  EXPECT_EQ(repaired["Sets"][lastPathComponent(repaired["CurrentSet"].text())]["UserDefinedName"].text(), "Quorvalin");
  EXPECT_EQ(alerts(), std::vector<std::string>{"fixKitWritten"});

  // Nothing was installed; the rows stand as the check left them.
  EXPECT_EQ(store(), before);
  EXPECT_EQ(installSteps(), std::vector<std::string>{});
  EXPECT_TRUE(events("repair").empty());
  // Only check and err: without a repair, the rows are never checked again.
  EXPECT_EQ(rowImages(Row::Network), (std::vector<std::string>{"check", "err"}));
}

TEST_F(DemoCapture, ADeclinedFolderOrAnUnwritableOneWritesNoKit) {
  struct Case {
    std::string what, folder;
    bool unwritable;
    std::vector<std::string> alerts;
  } cases[] = {
      {"declined", "", false, {}},
      {"unwritable", kKit, true, {"fixKitNotWritten"}},
  };
  for (const auto& c : cases) {
    runCapture(c.folder, [&] {
      // Writes under /memory/kits fail with "Permission denied", so the kit is asked for but
      // cannot be written.
      if (c.unwritable) captured->refuseWritesUnder("/memory/kits", "Permission denied");
    });
    // The view is asked for a folder exactly once in both cases, whether the folder is declined or
    // unwritable.
    EXPECT_EQ(events("kitFolder").size(), 1u) << c.what;
    // Either way nothing at all, not even a partial kit, is left under the kits folder.
    EXPECT_TRUE(captured->hostPathsUnder("/memory/kits").empty()) << c.what;
    EXPECT_EQ(alerts(), c.alerts) << c.what;
    EXPECT_EQ(store(), before) << c.what;
    EXPECT_EQ(installSteps(), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
}  // namespace corvane::testing
