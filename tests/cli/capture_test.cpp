// The support desk's round trip on every captured system: corvane-capture
// (under dash) makes an archive, the archive checks like the folder, a fix
// kit built from it installs on a copy of the folder and undoes byte for byte;
// no secret travels in the archive.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "capture_fixtures.h"
#include "core/plist_io.h"
#include "core/plist_value.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::kCorvaneCli;
using testing::readHostFile;
using testing::runProgram;
using testing::TempFolder;

using testing::invoke;
using testing::kCapture;
using testing::kSysroots;
// A stand-in for the Mac's plutil (python3's plistlib).
const std::string kPlutil = std::string(CORVANE_SOURCE_DIR) + "/tests/cli/fixtures/plutil";

// What the Mac's `df -k` printed: the capture records it, the check reads
// the disk figures from it instead of the disk of the machine it runs on.
constexpr const char* kDfReplay =
    "#!/bin/sh\ncat <<'EOF'\n"
    "Filesystem              1024-blocks     Used    Avail Capacity  Mounted on\n"
    "/dev/disk0s2              244277768 97162316 146859452    40%    /\n"
    "devfs                           107      107        0   100%    /dev\n"
    "/dev/disk1s2              488050672 10240000 477810672     3%    /Volumes/Backup Disk\n"
    "EOF\n";

void copyTree(const std::string& from, const std::string& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// The repair's tools as recording scripts, for systems captured without them.
void addRepairTools(const std::string& root) {
  const std::string tools = kSysroots + "/demo";
  for (const char* tool : {"/bin/cp", "/bin/mv", "/bin/mkdir", "/bin/cat", "/bin/kill", "/usr/sbin/chown",
                           "/usr/sbin/scselect", "/usr/sbin/ipconfigd"}) {
    if (fs::exists(root + tool)) continue;
    // A current release waits with ipconfig: it gets no ipconfigd.
    if (std::string_view(tool) == "/usr/sbin/ipconfigd" && fs::exists(root + "/usr/sbin/ipconfig")) continue;
    fs::create_directories(fs::path(root + tool).parent_path());
    fs::copy_file(tools + tool, root + tool);
  }
}

nlohmann::json checkJson(const std::string& root) {
  const CliRun run =
      invoke({kCorvaneCli, "check", "--no-pause", "--repair", "no", "--json", "--lang", "en", "--root", root});
  EXPECT_TRUE(run.status == 0 || run.status == 1) << root << ": " << run.err;
  return nlohmann::json::parse(run.out, nullptr, false);
}

// The values of secret keys in a property list's XML text.
std::vector<std::string> secretValues(const std::string& xml) {
  std::vector<std::string> values;
  static const std::regex secret(R"(<key>[^<]*(?:[Pp]assword|[Ss]ecret)[^<]*</key>\s*<string>([^<]+)</string>)");
  for (std::sregex_iterator it(xml.begin(), xml.end(), secret), end; it != end; ++it) values.push_back((*it)[1]);
  return values;
}

// Gives every secret value in the system's property lists a value of its
// own (a value such as a keychain reference may also appear in a tool's
// output, which is no secret) and answers the values.
std::vector<std::string> markSecrets(const std::string& root) {
  std::vector<std::string> all;
  static const std::regex secret(R"((<key>[^<]*(?:[Pp]assword|[Ss]ecret)[^<]*</key>\s*<string>)[^<]+(</string>))");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".plist") continue;
    const std::string text = readHostFile(entry.path().string());
    if (secretValues(text).empty()) continue;
    std::string marked;
    std::string::const_iterator from = text.begin();
    for (std::sregex_iterator it(text.begin(), text.end(), secret), end; it != end; ++it) {
      const std::string value = "test-secret-" + std::to_string(all.size() + 1) + "-x";
      marked.append(from, (*it)[0].first);
      marked += (*it)[1].str() + value + (*it)[2].str();
      from = (*it)[0].second;
      all.push_back(value);
    }
    marked.append(from, text.end());
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << marked;
  }
  return all;
}

std::string storeOf(const std::string& root) {
  const std::string plist = root + "/Library/Preferences/SystemConfiguration/preferences.plist";
  const std::string xml = root + "/private/var/db/SystemConfiguration/preferences.xml";
  const std::string version = readHostFile(root + "/System/Library/CoreServices/SystemVersion.plist");
  const bool old = version.find("<string>10.2") != std::string::npos;
  return !old && fs::exists(plist) ? plist : xml;
}

class CaptureRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(CaptureRoundTrip, ArchiveChecksLikeTheFolderAndTheKitInstallsAndUndoes) {
  const std::string name = GetParam();
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/" + name, folder);
  scratch.write("folder/bin/df", kDfReplay, true);
  // The Mac's plutil turns a binary store into XML for the redaction.
  scratch.write("folder/usr/bin/plutil", readHostFile(kPlutil), true);
  const std::vector<std::string> secrets = markSecrets(folder);

