// corvane-cli check as a program: options, exit status and the JSON report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/display_width.h"
#include "support/cli_runner.h"
#include "support/sysroot_path.h"
#include "support/temp_folder.h"

namespace corvane::testing {
namespace {

using Args = std::vector<std::string>;

// Runs corvane-cli with the arguments, standard input empty; line checks save
// their download in a temporary folder of the tests.
CliRun corvaneCli(const Args& args) {
  // One folder, built on the first call and kept for the rest of the test program, so every run
  // gets the same TMPDIR. A function-local static is constructed once and destroyed at exit.
  static TempFolder temporary;
  // Only the environment field is set. Every other CliRunOptions field keeps its default, unlike
  // usage_test, which sets outputFile.
  return runCorvaneCli(args, {.environment = {{"TMPDIR", temporary.path()}}});
}

// gtest builds a new fixture for every TEST_F, so each test gets its own copy of the demo system.
// Tests that delete WebKit or rewrite the preferences store therefore change only that copy.
class CheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies the demo sysroot tree into this test's folder before the test body runs; every later
    // --root of common() points at this copy.
    std::filesystem::copy(testing::sysrootPath("demo"), system.path(), std::filesystem::copy_options::recursive);
  }
  // Arguments shared by the fixture's checks: the copied system as root, the bundle named by
  // CORVANE_BUNDLE, --no-pause and a language that defaults to "C". Tests append their mode
  // options, such as --json or --repair, after these.
  Args common(const std::string& language = "C") const {
    return {"check", "--root", system.path(), "--bundle", CORVANE_BUNDLE, "--no-pause", "--lang", language};
  }
  // The copied sysroot. Tests edit files under its path before running, and common() passes it as
  // --root.
  TempFolder system;
};

// Four separate mistakes: a --repair value that is not accepted, an unknown language, a root
// folder that does not exist and a stray positional word. Each must give status 2.
TEST_F(CheckCommand, UsageErrorsExitWithTwo) {
  const Args bad[] = {{"check", "--repair", "maybe"},
                      {"check", "--lang", "fr"},
                      {"check", "--root", "/no/such/folder"},
                      {"check", "extra"}};
  // args.back() labels the failing case with its last word: the bad value, the folder or the extra
  // argument.
  for (const Args& args : bad) EXPECT_EQ(corvaneCli(args).status, 2) << args.back();
}

// The demo system's network row has a fault with an offer to repair. With no terminal the answer
// comes back as 0 and the store must stay byte for byte the same.
TEST_F(CheckCommand, JsonReportOfAFaultWithoutTerminalAnswersNo) {
  // Snapshot of the store taken before the run, compared with its contents after the run on the
  // last line.
  std::string before = readHostFile(system.path() + "/Library/Preferences/SystemConfiguration/preferences.plist");
  CliRun run = corvaneCli(common() + Args{"--json", "--details"});
  // A finished check that found a fault exits 1, which keeps it apart from the usage errors' 2.
  EXPECT_EQ(run.status, 1);
  // ordered_json keeps keys in the order they were written. A plain nlohmann::json would sort
  // them, and the row-order comparison below would then test the library rather than the report.
  auto report = nlohmann::ordered_json::parse(run.out);
  EXPECT_EQ(report["title"], "Quorvalin光 インターネット接続診断");
  std::vector<std::string> rows;
  // items() walks the rows object in document order, so the vector records the order the report
  // wrote the rows in.
  for (const auto& [name, row] : report["rows"].items()) rows.push_back(name);
  EXPECT_EQ(rows, (std::vector<std::string>{"system", "hardware", "network", "tcpip", "browser", "mail", "line"}));
  // The code is a string, so its leading zero is part of what is compared.
  EXPECT_EQ(report["rows"]["network"]["code"], "03017");
  std::vector<nlohmann::ordered_json> offers;
  for (const auto& e : report["events"])
    if (e["event"] == "offer") offers.push_back(e);
  // ASSERT stops the test here, so offers[0] is never read when no offer was made.
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]["answer"], 0);  // "ask" without a terminal
  // True because the bundle at CORVANE_BUNDLE carries provider settings; the next test turns this
  // false with an empty bundle.
  EXPECT_EQ(report["providerSettings"], true);
  EXPECT_EQ(offers[0]["plan"]["location"], "Quorvalin");  // what the repair would do
  // The details object is present because of --details. These three values come from the demo
  // store's network, mail and TCP/IP data.
  EXPECT_EQ(report["details"]["network"]["current"], "Automatic");
  EXPECT_EQ(report["details"]["mail"]["accounts"][0]["pop"], "pop.example.net");
  EXPECT_EQ(report["details"]["tcpip"]["ports"][0]["ipaddress"], "192.168.1.23");
  // The store is unchanged, which shows the declined offer wrote nothing.
  EXPECT_EQ(readHostFile(system.path() + "/Library/Preferences/SystemConfiguration/preferences.plist"), before);
}

