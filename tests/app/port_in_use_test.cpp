// Systems built like real Macs, with the state of their tools: the checks
// judge the port the Mac uses, the repair keeps it (or the real built-in
// port), and the check after the repair finds the network as the provider
// wants it.

#include "app/system_readers.h"
#include "app_fixture.h"
#include "core/plist_io.h"
#include "core/text.h"
#include "support/captured_sysroot.h"
#include "support/memory_copied_system.h"

namespace corvane::testing {
namespace {

const std::string kStore = "/Library/Preferences/SystemConfiguration/preferences.plist";

std::string recordedTool(const std::string& name) {
  return readHostFile(std::string(CORVANE_TESTDATA) + "/tools/" + name);
}

// The device and hardware of the current location's active services, in
// service order.
std::vector<std::string> activePorts(const Value& store) {
  std::vector<std::string> ports;
  const Value& set = store["Sets"][lastPathComponent(store["CurrentSet"].text())];
  if (const auto* order = set["Network"]["Global"]["IPv4"]["ServiceOrder"].array())
    for (const Value& reference : *order) {
      const Value& service =
          store["NetworkServices"][lastPathComponent(set["Network"]["Service"][reference.text()]["__LINK__"].text())];
      if (!service.isDictionary() || service["__INACTIVE__"].intValue() == 1) continue;
      ports.push_back(service["Interface"]["DeviceName"].text() + " " + service["Interface"]["Hardware"].text());
    }
  return ports;
}

class MacInUse : public AppTest {
 protected:
  struct Mac {
    std::string system;
    std::string ifconfig;  // a file of testdata/tools, "" for the system's own tools
    std::string router;    // the DNS server the system's resolver names
    std::string judgedBefore, interfaceBefore;
    std::string judgedAfter, interfaceAfter;
    std::vector<std::string> activeAfter;  // device and hardware, in service order
    std::string macAfter;
  };

