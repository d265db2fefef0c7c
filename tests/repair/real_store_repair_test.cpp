// The repair on the stores of real Macs: portables whose Wi-Fi is en0, a
// store migrated from an older Mac, a desktop with two Ethernet ports.

#include <gtest/gtest.h>

#include "core/text.h"
#include "inspect/get_network.h"
#include "repair/machine_ports.h"
#include "repair/network_repair.h"
#include "repair/repair_plan.h"
#include "repair/repair_test_support.h"
#include "repair/setup_network.h"
#include "repair/store_backup.h"

namespace corvane {
namespace {

using testing::applied;
using testing::CueAuthorizer;
using testing::kPlist;
using testing::MemoryCopiedSystem;
using testing::MemoryPlatform;
using Texts = std::vector<std::string>;

// The values judge() expects in proxy slots 0 and 4; changeBetweenRepairs rewrites their shared
// host part, so a later repair finds them changed.
const std::string kHttp = "proxy.example.jp:8080";
const std::string kSecure = "proxy.example.jp:8443";

// Starts from the shared provider settings and sets p_enable. NoRepairWithoutProviderSettings
// passes a default-constructed ProviderDatas instead and expects a refusal that mentions the
// provider.
ProviderDatas proxyProvider() {
  ProviderDatas settings = testing::providerSettings();
  settings.p_enable = true;
  return settings;
}

// A minimal version property list whose only key is ProductVersion. The tests use it to put the
// same store under two reported versions, "10.6.8" and "10.12.6".
std::string versionPlist(const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>ProductVersion</key><string>" +
         version + "</string></dict></plist>\n";
}

// Counts only the names in the backup folder that parseBackupFileName accepts, so other files
// there are not counted. After one applied repair and one that finds nothing to do, the count is
// expected to be 1.
size_t backupCount(const MemoryCopiedSystem& system) {
  size_t n = 0;
  for (const auto& name : system.listFolder(kBackupFolder))
    if (parseBackupFileName(name)) ++n;
  return n;
}

// The property list stored at a system path.
Value storeAt(const MemoryCopiedSystem& system, const std::string& systemPath) {
  // Parses the bytes, so a comparison sees the structure rather than the formatting. The
  // byte-for-byte checks use system.read directly instead.
  return parsePropertyList(system.read(systemPath));
}

// The network row's verdict on the current location's first port, as the
// check judges it: a hardware address and exactly the provider's proxies.
struct Judged {
  // An empty port or mac means no row named the current location, or the port entry had fewer than
  // three elements. In those cases ok keeps its false default.
  std::string location, port, mac;
  bool ok = false;
};

// In getNetwork's value, element 0 is the current location's name. Each later element is a row
// whose element 0 is a location name and whose element 1 lists its ports. The loop stops at the
// first row naming the current location.
Judged judge(const Platform& platform) {
  const Value networks = getNetwork(platform);
  Judged judged;
  judged.location = networks[0].text();
  for (size_t i = 1; i < networks.count(); ++i) {
    if (!networks[i][0].equals(judged.location)) continue;
    // Only the first port is judged. Its name is at 0, its hardware address is at 1 only when
    // there are three or more elements, and its proxies are always the last element.
    const Value& first = networks[i][1][0];
    judged.port = first[0].text();
    if (first.count() >= 3) judged.mac = first[1].text();
    const Value& proxies = first[first.count() - 1];
    // Requires a hardware address, the HTTP proxy in slot 0 and the secure proxy in slot 4.
    judged.ok = !judged.mac.empty() && proxies[0].equals(kHttp) && proxies[4].equals(kSecure);
    // Every other slot must be empty text, so one extra proxy fails the verdict. For example, a
    // value left in slot 2 gives false even when slots 0 and 4 match.
    for (size_t p : {1, 2, 3, 5, 6, 7}) judged.ok = judged.ok && proxies[p].text().empty();
    break;
  }
  return judged;
}

// The device and hardware of the current location's first active service.
std::pair<std::string, std::string> firstActiveInterface(const Value& store) {
  // CurrentSet holds a path, and its last component is the key of the current set under Sets.
  const Value& set = store["Sets"][lastPathComponent(store["CurrentSet"].text())];
  // Without a ServiceOrder array this falls through to the empty pair.
  if (const auto* order = set["Network"]["Global"]["IPv4"]["ServiceOrder"].array())
    for (const Value& reference : *order) {
      // Each ordered reference leads to the set's service entry. The last component of that
      // entry's __LINK__ path is the key under NetworkServices.
      const Value& service =
          store["NetworkServices"][lastPathComponent(set["Network"]["Service"][reference.text()]["__LINK__"].text())];
      // Only __INACTIVE__ equal to 1 skips a service; an absent key counts as active. The first
      // active service in order decides the result.
      if (service["__INACTIVE__"].intValue() == 1) continue;
      return {service["Interface"]["DeviceName"].text(), service["Interface"]["Hardware"].text()};
    }
  // Also reached when every ordered service is inactive.
  return {};
}

// One row per stored system: the fixture name given to MemoryCopiedSystem, the port name judge()
// must report, the device and hardware of the first active service, and the hardware address
// judge() must report.
struct RealStore {
  std::string system, port, device, hardware, mac;
};

// The two Wi-Fi rows expect en0 with AirPort hardware. The migrated store expects its Ethernet on
// en2, and the two-port desktop expects Ethernet on en0.
const RealStore kRealStores[] = {
    {"real-macbookair6-2-wifi", "Wi-Fi", "en0", "AirPort", "f0:b4:79:a1:00:01"},
    {"real-macbookair8-1-wifi", "Wi-Fi", "en0", "AirPort", "8c:85:90:b2:00:01"},
    {"real-macbookpro7-1-migrated", "内蔵 Ethernet", "en2", "Ethernet", "00:01:01:27:8d:dc"},
    {"real-imac11-3-two-ethernet", "内蔵 Ethernet", "en0", "Ethernet", "08:00:27:d6:7a:f6"},
};

// Each store is repaired once under each reported version. A second repair must then change
// nothing: no write, no backup, no tool run and no authorization request.
TEST(RealStores, RepairJudgesTheBuiltInPortAndASecondRepairDoesNothing) {
  for (const RealStore& c : kRealStores) {
    for (const std::string& version : {std::string("10.6.8"), std::string("10.12.6")}) {
      const std::string what = c.system + " on " + version;
      MemoryCopiedSystem system(c.system);
      system.put("/System/Library/CoreServices/SystemVersion.plist", versionPlist(version));
      // The in-memory system is also the Platform, so the repair's reads, writes and tool runs all
      // land in the same object the assertions inspect.
      MemoryCopiedSystem& platform = system;  // the system is its own platform
      CueAuthorizer authorizer(platform, true);
      ProviderDatas settings = proxyProvider();
      // Precondition: the untouched store fails the check, so an applied repair is a real change.
      EXPECT_FALSE(judge(platform).ok) << what;  // every one of them needs the repair

      const Result<RepairDone> first = OnRepair(platform, authorizer, settings);
      ASSERT_TRUE(applied(first)) << what << ": " << sentenceOf(first);
      // An applied repair must also leave an empty failure sentence.
      EXPECT_TRUE(sentenceOf(first).empty()) << what << ": " << sentenceOf(first);
      const Judged judged = judge(platform);
      EXPECT_EQ(judged.location, "Quorvalin") << what;
      EXPECT_EQ(judged.port, c.port) << what;
      EXPECT_EQ(judged.mac, c.mac) << what;
      EXPECT_TRUE(judged.ok) << what;
      const Value installed = storeAt(system, kPlist);
      // The repaired service must be the first active one in the current set's order, on the
      // expected device and hardware.
      EXPECT_EQ(firstActiveInterface(installed), std::make_pair(c.device, c.hardware)) << what;
      // No location switch without an active service, no lookupd to signal.
      const Texts log = system.toolLog();
      EXPECT_EQ(std::count(log.begin(), log.end(), "cat ROOT/var/run/lookupd.pid"), 0) << what;

      // These snapshots are taken before the second repair: the store bytes, the number of tool
      // runs and the authorizer's request count. The later comparisons check the second repair
      // against them.
      const std::string repaired = system.read(kPlist);
      const size_t toolRuns = system.toolLog().size();
      const int requests = authorizer.requests;
      // Runs on the store the first repair installed, so it must report alreadyMatches rather than
      // an error or a new install.
      const Result<RepairDone> second = OnRepair(platform, authorizer, settings);
      EXPECT_FALSE(applied(second)) << what;
      ASSERT_TRUE(second.has_value()) << what << ": " << sentenceOf(second);
      EXPECT_TRUE(second->alreadyMatches) << what;
      EXPECT_EQ(system.read(kPlist), repaired) << what;
      // Still one backup: only the first repair wrote one.
      EXPECT_EQ(backupCount(system), 1u) << what;
      EXPECT_EQ(system.toolLog().size(), toolRuns) << what;
      EXPECT_EQ(authorizer.requests, requests) << what;
      // No staging file may be left in the temporary folder after either run.
      EXPECT_TRUE(system.temporaryFolderIsEmpty()) << what;
    }
  }
}

TEST(MachinePorts, TheInterfaceListNamesTheBuiltInPortAndTheWiFiDevice) {
  const auto entry = [](const char* name, bool builtIn, const char* type, int unit, const char* path = "") {
    Dictionary d;
    d.set("BSD Name", name);
    d.set("IOBuiltin", builtIn);
    if (*type) d.set("SCNetworkInterfaceType", type);
    d.set("IOInterfaceType", 6);
    d.set("IOInterfaceUnit", unit);
    d.set("IOPathMatch", std::string("IOService:/") + path + "/" + name);
    return Value(d);
  };
  // ifconfig's records of the devices up with an address.
  const auto up = [](std::vector<std::string> devices) {
    Value records(Value::Array{});
    // Each record holds device, address, mask and an empty fourth field. Only the device varies
    // between cases.
    for (const auto& device : devices) records.append(Value::strings({device, "192.168.1.9", "255.255.255.0", ""}));
    return records;
  };
  // A device path shared by two Ethernet entries in one case. That case expects them not to count
  // as built-in Ethernet, even when one is up.
  const char* thunderbolt = "PCI0@0/IOThunderboltLocalNode/AppleThunderboltIPService/AppleThunderboltIPPort";
  // entries is the interface list, where an absent Value means no list. addresses holds the up
  // records. The last three fields are the expected builtIn, builtInIsWiFi and wiFi. With no list
  // and nothing up, en0 is expected as built-in and en1 as Wi-Fi. The final case expects an empty
  // builtIn.
  struct Case {
    std::string what;
    Value entries;
    Value addresses;
    std::string builtIn;
    bool builtInIsWiFi;
    std::string wiFi;
  } cases[] = {
      {"no list", Value(), Value(), "en0", false, "en1"},
      {"no list, only en1 in use", Value(), up({"en1"}), "en1", true, "en1"},
      {"common layout", Value(Value::Array{entry("en0", true, "Ethernet", 0), entry("en1", true, "IEEE80211", 1)}),
       Value(), "en0", false, "en1"},
      {"common layout on Wi-Fi",
       Value(Value::Array{entry("en0", true, "Ethernet", 0), entry("en1", true, "IEEE80211", 1)}), up({"en1"}), "en1",
       true, "en1"},
      {"Wi-Fi on en0, Ethernet en2",
       Value(Value::Array{entry("en0", true, "IEEE80211", 0), entry("en2", true, "Ethernet", 2),
                          entry("fw0", true, "FireWire", 0)}),
       Value(), "en2", false, "en0"},
      {"Wi-Fi on en0 in use, Ethernet en2 unplugged",
       Value(Value::Array{entry("en0", true, "IEEE80211", 0), entry("en2", true, "Ethernet", 2)}), up({"en0"}), "en0",
       true, "en0"},
      {"an adapter in use is not built in",
       Value(Value::Array{entry("en0", true, "Ethernet", 0), entry("en1", false, "Ethernet", 1)}), up({"en1"}), "en0",
       false, "en1"},
      {"portable without Ethernet",
       Value(Value::Array{entry("en3", false, "Ethernet", 3), entry("en0", true, "IEEE80211", 0)}), Value(), "en0",
       true, "en0"},
      {"Thunderbolt IP ports are no built-in Ethernet",
       Value(Value::Array{entry("en0", true, "IEEE80211", 0), entry("en1", true, "Ethernet", 1, thunderbolt),
                          entry("en2", true, "Ethernet", 2, thunderbolt)}),
       up({"en1"}), "en0", true, "en0"},
      {"a bridge is no port",
       Value(Value::Array{entry("bridge0", true, "Ethernet", 0), entry("en1", true, "IEEE80211", 1)}), Value(), "en1",
       true, "en1"},
      {"lowest built-in unit wins",
       Value(Value::Array{entry("en1", true, "Ethernet", 1), entry("en0", false, "Ethernet", 0),
                          entry("en4", true, "Ethernet", 4)}),
       Value(), "en1", false, "en1"},
      {"an AirPort-only list: never the absent en0", Value(Value::Array{entry("en1", true, "IEEE80211", 1)}), Value(),
       "en1", true, "en1"},
      {"an early list without types",
       Value(Value::Array{entry("en0", true, "", 0, "ethernet@F/UniNEnet/IOEthernetInterface"),
                          entry("en1", false, "", 1, "AirPort/AirPortPCI/IO80211Interface")}),
       Value(), "en0", false, "en1"},
      {"no built-in Ethernet or Wi-Fi", Value(Value::Array{entry("en5", false, "Ethernet", 5)}), up({"en5"}), "", false,
       "en1"},
  };
  for (const auto& c : cases) {
    // machinePortsOf receives only the list and the up records. Each field is checked separately,
    // with the case name as the failure message.
    const MachinePorts ports = machinePortsOf(c.entries, c.addresses);
    EXPECT_EQ(ports.builtIn, c.builtIn) << c.what;
    EXPECT_EQ(ports.builtInIsWiFi, c.builtInIsWiFi) << c.what;
    EXPECT_EQ(ports.wiFi, c.wiFi) << c.what;
  }
}

// Renames the set whose name is from to "Quorvalin" in the store.
void renameLocation(MemoryCopiedSystem& system, const std::string& from) {
  Value store = storeAt(system, kPlist);
  // Every set with that name is renamed, not just the first. The change goes through the mutable
  // dictionaries because the loop's set is a read-only view.
  for (const auto& [key, set] : *store["Sets"].dictionary())
    if (set["UserDefinedName"].equals(from))
      store.dictionary()->find("Sets")->dictionary()->find(key)->dictionary()->set("UserDefinedName", "Quorvalin");
  // The store is written back with toXmlPropertyList, so the test then starts from that
  // serialisation rather than from the fixture's original bytes.
  system.put(kPlist, toXmlPropertyList(store));
}

TEST(RealStores, AnExistingLocationsPPPoEOnTheRepairedPortIsTurnedOffAndTheRepairedServiceComesFirst) {
  MemoryCopiedSystem system("real-macbookpro7-1-migrated");
  // Without an interface list the built-in port is en0, where this location
  // has its Ethernet and an active PPPoE service listed first.
  system.remove("/Library/Preferences/SystemConfiguration/NetworkInterfaces.plist");
  // Gives this migrated set the location name the other tests report after a repair. Its service
  // order is then checked below.
  renameLocation(system, "Location (7/29/12 4:05 PM)");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = proxyProvider();

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
  ASSERT_TRUE(applied(outcome)) << sentenceOf(outcome);
  const Value store = storeAt(system, kPlist);
  const Value& services = store["NetworkServices"];
  // The repaired Ethernet service must lead ServiceOrder, followed by the three other services.
  EXPECT_EQ(store["Sets"]["7D22A512-A248-4B1D-B192-5DB34BEC2B1B"]["Network"]["Global"]["IPv4"]["ServiceOrder"],
            Value::strings({"1EE09D7B-3327-48F4-B3C0-021B92C3DF2F", "58409A77-495E-4945-AC9D-254A49F15198",
                            "F078B80B-056F-4B45-B291-DE9F165693F1", "FDC22FDE-A56F-4F6C-BB91-E251AA475D0C"}));
  // The repaired service must have no __INACTIVE__ key at all, while each of the others is set to
  // 1.
  EXPECT_TRUE(services["1EE09D7B-3327-48F4-B3C0-021B92C3DF2F"]["__INACTIVE__"].isAbsent());
  for (const char* off : {"58409A77-495E-4945-AC9D-254A49F15198", "F078B80B-056F-4B45-B291-DE9F165693F1",
                          "FDC22FDE-A56F-4F6C-BB91-E251AA475D0C"})
    EXPECT_EQ(services[off]["__INACTIVE__"], Value(1)) << off;
  // The check judges the repaired Ethernet, not the PPPoE service.
  EXPECT_EQ(judge(platform).port, "Ethernet");
}

TEST(RealStores, ALocationWithoutAServiceOnTheBuiltInPortIsNeverInstalled) {
  MemoryCopiedSystem system("real-macbookpro7-1-migrated");
  // This location has nothing on en2, the machine's built-in Ethernet.
  renameLocation(system, "Location (7/29/12 4:05 PM)");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = proxyProvider();
  // Snapshot used to show that a refused repair leaves the store untouched.
  const std::string before = system.read(kPlist);

  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
  EXPECT_FALSE(applied(outcome));
  // The refusal names the built-in port en2. It happens before any tool runs or any authorization
  // is requested, as the empty log and zero requests show.
  EXPECT_NE(sentenceOf(outcome).find("no service on the built-in port en2"), std::string::npos) << sentenceOf(outcome);
  EXPECT_EQ(system.read(kPlist), before);
  EXPECT_TRUE(system.toolLog().empty());
  EXPECT_EQ(authorizer.requests, 0);
}

// Each case either removes a tool or makes it fail. The outcome must not be applied, its sentence
// must carry the expected cause, and the store bytes must equal the snapshot.
TEST(RealStores, AFailedOrMissingStepLosesNothing) {
  struct Case {
    std::string what, tool;
    bool remove;
    std::string because;
  } cases[] = {
      {"scselect fails", "/usr/sbin/scselect", false, "the location switch failed"},
      {"scselect missing", "/usr/sbin/scselect", true, "/usr/sbin/scselect could not be run"},
      {"chown missing", "/usr/sbin/chown", true, "/usr/sbin/chown could not be run"},
      {"mv fails", "/bin/mv", false, "/bin/mv failed"},
  };
  for (const auto& c : cases) {
    MemoryCopiedSystem system("real-macbookair6-2-wifi");
    // A removed tool is expected to give "could not be run", while a broken one gives its failure
    // text.
    if (c.remove)
      system.remove(c.tool);
    else
      system.breakTool(c.tool);
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    CueAuthorizer authorizer(platform, true);
    ProviderDatas settings = proxyProvider();
    const std::string before = system.read(kPlist);

    const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
    EXPECT_FALSE(applied(outcome)) << c.what;
    EXPECT_NE(sentenceOf(outcome).find(c.because), std::string::npos) << c.what << ": " << sentenceOf(outcome);
    // Compared byte for byte, so even a reformatted but equal store would fail.
    EXPECT_TRUE(system.read(kPlist) == before) << c.what;
  }
}

TEST(RealStores, AWaitThatFailsAfterTheInstallIsAWarningBesideTheRepair) {
  MemoryCopiedSystem system("real-imac11-3-two-ethernet");
  // Breaking ipconfigd only affects the wait after the install. The outcome stays applied with an
  // empty sentence, and the failure appears in warning.
  system.breakTool("/usr/sbin/ipconfigd");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = proxyProvider();
  const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
  EXPECT_TRUE(applied(outcome));
  EXPECT_EQ(sentenceOf(outcome), "");
  EXPECT_NE(outcome->warning.find("/usr/sbin/ipconfigd failed"), std::string::npos) << outcome->warning;
  EXPECT_TRUE(judge(platform).ok);
}

TEST(RealStores, NoRepairWithoutProviderSettings) {
  MemoryCopiedSystem system("real-imac11-3-two-ethernet");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  // Default-constructed settings. The repair must refuse before writing or asking the authorizer.
  ProviderDatas none;
  const std::string before = system.read(kPlist);
  const Result<RepairDone> outcome = OnRepair(platform, authorizer, none);
  EXPECT_FALSE(applied(outcome));
  EXPECT_NE(sentenceOf(outcome).find("provider"), std::string::npos);
  EXPECT_EQ(system.read(kPlist), before);
  EXPECT_EQ(authorizer.requests, 0);
}

// The installed store with the provider's proxy host changed, as another
// program might leave it: the next repair has something to put right.
void changeBetweenRepairs(MemoryCopiedSystem& system) {
  // Replaces every occurrence. 16 is the length of "proxy.example.jp", and the replacement has the
  // same length, so "proxy.example.jp:8080" becomes "other.example.jp:8080".
  std::string bytes = system.read(kPlist);
  for (size_t at; (at = bytes.find("proxy.example.jp")) != std::string::npos;)
    bytes.replace(at, 16, "other.example.jp");
  system.put(kPlist, bytes);
}

TEST(RealStores, TwoRepairsThenTwoUndosGiveBackTheOriginalStoreByteForByte) {
  for (const RealStore& c : kRealStores) {
    for (const std::string& version : {std::string("10.6.8"), std::string("10.12.6")}) {
      const std::string what = c.system + " on " + version;
      MemoryCopiedSystem system(c.system);
      system.put("/System/Library/CoreServices/SystemVersion.plist", versionPlist(version));
      MemoryCopiedSystem& platform = system;  // the system is its own platform
      CueAuthorizer authorizer(platform, true);
      ProviderDatas settings = proxyProvider();
      // The fixture's bytes, which the second undo must give back exactly.
      const std::string original = system.read(kPlist);

      ASSERT_TRUE(applied(OnRepair(platform, authorizer, settings))) << what;
      changeBetweenRepairs(system);
      // The store as changed between repairs, which the first undo must restore.
      const std::string between = system.read(kPlist);
      ASSERT_TRUE(applied(OnRepair(platform, authorizer, settings))) << what;
      const std::string second = system.read(kPlist);

      // Undo works backwards: the first call reverses the second repair, and the second call
      // reverses the first.
      const Result<UndoDone> firstUndo = undoRepair(platform, authorizer);
      ASSERT_TRUE(firstUndo.has_value()) << what << ": " << sentenceOf(firstUndo);
      EXPECT_TRUE(system.read(kPlist) == between) << what;
      const Result<UndoDone> secondUndo = undoRepair(platform, authorizer);
      ASSERT_TRUE(secondUndo.has_value()) << what << ": " << sentenceOf(secondUndo);
      EXPECT_TRUE(system.read(kPlist) == original) << what;
      // Each undo kept the store it replaced, and switched to the restored location.
      const std::vector<BackupEntry> backups = listBackups(platform);
      // Four backups: one per repair and one per undo. The assertions expect the undo backups at
      // indices 2 and 3.
      ASSERT_EQ(backups.size(), 4u) << what;
      EXPECT_TRUE(backups[2].name.byUndo && backups[3].name.byUndo) << what;
      // The first undo's backup holds the store it replaced, the second repair's output.
      EXPECT_TRUE(system.read(backups[2].path) == second) << what;
      const Texts log = system.toolLog();
      // The key of the restored store's current set. The switch to it must run second to last,
      // just before the wait.
      const std::string originalSet = lastPathComponent(storeAt(system, kPlist)["CurrentSet"].text());
      EXPECT_EQ(log[log.size() - 2], "scselect " + originalSet) << what;
      EXPECT_EQ(log.back(), "ipconfigd waitall") << what;
      // Every repair undone: nothing is left to undo.
      EXPECT_EQ(backupToUndo(platform), "") << what;
    }
  }
}

TEST(RealStores, ADamagedBackupIsNeverInstalled) {
  // Three kinds of damage: text that is not a property list, an empty file, and a property list
  // whose root is an array.
  for (const std::string& damage : {std::string("not a property list"), std::string(""),
                                    std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")}) {
    MemoryCopiedSystem system("real-macbookair8-1-wifi");
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    CueAuthorizer authorizer(platform, true);
    ProviderDatas settings = proxyProvider();
    const Result<RepairDone> outcome = OnRepair(platform, authorizer, settings);
    ASSERT_TRUE(applied(outcome)) << sentenceOf(outcome);
    ASSERT_TRUE(outcome->backup);
    // Damages the exact backup this repair reported, so the next undo has to read it.
    system.put(*outcome->backup, damage);
    const std::string repaired = system.read(kPlist);
    const size_t toolRuns = system.toolLog().size();

    const Result<UndoDone> undo = undoRepair(platform, authorizer);
    // The undo fails with a sentence naming the backup path. It leaves the repaired store in place
    // and runs no tool.
    EXPECT_FALSE(undo.has_value()) << damage;
    EXPECT_NE(sentenceOf(undo).find(*outcome->backup + " is damaged"), std::string::npos) << sentenceOf(undo);
    EXPECT_TRUE(system.read(kPlist) == repaired) << damage;
    EXPECT_EQ(system.toolLog().size(), toolRuns) << damage;
  }
}

TEST(RealStores, AFailedSwitchAfterAnUndoPutsTheStoreBack) {
  MemoryCopiedSystem system("real-imac11-3-two-ethernet");
  MemoryCopiedSystem& platform = system;  // the system is its own platform
  CueAuthorizer authorizer(platform, true);
  ProviderDatas settings = proxyProvider();
  ASSERT_TRUE(applied(OnRepair(platform, authorizer, settings)));
  const std::string repaired = system.read(kPlist);
  // Broken after the repair, so only the location switch inside the undo fails.
  system.breakTool("/usr/sbin/scselect");
  const Result<UndoDone> undo = undoRepair(platform, authorizer);
  EXPECT_FALSE(undo.has_value());
  EXPECT_NE(sentenceOf(undo).find("the location switch failed"), std::string::npos) << sentenceOf(undo);
  // The undo's failed switch must leave the repaired bytes installed, not the restored store.
  EXPECT_TRUE(system.read(kPlist) == repaired);
}

TEST(RealStores, ThePlanNamesTheLocationAndEveryActiveServiceTurnedOff) {
  struct Case {
    std::string system;
    Texts turnedOff;
  } cases[] = {
      {"real-macbookair6-2-wifi", {"Bluetooth DUN", "Bluetooth PAN"}},
      {"real-macbookair8-1-wifi", {"Thunderbolt Bridge"}},
      {"real-imac11-3-two-ethernet", {"Ethernet Adaptor (en1)"}},
      {"real-macbookpro7-1-migrated",
       {"ZTEUSBModem", "you", "PPPoE", "LG Android USB Device", "Bluetooth DUN", "Ethernet", "FireWire", "AirPort",
        "Huawei Modem", "BlackBerry-2143dfa0", "PPPoE 2", "Bluetooth PAN"}},
  };
  for (const auto& c : cases) {
    MemoryCopiedSystem system(c.system);
    MemoryCopiedSystem& platform = system;  // the system is its own platform
    const std::string before = system.read(kPlist);
    // Planning takes the platform and settings but no authorizer.
    const Result<RepairPlan> plan = planRepair(platform, proxyProvider());
    ASSERT_TRUE(plan.has_value()) << c.system << ": " << sentenceOf(plan);
    EXPECT_FALSE(plan->alreadyMatches) << c.system;
    EXPECT_EQ(plan->location, "Quorvalin") << c.system;
    // Compared as an ordered vector, so the names must also appear in the expected order.
    EXPECT_EQ(plan->turnedOff, c.turnedOff) << c.system;
    // Planning writes and runs nothing.
    EXPECT_EQ(system.read(kPlist), before) << c.system;
    EXPECT_TRUE(system.temporaryFolderIsEmpty()) << c.system;
    EXPECT_TRUE(system.toolLog().empty()) << c.system;
  }
}

}  // namespace
}  // namespace corvane