TEST_F(CheckCommand, WithoutProviderSettingsTheChecksRunAndNothingIsOffered) {
  // An empty folder as bundle means there are no provider settings, yet the check still runs and
  // reports.
  TempFolder emptyBundle;
  // --repair yes would accept any offer that was made, so the absence of offer events below means
  // none was made, not that one was declined.
  CliRun run = corvaneCli({"check", "--root", system.path(), "--bundle", emptyBundle.path(), "--no-pause", "--lang",
                           "C", "--json", "--repair", "yes"});
  auto report = nlohmann::ordered_json::parse(run.out);
  EXPECT_EQ(report["providerSettings"], false);
  // The network check still runs and still finds its error without provider settings.
  EXPECT_EQ(report["rows"]["network"]["image"], "err");
  // dump() puts the offending event's JSON into the failure message.
  for (const auto& e : report["events"]) EXPECT_NE(e["event"], "offer") << e.dump();
}

// A plain TEST without the fixture: the shared sysroot is passed as root directly instead of being
// copied first.
TEST(CheckCommandDetails, EachPortShowsItsOwnTcpipRecord) {
  // The location orders Ethernet, a service the store lacks, then AirPort.
  CliRun run = corvaneCli({"check", "--root", testing::sysrootPath("net-10.2.8-dangling-service"), "--bundle",
                           CORVANE_BUNDLE, "--no-pause", "--lang", "C", "--json", "--details", "--repair", "no"});
  auto report = nlohmann::ordered_json::parse(run.out);
  const auto& ports = report["details"]["tcpip"]["ports"];
  // The dangling service still takes a slot, so three ports are expected. On failure the whole
  // report is printed.
  ASSERT_EQ(ports.size(), 3u) << run.out;
  EXPECT_EQ(ports[0]["name"], "Built-in Ethernet");
  EXPECT_EQ(ports[0]["ipaddress"], "192.168.1.23");
  // The middle entry is the service the store lacks, so it has no name.
  EXPECT_EQ(ports[1]["name"], "");
  // For each field, either "" or null is accepted, so the test does not fix which of the two the
  // report writes for the missing service.
  for (const char* field : {"use", "ipaddress", "subnetmask", "broadcast", "dnsInUse", "ipv6address"})
    EXPECT_TRUE(ports[1][field] == "" || ports[1][field].is_null()) << field << ": " << ports[1][field];
  EXPECT_EQ(ports[2]["name"], "AirPort");
  // AirPort's values differ from Ethernet's. A report that copied one port's record onto the next
  // would fail on these four lines.
  EXPECT_EQ(ports[2]["ipaddress"], "10.0.1.2");
  EXPECT_EQ(ports[2]["subnetmask"], "255.255.255.0");
  EXPECT_EQ(ports[2]["broadcast"], "10.0.1.255");
  EXPECT_EQ(ports[2]["dnsInUse"], "10.0.1.1");
}