  void run(const Mac& mac) {
    captured = std::make_unique<MemoryCopiedSystem>(mac.system);
    if (!mac.ifconfig.empty()) {
      captured->putTool("/sbin/ifconfig", recordedTool(mac.ifconfig));
      captured->putTool("/bin/ps", recordedTool("ps-no-pppd.txt"));
      captured->putTool("/usr/bin/nslookup", "Server:\t\t" + mac.router + "\nAddress:\t" + mac.router + "#53\n\n");
    }
    // A system captured for the checks alone gets the repair's tools.
    for (const char* tool : {"/bin/mv", "/bin/cp", "/bin/mkdir", "/bin/cat", "/bin/rm", "/usr/sbin/chown",
                             "/usr/sbin/scselect", "/usr/sbin/ipconfigd"})
      if (!captured->exists(tool) && !(mac.system == "repair-14.4-apple-silicon"))
        captured->putTool(tool, [system = captured.get(), name = lastPathComponent(tool)](
                                    const std::vector<std::string>& args) { return system->act(name, args); });
    platform = captured.get();
    // What the TCP/IP check would judge before the repair.
    ToolReadings readings;
    const TcpipReading before = readTCPIP(*captured, readings);
    interfaceBefore.clear();
    for (size_t i = 0; i < before.serviceIDs.size(); ++i)
      if (before.serviceIDs[i] == (before.inUse.empty() ? before.serviceIDs[0] : before.inUse))
        interfaceBefore = TcpipRecord::fromList(before.records[i]).address.interfaceName;
    systemReaders = makeSystemReaders(*platform);
    prvs.p_enable = true;
    prvs.p_http = "proxy.example.jp:8080";
    prvs.p_secure = "";
    prvs.routerip = mac.router;
    prvs.tcp = "DHCP";
    makeOnSystem(*systemReaders, RepairAnswer::Yes);
    press(Button::Start);
  }
  // The network row's texts, in order.
  std::vector<std::string> networkTexts() const {
    std::vector<std::string> texts;
    for (const auto& e : events("row"))
      if (e["row"] == "network" && e["image"] != "check") texts.push_back(e["text"]);
    return texts;
  }
  std::unique_ptr<MemoryCopiedSystem> captured;
  std::unique_ptr<CheckReaders> systemReaders;
  std::string interfaceBefore;
};

TEST_F(MacInUse, TheChecksJudgeThePortInUseAndTheRepairKeepsTheMacOnline) {
  const Mac macs[] = {
      // The Bluetooth modem comes first, undialled; Wi-Fi has the address.
      {"real-macbookair6-2-wifi",
       "ifconfig-macbookair6-2-wifi-en0-up.txt",
       "192.168.1.1",
       "Wi-Fi",
       "en0",
       "Wi-Fi",
       "en0",
       {"en0 AirPort"},
       "f0:b4:79:a1:00:01"},
      // On Wi-Fi (en0, where the migrated store still names its old
      // Ethernet) with the built-in Ethernet en2 unplugged.
      {"real-macbookpro7-1-migrated",
       "ifconfig-macbookpro7-1-wifi-en0-up-ethernet-en2-unplugged.txt",
       "192.168.1.1",
       "Ethernet",
       "en0",
       "AirPort",
       "en0",
       {"en0 AirPort"},
       "f0:b4:79:23:12:83"},
      // Wi-Fi only; the Thunderbolt IP ports en1 and en2 are listed as
      // built-in Ethernet.
      {"net-10.12.6", "", "198.51.100.53", "Wi-Fi", "en0", "Wi-Fi", "en0", {"en0 AirPort"}, "a4:5e:60:c1:d2:e3"},
      // A PowerBook on 10.3 whose only port is AirPort en1; the store has
      // no AirPort service and names an en0 the machine does not have.
      {"repair-10.3-dial-up-ports",
       "ifconfig-powerbook-10.3-airport-en1-up.txt",
       "192.168.1.1",
       "Built-in Ethernet",
       "",
       "AirPort",
       "en1",
       {"en1 AirPort"},
       "00:0d:93:01:01:01"},
      // Two Ethernet ports, the built-in one in use.
      {"real-imac11-3-two-ethernet",
       "ifconfig-imac11-3-ethernet-en0-up-en1-unplugged.txt",
       "192.168.1.1",
       "Ethernet",
       "en0",
       "内蔵 Ethernet",
       "en0",
       {"en0 Ethernet"},
       "08:00:27:d6:7a:f6"},
      // Apple silicon on macOS 14 without ipconfigd.
      {"repair-14.4-apple-silicon",
       "",
       "192.168.1.1",
       "Wi-Fi",
       "en0",
       "Wi-Fi",
       "en0",
       {"en0 AirPort"},
       "f4:d4:88:6a:10:01"},
  };
  for (const Mac& mac : macs) {
    SCOPED_TRACE(mac.system);
    run(mac);
    const std::vector<std::string> texts = networkTexts();
    ASSERT_EQ(texts.size(), 2u) << Json(view->events()).dump();
    EXPECT_TRUE(texts[0].starts_with("port : " + mac.judgedBefore + "\n")) << texts[0];
    EXPECT_EQ(interfaceBefore, mac.interfaceBefore);
    EXPECT_EQ(events("repair").size(), 1u);
    // The re-check judges the repaired port, as the provider wants it.
    EXPECT_EQ(texts[1], "port : " + mac.judgedAfter + "\nmac : " + mac.macAfter + "   proxy : exist");
    EXPECT_EQ(row(Row::Network)["image"], "ok");
    EXPECT_EQ(row(Row::Tcpip)["image"], "ok");
    EXPECT_EQ(TcpipRecord::fromList(corvane->judgedTcpipRecord()).address.interfaceName, mac.interfaceAfter);
    const Value installed = parsePropertyList(captured->read(kStore));
    EXPECT_EQ(activePorts(installed), mac.activeAfter);
    // Nothing on a device the interface list does not name.
    for (const auto& [id, service] : *installed["NetworkServices"].dictionary())
      if (service["UserDefinedName"].equals("内蔵 Ethernet") && mac.system == "repair-10.3-dial-up-ports")
        ADD_FAILURE() << "a service for the absent en0: " << id;
  }
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// A system whose version file or store is broken in one way.
class BrokenSystemFiles : public AppTest {
 protected:
  void run(const std::function<void(MemoryCopiedSystem&)>& spoil) {
    captured = std::make_unique<MemoryCopiedSystem>("net-10.12.6");
    spoil(*captured);
    platform = captured.get();
    systemReaders = makeSystemReaders(*platform);
    makeOnSystem(*systemReaders, RepairAnswer::No);
    press(Button::Start);
  }
  std::unique_ptr<MemoryCopiedSystem> captured;
  std::unique_ptr<CheckReaders> systemReaders;
};

const std::string kVersionFile = "/System/Library/CoreServices/SystemVersion.plist";

TEST_F(BrokenSystemFiles, AnUnreadableVersionIsASystemFaultAndTheStoreIsStillRead) {
  struct Case {
    std::string what;
    std::function<void(MemoryCopiedSystem&)> spoil;
    std::string says;
  } cases[] = {
      {"missing", [](MemoryCopiedSystem& s) { s.remove(kVersionFile); }, "missing"},
      {"random bytes", [](MemoryCopiedSystem& s) { s.put(kVersionFile, std::string("\x8f\x01\xfe\x00zz", 6)); },
       "not a property list"},
      {"a folder", [](MemoryCopiedSystem& s) { s.remove(kVersionFile), s.makeFolder(kVersionFile); }, "missing"},
      {"no version in it",
       [](MemoryCopiedSystem& s) {
         s.put(kVersionFile,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>ProductName</key><string>Mac OS X</string></dict></plist>\n");
       },
       "names no ProductVersion"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.spoil);
    EXPECT_EQ(row(Row::System)["image"], "syserr");
    EXPECT_EQ(corvane->verdict(Row::System).causeId, "systemVersionUnreadable");
    EXPECT_NE(corvane->verdict(Row::System).sentence(programEnglish).find(c.says), std::string::npos)
        << corvane->verdict(Row::System).sentence(programEnglish);
    // The newer layout is read first: the store's Wi-Fi port is judged.
    EXPECT_TRUE(row(Row::Network)["text"].get<std::string>().starts_with("port : Wi-Fi\n")) << row(Row::Network);
  }
}

TEST_F(BrokenSystemFiles, AnUnreadableStoreIsSaidOnTheNetworkRow) {
  struct Case {
    std::string what;
    std::function<void(MemoryCopiedSystem&)> spoil;
    std::string says;
  } cases[] = {
      {"missing", [](MemoryCopiedSystem& s) { s.remove(kStore); }, "preferences.plist is missing"},
      {"random bytes", [](MemoryCopiedSystem& s) { s.put(kStore, std::string("\x8f\x01\xfe\x00zz", 6)); },
       "preferences.plist is not a property list"},
      {"a folder", [](MemoryCopiedSystem& s) { s.remove(kStore), s.makeFolder(kStore); }, "is a folder"},
      {"a link loop",
       [](MemoryCopiedSystem& s) {
         s.remove(kStore);
         s.putLink(kStore, kStore + ".loop");
         s.putLink(kStore + ".loop", kStore);
       },
       "in a loop"},
      {"an array", [](MemoryCopiedSystem& s) { s.put(kStore, toXmlPropertyList(Value(Value::Array{}))); },
       "holds no dictionary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.spoil);
    EXPECT_EQ(row(Row::Network)["image"], "err");
    const RowVerdict& network = corvane->verdict(Row::Network);
    EXPECT_EQ(network.causeId, "storeUnreadable");
    const std::string sentence = network.sentence(programEnglish);
    EXPECT_TRUE(sentence.starts_with("The network settings cannot be read")) << sentence;
    EXPECT_NE(sentence.find(c.says), std::string::npos) << sentence;
    EXPECT_EQ(corvane->verdict(Row::Tcpip).causeId, "storeUnreadable");
    EXPECT_EQ(row(Row::System)["image"], "ok");
  }
}

}  // namespace
}  // namespace corvane::testing