  const std::string archive = scratch.path() + "/capture.tar.gz";
  const CliRun capture = invoke({"dash", kCapture, "--root", folder, "--output", archive});
  ASSERT_EQ(capture.status, 0) << capture.err;
  EXPECT_NE(capture.out.find("collected /System/Library/CoreServices/SystemVersion.plist"), std::string::npos);

  // The same rows from the archive as from the folder, but the line: the
  // folder's is this machine's, the archive recorded none (no --test-url).
  // The report names the capture.
  const nlohmann::json fromFolder = checkJson(folder);
  const nlohmann::json fromArchive = checkJson(archive);
  ASSERT_TRUE(fromFolder.contains("rows")) << name;
  nlohmann::json rowsFromArchive = fromArchive["rows"], rowsFromFolder = fromFolder["rows"];
  const nlohmann::json folderLine = rowsFromFolder["line"], archiveLine = rowsFromArchive["line"];
  if (folderLine["cause"] == "noWebEngine" || folderLine["status"] == "notRun") {
    EXPECT_EQ(archiveLine["status"], folderLine["status"]) << name;
  } else {
    EXPECT_EQ(archiveLine["status"], "notRun") << name << ": " << archiveLine;
    EXPECT_EQ(archiveLine["cause"], "lineNotRecorded") << name;
  }
  rowsFromArchive.erase("line");
  rowsFromFolder.erase("line");
  EXPECT_EQ(rowsFromArchive, rowsFromFolder) << name;
  EXPECT_TRUE(fromArchive.contains("capture")) << name;
  // 146859452 KB free of 244277768 KB, in binary (before 10.6) or decimal units.
  const std::string systemRow = fromArchive["rows"]["system"]["text"].get<std::string>();
  EXPECT_TRUE(systemRow.find("140.06 GB / 232.96 GB") != std::string::npos ||
              systemRow.find("150.38 GB / 250.14 GB") != std::string::npos)
      << "the capture's recorded disk: " << systemRow;

  // No secret value is in the archive, compressed or not.
  const CliRun unpacked = invoke({"gzip", "-dc", archive});
  ASSERT_EQ(unpacked.status, 0);
  for (const auto& secret : secrets) EXPECT_EQ(unpacked.out.find(secret), std::string::npos) << name << ": " << secret;

  const std::string store = storeOf(folder);
  if (!fs::exists(store)) {
    const CliRun kit = invoke({kCorvaneCli, "repair", "--kit", scratch.path() + "/kit", "--root", archive});
    EXPECT_EQ(kit.status, 1) << name << ": a system without a store has nothing to repair";
    return;
  }

  const std::string kit = scratch.path() + "/kit";
  const CliRun made = invoke({kCorvaneCli, "repair", "--kit", kit, "--root", archive});
  ASSERT_EQ(made.status, 0) << name << ": " << made.err;
  for (const char* file : {"/apply.sh", "/undo.sh", "/README.txt"}) EXPECT_TRUE(fs::exists(kit + file)) << file;

  const std::string copy = scratch.path() + "/copy";
  copyTree(folder, copy);
  addRepairTools(copy);
  const std::string copyStore = storeOf(copy);
  const std::string before = readHostFile(copyStore);

  const CliRun apply = invoke({"dash", kit + "/apply.sh", "--root", copy});
  ASSERT_EQ(apply.status, 0) << name << ": " << apply.err;
  const std::string installed = readHostFile(copyStore);
  EXPECT_NE(installed, before);
  const Value repaired = parsePropertyList(installed);
  const std::string current = repaired["CurrentSet"].text();
  EXPECT_EQ(repaired["Sets"][current.substr(current.rfind('/') + 1)]["UserDefinedName"].text(), "Quorvalin") << name;
  for (const auto& secret : secretValues(before)) EXPECT_NE(installed.find(secret), std::string::npos) << secret;
  const std::string log = readHostFile(copy + "/var/log/corvane-tools.log");
  const char* wait = fs::exists(copy + "/usr/sbin/ipconfigd") ? "ipconfigd waitall" : "ipconfig waitall";
  for (const char* step : {"chown root", "scselect", wait})
    EXPECT_NE(log.find(step), std::string::npos) << name << ": " << step;
  // Without lookupd, a release with mDNSResponder has it signalled.
  const bool mDNSResponder = !fs::exists(copy + "/var/run/lookupd.pid") && fs::exists(copy + "/usr/sbin/mDNSResponder");
  EXPECT_EQ(log.find("killall -HUP mDNSResponder") != std::string::npos, mDNSResponder) << name;

  // The fault of the network row is gone once the kit is in.
  const nlohmann::json after = checkJson(copy);
  if (fromFolder["rows"]["network"]["code"] == "03017") {
    EXPECT_NE(after["rows"]["network"]["code"], "03017") << name << ": " << after["rows"]["network"];
  }