// An Apple-silicon Mac reports a chip and its cores, and no processor type
// or clock: the row names the chip, in each language, and leaves the clock out.
TEST(CheckCommandHardware, AnAppleSiliconMacNamesItsChip) {
  // Only the words around the values change between languages. The cpu fact checked below is the
  // same English form in both.
  const std::pair<std::string, std::string> cases[] = {
      {"en", "CPU : Apple M1 Pro, 8 cores\nMemory : 16 GB"},
      {"ja", "CPU : Apple M1 Pro, 8 コア\nメモリ : 16 GB"},
  };
  // One separate run per language, each with --repair no.
  for (const auto& [language, text] : cases) {
    CliRun run = corvaneCli({"check", "--root", testing::sysrootPath("repair-14.4-apple-silicon"), "--bundle",
                             CORVANE_BUNDLE, "--no-pause", "--lang", language, "--json", "--repair", "no"});
    auto report = nlohmann::ordered_json::parse(run.out);
    const auto& hardware = report["rows"]["hardware"];
    EXPECT_EQ(hardware["image"], "ok") << language;
    EXPECT_EQ(hardware["text"], text) << language;
    // Facts do not depend on the language: the Japanese run must also give "cores" here.
    EXPECT_EQ(hardware["facts"]["cpu"], "Apple M1 Pro, 8 cores") << language;
    // Null rather than an empty string: the report omits the clock rather than writing a blank
    // one.
    EXPECT_TRUE(hardware["facts"]["clock"].is_null()) << language;
  }
}

TEST_F(CheckCommand, LineCheckAloneWithoutWebEngine) {
  // Without the WebKit framework in the copied system, the line check cannot run.
  std::filesystem::remove_all(system.path() + "/System/Library/Frameworks/WebKit.framework");
  // --line-only runs the line row alone, so the other rows never leave their starting state.
  CliRun run = corvaneCli(common() + Args{"--line-only", "--json"});
  // A row that could not run still makes the exit status 1.
  EXPECT_EQ(run.status, 1);
  auto report = nlohmann::ordered_json::parse(run.out);
  const auto& line = report["rows"]["line"];
  // The line row stays at "before" with empty text, yet it carries its code, status and cause.
  EXPECT_EQ(line["image"], "before");
  EXPECT_EQ(line["text"], "");
  EXPECT_EQ(line["code"], "07012");
  // Shown as not run, with its code and cause all the same.
  EXPECT_EQ(line["status"], "notRun");
  EXPECT_EQ(line["cause"], "noWebEngine");
  // Only its type is checked here. The Japanese wording is checked in
  // CauseSentencesAreInTheReportsLanguage.
  EXPECT_TRUE(line["message"].is_string());
  // The network row was never run because of --line-only.
  EXPECT_EQ(report["rows"]["network"]["image"], "before");
  // The events list must be exactly these four, in this order. There is no row event at all, and
  // the alert sits between the second and third arm events.
  EXPECT_EQ(report["events"], nlohmann::ordered_json::parse(R"([
    {"event":"arm","enabled":true}, {"event":"arm","enabled":false},
    {"event":"alert","message":"NoURLCheck"}, {"event":"arm","enabled":true}])"));
}

// The column where the second field of each table line starts on screen.
std::vector<size_t> valueColumns(const std::string& text, const std::string& firstLine) {
  // Stays empty when firstLine is not found in text, so callers check its size before comparing
  // columns.
  std::vector<size_t> columns;
  size_t start = text.find(firstLine);
  if (start == std::string::npos) return columns;
  // Works on the text after the heading. The first getline then drops whatever remains of the
  // heading's own line.
  std::istringstream lines(text.substr(start + firstLine.size()));
  std::string line;
  std::getline(lines, line);
  // Table lines start with four spaces, and the first line without them ends the table.
  while (std::getline(lines, line) && line.starts_with("    ")) {
    // Two-column rows: name, padding, value; a row without a value has none.
    size_t gap = line.find_first_not_of(' ', 4);
    // The first double space after the name ends it. A name with single spaces, such as "Broadcast
    // / peer address", stays whole.
    gap = line.find("  ", gap);
    if (gap == std::string::npos) continue;
    // npos when the line ends in padding with no value; such a line is skipped.
    size_t value = line.find_first_not_of(' ', gap);
    if (value == std::string::npos) continue;
    // The prefix is measured as it shows on screen rather than in bytes. Japanese characters in
    // UTF-8 take several bytes each, so byte offsets could differ even where the screen columns
    // agree.
    columns.push_back(displayWidth(line.substr(0, value)));
  }
  return columns;
}

TEST_F(CheckCommand, JapaneseOfferTableLinesUpOnScreen) {
  CliRun run = corvaneCli(common("ja") + Args{"--repair", "no"});
  // The offer's question line is the heading; the table rows follow it.
  std::vector<size_t> columns = valueColumns(run.out, "推奨設定に変更しますか？");
  // At least three value rows, so the equality below compares something.
  ASSERT_GE(columns.size(), 3u) << run.out;
  // Every value column must equal the first row's.
  for (size_t column : columns) EXPECT_EQ(column, columns.front()) << run.out;
  // The excluded-hosts row must be present in the Japanese table.
  EXPECT_NE(run.out.find("除外するホスト"), std::string::npos);
}

TEST_F(CheckCommand, ControlCharactersFromTheStoreAreShownEscaped) {
  // A proxy exception with an escape sequence that would clear the terminal.
  std::string store = system.path() + "/Library/Preferences/SystemConfiguration/preferences.plist";
  std::string text = readHostFile(store);
  const std::string exception = "<string>intranet.example.com</string>";
  size_t at = text.find(exception);
  ASSERT_NE(at, std::string::npos);
  // Only the first occurrence of the exception is replaced.
  text.replace(at, exception.size(), "<string>intra\x1b[2Jnet</string>");
  // Binary mode writes the bytes unchanged. The temporary stream closes at the end of this
  // statement, before the program reads the store.
  std::ofstream(store, std::ios::binary) << text;
  CliRun run = corvaneCli(common() + Args{"--repair", "no"});
  // No raw ESC anywhere in the output; the escaped form follows.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_NE(run.out.find("intra\\e[2Jnet"), std::string::npos) << run.out;
}

TEST_F(CheckCommand, AServiceNameWithATerminalSequenceIsPrintedEscaped) {
  // A service named so that printing it raw would retitle the terminal.
  const std::string store = system.path() + "/Library/Preferences/SystemConfiguration/preferences.plist";
  std::string text = readHostFile(store);
  const std::string name = "<string>AirPort</string>";
  size_t renamed = 0;
  // Each search starts again from the beginning. The loop ends because the replacement no longer
  // contains "<string>AirPort</string>", and renamed counts the replacements made.
  for (size_t at; (at = text.find(name)) != std::string::npos; ++renamed)
    text.replace(at, name.size(), "<string>Air\x1b]0;pwned\x07Port\x7f</string>");
  // With no AirPort entry renamed, the cases below would prove nothing.
  ASSERT_GT(renamed, 0u);
  std::ofstream(store, std::ios::binary) << text;

  // check and repair show ESC as \e and other controls as \xNN. inspect prints JSON escapes, and
  // its expected text stops before the DEL.
  struct Case {
    Args args;
    std::string shown;
  } cases[] = {
      {common("en") + Args{"--repair", "no"}, "Air\\e]0;pwned\\x07Port\\x7f"},
      {{"inspect", "network", "--root", system.path()}, "Air\\u001b]0;pwned\\u0007Port"},
      {{"repair", "--dry-run", "--root", system.path(), "--bundle", CORVANE_BUNDLE},
       "Air\\e]0;pwned\\x07Port\\x7f will be turned off."},
  };
  for (const auto& c : cases) {
    const CliRun run = corvaneCli(c.args);
    // Labels failures with the first two words, such as "inspect network" or "repair --dry-run".
    const std::string command = c.args[0] + " " + c.args[1];
    // Only ESC and BEL are searched for raw, in both streams. DEL is checked only through its
    // escaped form in c.shown.
    for (char control : {'\x1b', '\x07'}) {
      EXPECT_EQ(run.out.find(control), std::string::npos) << command << ": " << run.out;
      EXPECT_EQ(run.err.find(control), std::string::npos) << command << ": " << run.err;
    }
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << command << ": " << run.out;
  }
}