  const CliRun undo = invoke({"dash", kit + "/undo.sh", "--root", copy});
  ASSERT_EQ(undo.status, 0) << name << ": " << undo.err;
  EXPECT_EQ(readHostFile(copyStore), before) << name << ": undo must restore the store byte for byte";
}

std::vector<std::string> capturedSystems() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSysroots))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryCapturedSystem, CaptureRoundTrip, ::testing::ValuesIn(capturedSystems()),
                         [](const auto& test) {
                           std::string name = test.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A PPPoE password in the store and a Mail password: neither is in the
// archive; both are in the private file, readable by the user alone; the
// installed store holds the PPPoE password again.
TEST(CaptureSecrets, StayOnTheMacAndComeBackWithTheKit) {
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/net-10.4.11", folder);
  addRepairTools(folder);
  scratch.write("folder/Users/user/Library/Preferences/com.apple.mail.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                "\t<key>MailAccounts</key>\n\t<array>\n\t\t<dict>\n"
                "\t\t\t<key>AccountType</key>\n\t\t\t<string>POPAccount</string>\n"
                "\t\t\t<key>Password</key>\n\t\t\t<string>mail-s3cret &amp; more</string>\n"
                "\t\t\t<key>Username</key>\n\t\t\t<string>taro</string>\n"
                "\t\t</dict>\n\t</array>\n</dict>\n</plist>\n");
  // The store's PPPoE password, given a value found nowhere else.
  const std::string pppoe = "pppoe-pa55word";
  {
    std::string store = readHostFile(storeOf(folder));
    const std::string reference = "2C1D5E8A-7B3F-4E21-9A6C-1F0E8D7C6B5A";
    const size_t at = store.find("<key>AuthPassword</key>");
    ASSERT_NE(at, std::string::npos);
    store.replace(store.find(reference, at), reference.size(), pppoe);
    std::ofstream(storeOf(folder), std::ios::binary | std::ios::trunc) << store;
  }

  const std::string archive = scratch.path() + "/capture.tar.gz";
  ASSERT_EQ(invoke({"dash", kCapture, "--root", folder, "--output", archive}).status, 0);
  const CliRun tar = invoke({"gzip", "-dc", archive});
  EXPECT_EQ(tar.out.find(pppoe), std::string::npos);
  EXPECT_EQ(tar.out.find("mail-s3cret"), std::string::npos);
  EXPECT_NE(tar.out.find("@@corvane-secret:"), std::string::npos);

  const std::string secretsFolder = folder + "/Users/user/Library/Application Support/Corvane";
  std::string secretsFile;
  for (const auto& entry : fs::directory_iterator(secretsFolder)) secretsFile = entry.path().string();
  ASSERT_FALSE(secretsFile.empty());
  struct stat st {};
  ASSERT_EQ(::stat(secretsFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(readHostFile(secretsFile).find(pppoe), std::string::npos);
  EXPECT_NE(readHostFile(secretsFile).find("mail-s3cret &amp; more"), std::string::npos);

  // --no-mail leaves Mail's settings out altogether.
  const std::string noMail = scratch.path() + "/no-mail.tar.gz";
  const CliRun without = invoke({"dash", kCapture, "--no-mail", "--root", folder, "--output", noMail});
  ASSERT_EQ(without.status, 0);
  EXPECT_EQ(invoke({"tar", "tzf", noMail}).out.find("com.apple.mail.plist"), std::string::npos);

  const std::string kit = scratch.path() + "/kit";
  ASSERT_EQ(invoke({kCorvaneCli, "repair", "--kit", kit, "--root", archive}).status, 0);
  const std::string before = readHostFile(storeOf(folder));
  const CliRun apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  ASSERT_EQ(apply.status, 0) << apply.err;
  const std::string installed = readHostFile(storeOf(folder));
  EXPECT_NE(installed, before);
  EXPECT_NE(installed.find(pppoe), std::string::npos);
  EXPECT_EQ(installed.find("@@corvane-secret:"), std::string::npos);
}

struct CapturedKit {
  std::string archive, kit;
};

// Captures a system folder into scratch/capture.tar.gz and makes its fix kit
// in scratch/kit.
CapturedKit captureAndMakeKit(TempFolder& scratch, const std::string& folder) {
  const std::string archive = scratch.path() + "/capture.tar.gz";
  const CliRun capture = invoke({"dash", kCapture, "--root", folder, "--output", archive});
  EXPECT_EQ(capture.status, 0) << capture.err;
  const std::string kit = scratch.path() + "/kit";
  const CliRun made = invoke({kCorvaneCli, "repair", "--kit", kit, "--root", archive});
  EXPECT_EQ(made.status, 0) << made.err;
  return {archive, kit};
}

// apply.sh installs only over the store that was captured; a missing private
// file is refused too. Either way the store is left as it is.
TEST(FixKit, RefusesAStoreChangedSinceTheCaptureOrMissingSecrets) {
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/net-10.4.11", folder);
  addRepairTools(folder);
  const std::string kit = captureAndMakeKit(scratch, folder).kit;
  ASSERT_FALSE(::testing::Test::HasFailure());

  const std::string store = storeOf(folder);
  const std::string changed = readHostFile(store) + "\n";
  { std::ofstream(store, std::ios::binary | std::ios::trunc) << changed; }
  CliRun apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  EXPECT_EQ(apply.status, 1);
  EXPECT_NE(apply.err.find("changed since the capture"), std::string::npos) << apply.err;
  EXPECT_EQ(readHostFile(store), changed);
  EXPECT_FALSE(fs::exists(folder + "/Library/Application Support/Corvane/backups"));

  // Back to the captured bytes, but the private file is gone.
  { std::ofstream(store, std::ios::binary | std::ios::trunc) << changed.substr(0, changed.size() - 1); }
  fs::remove_all(folder + "/Users/user/Library/Application Support/Corvane");
  apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  EXPECT_EQ(apply.status, 1);
  EXPECT_NE(apply.err.find("passwords"), std::string::npos) << apply.err;
  EXPECT_EQ(readHostFile(store), changed.substr(0, changed.size() - 1));
}

// A failing step of the install puts the backup back: the store is as it was.
TEST(FixKit, AFailedMoveOverTheStoreLeavesTheStoreAsItWas) {
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/repair-10.4-new-location", folder);
  const std::string archive = scratch.path() + "/capture.tar.gz";
  ASSERT_EQ(invoke({"dash", kCapture, "--root", folder, "--output", archive}).status, 0);
  const std::string kit = scratch.path() + "/kit";
  ASSERT_EQ(invoke({kCorvaneCli, "repair", "--kit", kit, "--root", archive}).status, 0);
  // mv moves, then fails when its target is the store: the store is replaced
  // by something, and mv reports failure.
  scratch.write("folder/bin/mv",
                "#!/bin/sh\n/bin/mv \"$@\" || exit 1\nonce=\"$(dirname \"$0\")/../mv-failed-once\"\n"
                "case \"$3\" in */preferences.plist) [ -e \"$once\" ] && exit 0; : > \"$once\"; "
                "echo broken > \"$3\"; exit 1;; esac\nexit 0\n",
                true);
  const std::string before = readHostFile(storeOf(folder));
  const CliRun apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  EXPECT_EQ(apply.status, 1);
  EXPECT_NE(apply.err.find("put back"), std::string::npos) << apply.err;
  EXPECT_EQ(readHostFile(storeOf(folder)), before);
}

// Secrets in every form a Mac keeps them, each with a marker of its own.
// The capture runs with the system's plutil (a stand-in) and sqlite3.

void addTool(TempFolder& scratch, const std::string& path, const std::string& script) {
  scratch.write(path, "#!/bin/sh\n" + script, true);
}

std::string base64Of(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

struct PlantedSecret {
  const char* marker;
  const char* key;      // the store's top-level key, or "" for one planted elsewhere
  std::string element;  // the value as the store holds it
};

const std::vector<PlantedSecret>& storeSecrets() {
  static const std::vector<PlantedSecret> planted = {
      {"m-data-7f3", "SharedSecret", "<data>\n\t" + base64Of("m-data-7f3 raw") + "\n\t</data>"},
      {"m-array-5c1", "AuthSecretList",
       "<array>\n\t\t<string>m-array-5c1</string>\n\t\t<string>two</string>\n\t</array>"},
      {"m-escaped-2b8", "AuthPassword", "<string>m-escaped-2b8 &lt;&amp;&gt;\"'</string>"},
      {"m-dict-9a4", "PasswordStore", "<dict>\n\t\t<key>inner</key>\n\t\t<string>m-dict-9a4</string>\n\t</dict>"},
      {"731942424242", "PIN", "<integer>731942424242</integer>"},
      {"m-token-4d2", "AuthToken", "<string>m-token-4d2</string>"},
      {"m-wifi-6e7", "WPAKey", "<string>m-wifi-6e7</string>"},
      {"m-cdata-3f9", "Passphrase", "<string><![CDATA[m-cdata-3f9 <raw>]]></string>"},
      {"m-pac-8b2", "ProxyAutoConfigURLString", "<string>http://bob:m-pac-8b2@proxy.example.jp/x.pac</string>"},
      {"m-proxy-1a6", "HTTPProxy", "<string>bob:m-proxy-1a6@proxy.example.jp</string>"},
      {"m-url-0c5", "HelpURL", "<string>ftp://bob:m-url-0c5/x@files.example.jp/</string>"},
  };
  return planted;
}

// Puts the store's planted secrets at the top of its dictionary, with an XML
// comment between one key and its value and one key split across lines.
void plantInStore(const std::string& store) {
  std::string text = readHostFile(store);
  std::string planted;
  for (const auto& secret : storeSecrets()) {
    planted += "\t<key>" + std::string(secret.key) + "</key>";
    if (std::string(secret.key) == "AuthPassword") planted += " <!-- kept in the keychain -->";
    planted += "\n\t" + secret.element + "\n";
  }
  planted += "\t<key>Auth\n\tSecret</key>\n\t<string>m-split-5e3</string>\n";
  const size_t at = text.find("<dict>") + 6;
  text.insert(at, "\n" + planted);
  std::ofstream(store, std::ios::binary | std::ios::trunc) << text;
}

std::string utf16(const std::string& ascii) {
  std::string out = "\xff\xfe";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// Everything the capture and the kit hold: the archive unpacked (its files'
// bytes are in the tar stream as they are) and every file of the kit.
std::string everythingIn(const std::string& archive, const std::string& kit) {
  std::string all = invoke({"gzip", "-dc", archive}).out;
  if (!kit.empty())
    for (const auto& entry : fs::recursive_directory_iterator(kit))
      if (entry.is_regular_file()) all += readHostFile(entry.path().string());
  return all;
}

// A system with secrets in every form: the store, Mail's settings as UTF-16
// and in binary form, the accounts database, and ps command lines.
std::string plantedSystem(TempFolder& scratch) {
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/net-10.4.11", folder);
  addRepairTools(folder);
  plantInStore(storeOf(folder));
  scratch.write("folder/Users/user/Library/Preferences/com.apple.mail.plist",
                utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>Password</key>\n\t<string>m-utf16-4c8</string>\n</dict>\n</plist>\n"));
  Dictionary account;
  account.set("AccountType", "POPAccount");
  account.set("Password", "m-binary-2d7");
  Dictionary accounts;
  accounts.set("MailAccounts", Value(Value::Array{Value(account)}));
  scratch.write("folder/Users/user/Library/Mail/V2/MailData/Accounts.plist", toBinaryPropertyList(Value(accounts)));
  fs::create_directories(folder + "/Users/user/Library/Accounts");
  const CliRun db =
      invoke({"sqlite3", folder + "/Users/user/Library/Accounts/Accounts4.sqlite",
              "CREATE TABLE ZACCOUNTTYPE (Z_PK INTEGER PRIMARY KEY, ZIDENTIFIER VARCHAR, ZCREDENTIALTYPE VARCHAR);"
              "INSERT INTO ZACCOUNTTYPE VALUES (2, 'com.apple.account.POP', 'm-dbtype-6f1');"
              "CREATE TABLE ZACCOUNT (Z_PK INTEGER PRIMARY KEY, ZACCOUNTTYPE INTEGER, ZIDENTIFIER VARCHAR, "
              "ZACCOUNTDESCRIPTION VARCHAR, ZUSERNAME VARCHAR, ZAUTHTOKEN VARCHAR);"
              "INSERT INTO ZACCOUNT VALUES (1, 2, 'ID-1', 'Example', 'hanako', 'm-dbcolumn-8e2');"
              "CREATE TABLE ZACCOUNTPROPERTY (Z_PK INTEGER PRIMARY KEY, ZOWNER INTEGER, ZKEY VARCHAR, ZVALUE BLOB);"
              "INSERT INTO ZACCOUNTPROPERTY VALUES (1, 1, 'Hostname', 'pop.example.jp');"
              "INSERT INTO ZACCOUNTPROPERTY VALUES (2, 1, 'Password', 'm-dbrow-3a0');"});
  EXPECT_EQ(db.status, 0) << db.err;
  addTool(scratch, "folder/usr/bin/sqlite3", "exec sqlite3 \"$@\"\n");
  addTool(scratch, "folder/bin/ps",
          "cat <<'EOF'\n  PID  TT  STAT      TIME COMMAND\n"
          "  287  ??  Ss     0:00.11 pppd serviceid 2C1D5E8A-7B3F-4E21-9A6C-1F0E8D7C6B5A optionsfd 3\n"
          "  301  ??  S      0:00.01 /sbin/mount_smbfs //bob:m-smb-7d1@nas/share /Volumes/share\n"
          "  402  p1  S      0:00.02 curl -u bob:m-curl-9b3 http://example.jp/\n"
          "EOF\n");
  return folder;
}

const std::vector<std::string> kElsewhere = {"m-split-5e3",    "m-utf16-4c8", "m-binary-2d7", "m-dbtype-6f1",
                                             "m-dbcolumn-8e2", "m-dbrow-3a0", "m-smb-7d1",    "m-curl-9b3"};

TEST(CaptureSecrets, NoSecretOfAnyFormTravelsAndEachComesBackExactly) {
  TempFolder scratch;
  const std::string folder = plantedSystem(scratch);
  scratch.write("folder/usr/bin/plutil", readHostFile(kPlutil), true);
  const std::string before = readHostFile(storeOf(folder));

  const auto [archive, kit] = captureAndMakeKit(scratch, folder);
  ASSERT_FALSE(::testing::Test::HasFailure());

  const std::string all = everythingIn(archive, kit);
  for (const auto& secret : storeSecrets()) {
    EXPECT_EQ(all.find(secret.marker), std::string::npos) << secret.key;
    EXPECT_EQ(all.find(base64Of("m-data-7f3 raw")), std::string::npos);
  }
  for (const auto& marker : kElsewhere) EXPECT_EQ(all.find(marker), std::string::npos) << marker;

  // What the readers need is still there; the manifest names each
  // placeholder by path and type.
  const std::string unpacked = scratch.path() + "/unpacked";
  fs::create_directories(unpacked);
  ASSERT_EQ(invoke({"tar", "xzf", archive, "-C", unpacked}).status, 0);
  std::string psOutput;
  for (const auto& run : fs::directory_iterator(unpacked + "/corvane-capture/runs"))
    if (readHostFile(run.path().string() + "/command").starts_with("/bin/ps\n"))
      psOutput = readHostFile(run.path().string() + "/output");
  EXPECT_NE(psOutput.find("pppd serviceid 2C1D5E8A-7B3F-4E21-9A6C-1F0E8D7C6B5A"), std::string::npos) << psOutput;
  const std::string manifest = readHostFile(unpacked + "/corvane-capture/manifest.txt");
  for (const char* line : {" data /Library/Preferences/SystemConfiguration/preferences.plist /SharedSecret",
                           " array /Library/Preferences/SystemConfiguration/preferences.plist /AuthSecretList",
                           " integer /Library/Preferences/SystemConfiguration/preferences.plist /PIN",
                           " dict /Library/Preferences/SystemConfiguration/preferences.plist /PasswordStore",
                           " string /Users/user/Library/Mail/V2/MailData/Accounts.plist /MailAccounts/0/Password",
                           "accounts-database: /Users/user/Library/Accounts/Accounts4.sqlite"})
    EXPECT_NE(manifest.find(line), std::string::npos) << line << "\n" << manifest;
  const CliRun rows = invoke({"sqlite3", unpacked + "/Users/user/Library/Accounts/Accounts4.sqlite",
                              "SELECT ZKEY FROM ZACCOUNTPROPERTY; SELECT ZUSERNAME FROM ZACCOUNT;"});
  EXPECT_EQ(rows.out, "Hostname\nhanako\n");

  // apply.sh puts each value back as it was: same type, same bytes.
  const CliRun apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  ASSERT_EQ(apply.status, 0) << apply.err;
  const std::string installed = readHostFile(storeOf(folder));
  EXPECT_EQ(installed.find("@@corvane-secret"), std::string::npos);
  const Value original = parsePropertyList(before);
  const Value repaired = parsePropertyList(installed);
  ASSERT_TRUE(repaired.isDictionary()) << installed;
  for (const auto& secret : storeSecrets()) {
    EXPECT_NE(installed.find(secret.element), std::string::npos) << secret.key;
    EXPECT_TRUE(repaired[secret.key] == original[secret.key]) << secret.key;
  }
  EXPECT_TRUE(repaired["Auth\n\tSecret"] == original["Auth\n\tSecret"]);
  EXPECT_EQ(repaired["SharedSecret"].data()->bytes, "m-data-7f3 raw");
}

// Without plutil a binary or UTF-16 settings file cannot be redacted: it is
// left out, and the manifest says so; so is a file the redaction does not
// understand.
TEST(CaptureSecrets, WhatCannotBeRedactedIsLeftOut) {
  TempFolder scratch;
  const std::string folder = plantedSystem(scratch);
  scratch.write("folder/Users/user/Library/Preferences/com.apple.mail.plist",
                "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>Password</key>\n"
                "<unknown>m-odd-1f4</unknown>\n</dict>\n</plist>\n");
  // A file the system refuses to read (here: reading fails with an error).
  fs::create_directories(folder + "/Library/Preferences/SystemConfiguration");
  fs::remove(folder + "/Library/Preferences/SystemConfiguration/NetworkInterfaces.plist");
  fs::create_symlink("/proc/self/mem", folder + "/Library/Preferences/SystemConfiguration/NetworkInterfaces.plist");
  const std::string archive = scratch.path() + "/capture.tar.gz";
  const CliRun capture = invoke({"dash", kCapture, "--root", folder, "--output", archive});
  ASSERT_EQ(capture.status, 0) << capture.err;
  const std::string all = everythingIn(archive, "");
  for (const char* marker : {"m-binary-2d7", "m-odd-1f4"}) EXPECT_EQ(all.find(marker), std::string::npos) << marker;
  for (const char* note :
       {"left-out: /Users/user/Library/Mail/V2/MailData/Accounts.plist (binary or UTF-16 property list",
        "left-out: /Users/user/Library/Preferences/com.apple.mail.plist (could not be parsed for redaction)",
        "left-out: /Library/Preferences/SystemConfiguration/NetworkInterfaces.plist (the system refused to read it)"})
    EXPECT_NE(all.find(note), std::string::npos) << note;
}

// The kit installs nothing doubtful: a store cut short in the kit, a private
// file that lacks a value; either way the live store stays and no backup is
// made.
TEST(FixKit, InstallsNothingFromADamagedKitOrWithoutEverySecret) {
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/net-10.4.11", folder);
  addRepairTools(folder);
  plantInStore(storeOf(folder));
  const std::string kit = captureAndMakeKit(scratch, folder).kit;
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string store = storeOf(folder);
  const std::string before = readHostFile(store);
  const std::string kitStore = kit + "/store/preferences.plist";
  const std::string whole = readHostFile(kitStore);
  const std::string backups = folder + "/Library/Application Support/Corvane/backups";

  { std::ofstream(kitStore, std::ios::binary | std::ios::trunc) << whole.substr(0, 3000); }
  CliRun apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  EXPECT_EQ(apply.status, 1);
  EXPECT_NE(apply.err.find("damaged or cut short"), std::string::npos) << apply.err;
  EXPECT_EQ(readHostFile(store), before);
  EXPECT_FALSE(fs::exists(backups));
  { std::ofstream(kitStore, std::ios::binary | std::ios::trunc) << whole; }

  // The private file without the value of the array.
  std::string secretsFile;
  for (const auto& entry : fs::directory_iterator(folder + "/Users/user/Library/Application Support/Corvane"))
    secretsFile = entry.path().string();
  const std::string kept = readHostFile(secretsFile);
  const size_t array = kept.find("\tarray\t");
  ASSERT_NE(array, std::string::npos) << kept;
  const size_t start = kept.rfind("@@corvane-secret:", array);
  const size_t end = kept.find("</array>\n", array) + 9;
  { std::ofstream(secretsFile, std::ios::binary | std::ios::trunc) << kept.substr(0, start) + kept.substr(end); }
  apply = invoke({"dash", kit + "/apply.sh", "--root", folder});
  EXPECT_EQ(apply.status, 1);
  EXPECT_NE(apply.err.find("lacks"), std::string::npos) << apply.err;
  EXPECT_EQ(readHostFile(store), before);
  EXPECT_FALSE(fs::exists(backups));
}

// undo.sh after a later change keeps the changed store as a backup, named as
// repair --undo names them, and says where.
TEST(FixKit, UndoKeepsTheStoreItReplaces) {
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/net-10.4.11", folder);
  addRepairTools(folder);
  const std::string kit = captureAndMakeKit(scratch, folder).kit;
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string store = storeOf(folder);
  const std::string before = readHostFile(store);
  ASSERT_EQ(invoke({"dash", kit + "/apply.sh", "--root", folder}).status, 0);
  const std::string later = readHostFile(store) + "<!-- changed after the kit -->\n";
  { std::ofstream(store, std::ios::binary | std::ios::trunc) << later; }

  const CliRun undo = invoke({"dash", kit + "/undo.sh", "--root", folder});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(readHostFile(store), before);
  std::string keptName;
  for (const auto& entry : fs::directory_iterator(folder + "/Library/Application Support/Corvane/backups")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-undo.plist")) {
      keptName = name;
      EXPECT_EQ(readHostFile(entry.path().string()), later);
    }
  }
  ASSERT_FALSE(keptName.empty());
  EXPECT_NE(undo.out.find(keptName), std::string::npos) << undo.out;
}

// The capture's archive, with what differs between runs (the capture's id
// and time, the process id) made alike.
std::map<std::string, std::string> archiveFiles(const std::string& archive, const std::string& into) {
  fs::create_directories(into);
  EXPECT_EQ(invoke({"tar", "xzf", archive, "-C", into}).status, 0);
  const std::string manifest = readHostFile(into + "/corvane-capture/manifest.txt");
  const std::smatch found = [&] {
    std::smatch m;
    std::regex_search(manifest, m, std::regex("capture-id: (\\S+)"));
    return m;
  }();
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(into)) {
    if (!entry.is_regular_file()) continue;
    std::string text = readHostFile(entry.path().string());
    if (!found.empty()) text = std::regex_replace(text, std::regex(found[1].str()), "ID");
    // A data placeholder: the base64 of "@@corvane-secret:ID:...".
    text = std::regex_replace(text, std::regex("QEBjb3J2YW5lLXNlY3JldD[A-Za-z0-9+/=]*"), "DATA");
    text = std::regex_replace(text, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"), "TIME");
    text = std::regex_replace(text, std::regex("CORVANE_RECORDED_OUTPUT_\\d+"), "DELIMITER");
    files[fs::relative(entry.path(), into).string()] = text;
  }
  return files;
}

// The shells of real Macs' /bin/sh: each makes the same archive.
TEST(CaptureShells, EveryShellMakesTheSameArchive) {
  TempFolder scratch;
  const std::string folder = plantedSystem(scratch);
  fs::create_directories(scratch.path() + "/zsh");
  fs::create_symlink("/usr/bin/zsh", scratch.path() + "/zsh/sh");
  // The Mac's awk is the BWK one.
  fs::create_directories(scratch.path() + "/bwk");
  fs::create_symlink("/usr/bin/original-awk", scratch.path() + "/bwk/awk");
  const std::string bwkPath = "PATH=" + scratch.path() + "/bwk:" + std::getenv("PATH");
  const std::vector<std::vector<std::string>> shells = {
      {"dash"}, {"bash", "--posix"},     {scratch.path() + "/zsh/sh"}, {"busybox", "sh"},
      {"posh"}, {"env", bwkPath, "dash"}};
  std::map<std::string, std::string> first;
  for (size_t i = 0; i < shells.size(); ++i) {
    std::vector<std::string> command = shells[i];
    const std::string archive = scratch.path() + "/capture-" + std::to_string(i) + ".tar.gz";
    for (const std::string& arg : {kCapture, std::string("--root"), folder, std::string("--output"), archive})
      command.push_back(arg);
    const CliRun capture = invoke(command);
    ASSERT_EQ(capture.status, 0) << shells[i][0] << ": " << capture.err;
    auto files = archiveFiles(archive, scratch.path() + "/unpacked-" + std::to_string(i));
    if (i == 0) {
      first = files;
      EXPECT_TRUE(first.count("Library/Preferences/SystemConfiguration/preferences.plist"));
      continue;
    }
    EXPECT_EQ(files.size(), first.size()) << shells[i][0];
    for (const auto& [name, text] : first) EXPECT_EQ(files[name], text) << shells[i][0] << ": " << name;
  }
}

// A tool that never returns and one that never stops writing: each is
// stopped after its time, the output cut at its size, the manifest says so,
// and the capture goes on.
TEST(CaptureBounds, AHangingAndAnEndlessToolAreStopped) {
  TempFolder scratch;
  const std::string folder = scratch.path() + "/folder";
  copyTree(kSysroots + "/net-10.4.11", folder);
  addTool(scratch, "folder/usr/bin/nslookup", "sleep 100 &\nsleep 100\n");
  addTool(scratch, "folder/sbin/ifconfig", "while :; do echo en0: flags=8863 mtu 1500; done\n");
  const std::string archive = scratch.path() + "/capture.tar.gz";
  const auto started = std::chrono::steady_clock::now();
  const CliRun capture =
      runProgram("dash", {kCapture, "--root", folder, "--output", archive},
                 {.environment = {{"CORVANE_CAPTURE_TOOL_SECONDS", "2"}, {"CORVANE_CAPTURE_TOOL_BYTES", "100000"}}});
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(capture.status, 0) << capture.err;
  EXPECT_LT(seconds, 30);
  const auto files = archiveFiles(archive, scratch.path() + "/unpacked");
  const std::string& manifest = files.at("corvane-capture/manifest.txt");
  EXPECT_NE(manifest.find("tool-timed-out: " + folder + "/usr/bin/nslookup en0"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("tool-cut: " + folder + "/sbin/ifconfig -au"), std::string::npos) << manifest;
  // The runs' recordings say the same.
  const auto recording = [&](const std::string& tool) {
    for (const auto& [name, text] : files)
      if (name.ends_with("/command") && text.starts_with(tool + "\n")) return name.substr(0, name.size() - 7);
    return std::string();
  };
  const std::string ifconfig = recording("/sbin/ifconfig"), nslookup = recording("/usr/bin/nslookup");
  ASSERT_FALSE(ifconfig.empty());
  ASSERT_FALSE(nslookup.empty());
  EXPECT_LT(files.at(ifconfig + "output").size(), 101000u);
  EXPECT_NE(files.at(ifconfig + "status").find("cut: yes"), std::string::npos) << files.at(ifconfig + "status");
  EXPECT_NE(files.at(nslookup + "status").find("timed-out: yes"), std::string::npos) << files.at(nslookup + "status");
  EXPECT_TRUE(files.count("System/Library/CoreServices/SystemVersion.plist"));
}

TEST(FrontDoor, ARootThatIsNotAMacIsSaidInOneLine) {
  TempFolder scratch;
  const std::string empty = scratch.path() + "/linux";
  fs::create_directories(empty + "/etc");
  CliRun run = invoke({kCorvaneCli, "check", "--no-pause", "--root", empty});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "corvane-cli: " + empty + " is not a Mac system: give --root a captured system or a capture archive\n");
  run = invoke({kCorvaneCli, "check", "--no-pause", "--json", "--root", empty});
  EXPECT_EQ(run.status, 1);
  const auto json = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(json.is_object()) << run.out;
  EXPECT_NE(json["error"].get<std::string>().find("is not a Mac system"), std::string::npos);
  for (const char* what : {"network", "system", "mail"}) {
    run = invoke({kCorvaneCli, "inspect", what, "--root", empty});
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // An unreadable version file is still a Mac: the readers say what they found.
  scratch.write("linux/System/Library/CoreServices/SystemVersion.plist", "garbage");
  run = invoke({kCorvaneCli, "inspect", "system", "--root", empty});
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace corvane