TEST_F(CheckCommand, AcceptedRepairOfACaptureNamesTheKitCommandAndChangesNothing) {
  // With these files under corvane-capture, the copied root is handled as a capture, as the kit
  // command expected below shows.
  system.write("corvane-capture/manifest.txt",
               "capture-time: 2026-12-10T04:45:15Z\nhost: customer-mac\nscript-version: 2\n");
  // An empty file, so the runs folder exists with nothing in it.
  system.write("corvane-capture/runs/.none", "");
  const std::string store = system.path() + "/Library/Preferences/SystemConfiguration/preferences.plist";
  const std::string before = readHostFile(store);
  // The repair is accepted, yet the store must not change.
  const CliRun run = corvaneCli(common("en") + Args{"--repair", "yes"});
  EXPECT_EQ(run.status, 1);
  // The output names the command to run elsewhere, with CAPTURE and DIR left for the user to fill
  // in.
  EXPECT_NE(run.out.find("corvane-cli repair --root CAPTURE --kit DIR"), std::string::npos) << run.out;
  // No message saying the settings were changed.
  EXPECT_EQ(run.out.find("The network settings were"), std::string::npos) << run.out;
  // EXPECT_TRUE on == keeps a mismatch from printing the whole store.
  EXPECT_TRUE(readHostFile(store) == before);
}

TEST_F(CheckCommand, TextModeShowsRowsInTheChosenLanguage) {
  // WebKit is removed so the line row cannot run and its code 07012 appears in the text.
  std::filesystem::remove_all(system.path() + "/System/Library/Frameworks/WebKit.framework");
  CliRun japanese = corvaneCli(common("ja") + Args{"--repair", "no"});
  EXPECT_EQ(japanese.status, 1);
  // Both label and value are in Japanese in text mode.
  EXPECT_NE(japanese.out.find("プロキシ : あり"), std::string::npos) << japanese.out;
  EXPECT_NE(japanese.out.find("07012"), std::string::npos);
}

TEST_F(CheckCommand, ARowNotRunIsNotRunInTextAndJson) {
  std::filesystem::remove_all(system.path() + "/System/Library/Frameworks/WebKit.framework");
  const CliRun text = corvaneCli(common("en") + Args{"--repair", "no"});
  const CliRun json = corvaneCli(common("en") + Args{"--repair", "no", "--json"});
  // The summary starts at the last line beginning with "== ", which skips any earlier mention of
  // the line row.
  const std::string summary = text.out.substr(text.out.rfind("\n== "));
  // Compared with its exact spacing: name, status and code in their columns.
  EXPECT_NE(summary.find("Line     [Not run]      07012"), std::string::npos) << summary;
  // The JSON report of the same system marks the row as notRun too.
  EXPECT_EQ(nlohmann::ordered_json::parse(json.out)["rows"]["line"]["status"], "notRun");
}

// A port whose addresses and DNS servers were not found: the text view lists
// every field the window shows, with its placeholder, not only the found ones.
TEST(CheckCommandDetails, APortWithNothingFoundShowsEveryFieldAsTheWindowDoes) {
  const CliRun run = corvaneCli({"check", "--root", sysrootPath("repair-10.3-dial-up-ports"), "--bundle",
                                 CORVANE_BUNDLE, "--no-pause", "--lang", "en", "--repair", "no", "--details"});
  const std::string modem = "  Port: Internal Modem\n";
  const size_t at = run.out.find(modem);
  ASSERT_NE(at, std::string::npos) << run.out;
  // Takes the text from the modem header to the next "  Port:". Text fields with no value show
  // ----------, while the list fields show nothing after the colon.
  EXPECT_EQ(run.out.substr(at + modem.size(), run.out.find("  Port:", at + modem.size()) - at - modem.size()),
            "    Configure                : Using PPP\n"
            "    IP address               : ----------\n"
            "    Subnet mask              : ----------\n"
            "    Broadcast / peer address : ----------\n"
            "    DNS server in use        : ----------\n"
            "    DNS servers              :\n"
            "    Search domains           :\n"
            "    IPv6 address             :\n"
            "    Configure IPv6           :\n");
  // The report keeps null for each of them.
  const CliRun json =
      corvaneCli({"check", "--root", sysrootPath("repair-10.3-dial-up-ports"), "--bundle", CORVANE_BUNDLE, "--no-pause",
                  "--lang", "en", "--repair", "no", "--details", "--json"});
  // A copy, not a reference: operator[] on the temporary parse result would otherwise leave a
  // dangling reference.
  const auto ports = nlohmann::ordered_json::parse(json.out)["details"]["tcpip"]["ports"];
  // At least two ports, so ports[1] exists.
  ASSERT_GE(ports.size(), 2u);
  EXPECT_EQ(ports[1]["name"], "Internal Modem");
  EXPECT_EQ(ports[1]["use"], "Using PPP");
  // Unlike EachPortShowsItsOwnTcpipRecord, only null is accepted here, including the dnsserver
  // list.
  for (const char* field : {"ipaddress", "subnetmask", "broadcast", "dnsInUse", "dnsserver", "ipv6address"})
    EXPECT_TRUE(ports[1][field].is_null()) << field << ": " << ports[1][field];
}

// Each row's text in the report is the text of its last row event, in one
// form: "not found" where the window shows its placeholder.
TEST(CheckCommandReport, RowsSayWhatTheirLastEventsSay) {
  // Three sysroots, each run in two languages, for six runs in all.
  for (const char* name : {"repair-10.3-dial-up-ports", "demo", "net-10.2.8"}) {
    for (const char* language : {"en", "ja"}) {
      const CliRun run = corvaneCli({"check", "--root", sysrootPath(name), "--bundle", CORVANE_BUNDLE, "--no-pause",
                                     "--lang", language, "--repair", "no", "--json"});
      const auto report = nlohmann::ordered_json::parse(run.out);
      std::map<std::string, nlohmann::ordered_json> lastText;
      for (const auto& event : report["events"])
        if (event["event"] == "row") lastText[event["row"]] = event["text"];
      for (const auto& [row, state] : report["rows"].items()) {
        if (!lastText.count(row)) continue;  // never shown
        EXPECT_EQ(state["text"], lastText[row]) << name << " " << language << " " << row;
        // get<std::string> requires the row's text to be a string. The placeholder ---------- must
        // never reach the report.
        EXPECT_EQ(state["text"].get<std::string>().find("----------"), std::string::npos) << name << " " << row;
      }
    }
  }
  // The TCP/IP row of a system without addresses says "not found".
  const CliRun run = corvaneCli({"check", "--root", sysrootPath("repair-10.3-dial-up-ports"), "--bundle",
                                 CORVANE_BUNDLE, "--no-pause", "--lang", "en", "--repair", "no", "--json"});
  // The fixed wording for an absent value is checked in English only.
  EXPECT_NE(nlohmann::ordered_json::parse(run.out)["rows"]["tcpip"]["text"].get<std::string>().find("not found"),
            std::string::npos);
}

// A Japanese report tells its causes in Japanese, the ids unchanged.
TEST_F(CheckCommand, CauseSentencesAreInTheReportsLanguage) {
  std::map<std::string, nlohmann::ordered_json> rowsIn;
  // One JSON run per language on the same copied system.
  for (const char* language : {"en", "ja"})
    rowsIn[language] = nlohmann::ordered_json::parse(corvaneCli(common(language) + Args{"--json"}).out)["rows"];
  const auto& en = rowsIn["en"]["network"];
  const auto& ja = rowsIn["ja"]["network"];
  EXPECT_EQ(en["cause"], "proxiesDiffer");
  // The cause id stays the same across languages; only the message is translated.
  EXPECT_EQ(ja["cause"], "proxiesDiffer");
  // The port name comes from a further English run's facts and goes unchanged into both expected
  // sentences.
  const std::string port =
      nlohmann::ordered_json::parse(corvaneCli(common("en") + Args{"--json"}).out)["rows"]["network"]["facts"]["port"];
  EXPECT_EQ(en["message"], "The proxies of port " + port + " differ from those the provider prescribes.");
  EXPECT_EQ(ja["message"], "ポート " + port + " のプロキシがプロバイダの指定と異なります。");
  // No web engine: the line's cause too.
  std::filesystem::remove_all(system.path() + "/System/Library/Frameworks/WebKit.framework");
  const auto line =
      nlohmann::ordered_json::parse(corvaneCli(common("ja") + Args{"--line-only", "--json"}).out)["rows"]["line"];
  EXPECT_EQ(line["cause"], "noWebEngine");
  EXPECT_EQ(line["message"], "このシステムでは回線チェックを実行できません: Web エンジン(WebKit)がありません。");
}

}  // namespace
}  // namespace corvane::testing
