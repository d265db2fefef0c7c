// The check report: each fault's cause told apart, rows never reached,
// named offer rows and no "not found" placeholder.

#include "app/check_report.h"

#include <filesystem>

#include "app_fixture.h"
#include "core/host_platform.h"
#include "support/loopback_server.h"

namespace corvane::testing {
namespace {

// Fixture whose helpers build the check report from the current view and controller, so a test
// presses its buttons first and reads the report afterwards.
class CheckReport : public AppTest {
 protected:
  // Builds a new report on every call from the view's title, rows and offers and the controller's
  // state. The fixed source gives version 1.2.3 and a zero value that
  // RowsTheSequenceNeverReachedAreNotRun expects back as the epoch time.
  Json report() const {
    ReportSource source{"corvane-cli", "1.2.3", "/", "/bundle", "en", 0};
    return checkReport(source, view->title(), view->rows(), view->offers(), *corvane, *platform, programEnglish);
  }
  // Looks the row up under its rowName key in the report's rows object. Each call rebuilds the
  // whole report, so it shows the state at the moment of the call.
  Json reportRow(Row r) const { return report()["rows"][std::string(rowName(r))]; }
};

// Each case runs the real HTTP downloader against a different failing server. The line row keeps
// the same code and status every time; only the cause, the message and the recorded address tell
// the failures apart.
TEST_F(CheckReport, LineFailuresAreToldApartWithTheAddressTried) {
  HttpTestServer server;
  // Answers 404 with no body, so the server is reached and only the status makes the download
  // fail.
  server.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
  // A page that never ends.
  server.server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
    // The provider writes 64 KiB on every call and never signals the end, so the body only stops
    // when the download's size cap stops it; this case expects a message naming 16 MB.
    response.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
      static const std::string piece(65536, 'x');
      return sink.write(piece.data(), piece.size());
    });
  });
  // Used by the time-out case: the case expects the lineTimedOut cause from a server that does not
  // answer.
  SilentServer silent;
  struct Case {
    std::string url, cause, says;
  } cases[] = {
      {server.url("/endless"), "lineTooLarge", "16 MB"},
      {server.url("/missing"), "lineHttpStatus", "HTTP status 404"},
      {refusingUrl("/check.html"), "lineRefused", "refused"},
      {silent.url("/check.html"), "lineTimedOut", "time limit"},
      {"http://no-such-host.invalid/check.html", "lineNameNotFound", "not found"},
      // A secure connection to a server that speaks plain HTTP.
      {"https" + server.url("/missing").substr(4), "lineTls", "TLS"},
  };
  // Real host file access with syslog off backs one real downloader, which every case shares.
  HostPlatform hostFiles({.syslog = false});
  auto realDownloader = makeHttpDownloader(hostFiles);
  // root holds the fake system tree and temporary receives the download folders; after each case,
  // temporary must be empty again.
  TempFolder root, temporary;
  writeSystem(root, "10.4.11");
  // Each case rebuilds the platform, view and controller. The platform is set first because the
  // view and the controller both take references to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    prvs.testurl = c.url;
    auto real = makePlatform(root.path(), temporary.path());
    platform = real.get();
    view = std::make_unique<RecordingView>(*platform, RepairAnswer::No);
    // A 2-second request timeout and a 3-second line timeout keep the silent-server case to a few
    // seconds.
    corvane = std::make_unique<Corvane>(
        CorvaneServices{*view, queue, *platform, readers, *realDownloader, strings, Bundle(root.path()),
                        CorvaneTimings{.pauseSeconds = 0, .requestTimeout = 2, .lineTimeout = 3}},
        prvs);
    // Runs the controller's startup before the button is pressed.
    corvane->awakeFromNib();
    press(Button::LineCheck);
    Json line = reportRow(Row::Line);
    // Code 07029 and status syserr are the same for every case; only cause and message differ.
    EXPECT_EQ(line["code"], "07029");
    EXPECT_EQ(line["status"], "syserr");
    EXPECT_EQ(line["cause"], c.cause);
    // The message must carry both the cause's wording and the URL that was tried.
    EXPECT_NE(line["message"].get<std::string>().find(c.says), std::string::npos) << line["message"];
    EXPECT_NE(line["message"].get<std::string>().find(c.url), std::string::npos) << line["message"];
    EXPECT_EQ(line["facts"]["address"], c.url);
    // Whatever ended the download, its folder must have been removed by the time the check is
    // over.
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "the download's folder is gone";
  }
}

// The fake downloader never answers, so the line check's own timer ends it. That end must be
// reported as a time-out, with the failure fact timedOut, not as some other failure.
TEST_F(CheckReport, TheLineChecksOwnTimerIsATimeOut) {
  downloader.answer.reset();  // the download never reports
  start();
  press(Button::LineCheck);
  Json line = reportRow(Row::Line);
  EXPECT_EQ(line["cause"], "lineTimedOut");
  EXPECT_EQ(line["facts"]["failure"], "timedOut");
}

// The first case passes, so its code and cause are empty. The "----------" value is what the
// record holds for a missing address or server.
TEST_F(CheckReport, TcpipFaultsAreToldApart) {
  struct Case {
    std::string ip, method, server, code, cause;
  } cases[] = {
      {"192.168.1.5", "DHCP", "192.168.1.1", "", ""},
      {"----------", "DHCP", "192.168.1.1", "04024", "noAddress"},
      {"192.168.1.5", "DHCP", "----------", "04024", "noDnsServer"},
      {"192.168.1.5", "DHCP", "10.0.0.53", "04024", "dnsServerNotRouter"},
      {"192.168.1.5", "Manual", "192.168.1.1", "04017", "methodDiffers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    // A one-record TCP/IP list: the tcpip row judges this record alone.
    readers.tcpip = Value(Value::Array{tcpipRecord(c.ip, c.method, c.server)});
    start();
    press(Button::Start);
    Json row = reportRow(Row::Tcpip);
    EXPECT_EQ(row["code"], c.code);
    // A passing row must give a JSON null cause, not an empty string, and must have no message
    // string.
    EXPECT_EQ(row["cause"], c.cause.empty() ? Json(nullptr) : Json(c.cause));
    EXPECT_EQ(row["message"].is_string(), !c.cause.empty());
    // The facts behind the verdict, the placeholder as null.
    EXPECT_EQ(row["facts"]["address"], c.ip == "----------" ? Json(nullptr) : Json(c.ip));
    EXPECT_EQ(row["facts"]["dnsServerInUse"], c.server == "----------" ? Json(nullptr) : Json(c.server));
    EXPECT_EQ(row["facts"]["prescribedDnsServer"], "192.168.1.1");
    EXPECT_EQ(row["facts"]["broadcast"], "192.168.1.255");
  }
}

// Tools that did not answer: the report's fact is the same in every
// language; the sentence beside a cause is in the report's, and names the
// tools even where the strings have no text for it.
TEST_F(CheckReport, UnansweredToolsAreAFactAndASentenceInTheReportsLanguage) {
  // The fact joins one "did not answer" clause per tool with "; ". The sentence lists the tools
  // with ", " and adds one localized ending. An empty list gives "" for both. An empty
  // LocalizedStrings makes the sentence fall back to the fact's text.
  const std::vector<std::string> tools = {"/sbin/ifconfig", "/bin/ps"};
  EXPECT_EQ(unansweredFact(tools), "/sbin/ifconfig did not answer; /bin/ps did not answer");
  EXPECT_EQ(unansweredFact({}), "");
  // Loads the Japanese strings from the build's bundle, so the sentence's ending comes from real
  // translations.
  const LocalizedStrings japanese = LocalizedStrings::load(Bundle(CORVANE_BUNDLE), "ja");
  EXPECT_EQ(unansweredSentence(tools, programEnglish), "/sbin/ifconfig, /bin/ps did not answer");
  EXPECT_EQ(unansweredSentence(tools, japanese), "/sbin/ifconfig, /bin/ps が応答しませんでした");
  EXPECT_EQ(unansweredSentence(tools, LocalizedStrings()), unansweredFact(tools));
  EXPECT_EQ(unansweredSentence({}, japanese), "");
}

// Pressing only the line check leaves every other row unreached: each must be notRun with null
// facts, while the line row is ok.
TEST_F(CheckReport, RowsTheSequenceNeverReachedAreNotRun) {
  start();
  press(Button::LineCheck);  // the line check alone
  Json report = this->report();
  for (Row r : {Row::System, Row::Hardware, Row::Network, Row::Tcpip, Row::Browser, Row::Mail}) {
    SCOPED_TRACE(rowName(r));
    EXPECT_EQ(report["rows"][std::string(rowName(r))]["status"], "notRun");
    EXPECT_TRUE(report["rows"][std::string(rowName(r))]["facts"].is_null());
  }
  EXPECT_EQ(report["rows"]["line"]["status"], "ok");
  // Format version, time and program version come from the constant and the fixed ReportSource,
  // not from the run.
  EXPECT_EQ(report["formatVersion"], kReportFormatVersion);
  EXPECT_EQ(report["time"], "1970-01-01T00:00:00Z");
  EXPECT_EQ(report["version"], "1.2.3");
}

// A port with one HTTP proxy and two exceptions yields exactly one network offer, code 03017, not
// accepted. In its current settings only the first exception is named "exception"; later ones get
// an empty name.
TEST_F(CheckReport, OffersHaveNamedCurrentAndRecommendedSettings) {
  readers.network =
      portList("Home", {{"Home",
                         {portEntry("Built-in Ethernet", "00:0a:95:01:02:03",
                                    proxyList({"proxy.isp.jp:8080", "", "", "", "", "", ""}, {"*.local", "10/8"}))}}});
  start();
  press(Button::Start);
  Json report = this->report();
  // ASSERT stops the test before an empty offers array is indexed.
  ASSERT_EQ(report["offers"].size(), 1u);
  const Json& offer = report["offers"][0];
  EXPECT_EQ(offer["row"], "network");
  EXPECT_EQ(offer["code"], "03017");
  EXPECT_EQ(offer["accepted"], false);
  EXPECT_EQ(offer["current"],
            Json::parse(R"([{"name":"proxy","value":"exist"},{"name":"HTTP","value":"proxy.isp.jp:8080"},
    {"name":"exception","value":"*.local"},{"name":"","value":"10/8"}])"));
  // The recommended side here is the single pair proxy: no.
  EXPECT_EQ(offer["recommended"], Json::parse(R"([{"name":"proxy","value":"no"}])"));
  // Besides the offer, the row's facts keep the raw HTTP proxy and the full exception list.
  EXPECT_EQ(report["rows"]["network"]["cause"], "proxiesDiffer");
  EXPECT_EQ(report["rows"]["network"]["facts"]["proxies"]["http"], "proxy.isp.jp:8080");
  EXPECT_EQ(report["rows"]["network"]["facts"]["proxies"]["exceptions"], Json::parse(R"(["*.local","10/8"])"));
}

// An empty exception is a setting like any other: it neither ends the
// current settings nor moves the rest to the recommended side.
TEST_F(CheckReport, AnEmptyProxyExceptionStaysAmongTheCurrentSettings) {
  readers.network = portList(
      "Home", {{"Home",
                {portEntry("Built-in Ethernet", "00:0a:95:01:02:03",
                           proxyList({"proxy.isp.jp:8080", "", "", "", "", "", ""}, {"*.local", "", "10/8"}))}}});
  start();
  press(Button::Start);
  Json report = this->report();
  ASSERT_EQ(report["offers"].size(), 1u);
  // The empty exception sits between *.local and 10/8 as a pair with empty name and empty value;
  // 10/8 still follows it on the current side.
  EXPECT_EQ(report["offers"][0]["current"],
            Json::parse(R"([{"name":"proxy","value":"exist"},{"name":"HTTP","value":"proxy.isp.jp:8080"},
    {"name":"exception","value":"*.local"},{"name":"","value":""},{"name":"","value":"10/8"}])"));
  EXPECT_EQ(report["offers"][0]["recommended"], Json::parse(R"([{"name":"proxy","value":"no"}])"));
}

// A value that is exactly the placeholder becomes null. A string that only contains it has that
// part replaced by the given text. Other strings and nested objects stay as they were.
TEST_F(CheckReport, PlaceholdersBecomeNullOrTheNotFoundText) {
  Json json = Json::parse(R"({"a":"----------","b":["x ---------- y"],"c":{"d":"kept"}})");
  replacePlaceholders(json, "not found");
  EXPECT_EQ(json, Json::parse(R"({"a":null,"b":["x not found y"],"c":{"d":"kept"}})"));
}

// A port name carrying a script tag may reach the HTML only as escaped entities, never as a live
// tag.
TEST_F(CheckReport, HtmlReportEscapesTheSystemsTexts) {
  readers.network = portList("Home", {{"Home", {portEntry("<script>alert(1)</script>", "", noProxies())}}});
  start();
  press(Button::Start);
  std::string html = reportHtml(report(), strings);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);
}

// For each prescribed method (none, DHCP, Manual) and each record, these must agree: the view
// row's image and code, the report's cause and message, the verdict's causeId, the count of 04017
// offers, and whether the tcpip panel opened.
TEST_F(CheckReport, TheTcpipCauseIsTheOneTheCheckJudged) {
  struct Case {
    std::string what;
    std::optional<std::string> tcp;
    Value record;
    std::string image, code, cause, says;
    bool offer, panel;
  } cases[] = {
      // No method prescribed: the method is not judged, the address is.
      {"no method prescribed, no address", std::nullopt, tcpipRecord("----------", "DHCP", "192.168.1.1"), "syserr",
       "04024", "noAddress", "has no IPv4 address", false, true},
      {"DHCP prescribed, Manual set", "DHCP", tcpipRecord("192.168.1.5", "Manual", "192.168.1.1"), "err", "04017",
       "methodDiffers", "the provider prescribes \"DHCP\"", true, false},
      // The repair sets DHCP only: nothing is offered that it cannot keep.
      {"Manual prescribed, DHCP set", "Manual", tcpipRecord("192.168.1.5", "DHCP", "192.168.1.1"), "err", "04017",
       "methodNotRepairable", "the repair cannot set", false, true},
      {"a wrong server", "DHCP", tcpipRecord("192.168.1.5", "DHCP", "10.0.0.53"), "syserr", "04024",
       "dnsServerNotRouter", "10.0.0.53", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // nullopt means the provider prescribes no method, so only the address and server are judged.
    prvs.tcp = c.tcp;
    readers.tcpip = Value(Value::Array{c.record});
    start();
    press(Button::Start);
    // row() reads the view's row; reportRow below reads the report built from it.
    EXPECT_EQ(row(Row::Tcpip)["image"], c.image);
    EXPECT_EQ(row(Row::Tcpip)["code"], c.code);
    const Json tcpip = reportRow(Row::Tcpip);
    EXPECT_EQ(tcpip["cause"], c.cause);
    EXPECT_NE(tcpip["message"].get<std::string>().find(c.says), std::string::npos) << tcpip["message"];
    // The verdict's causeId must equal the report's cause, so the report shows the cause the check
    // itself judged.
    EXPECT_EQ(corvane->verdict(Row::Tcpip).causeId, c.cause);
    std::vector<Json> offers;
    // Keeps only the TCP/IP offers: code 04017.
    for (const auto& offer : events("offer"))
      if (offer["code"] == "04017") offers.push_back(offer);
    // Only "DHCP prescribed, Manual set" offers a repair. A Manual prescription gets none, because
    // the repair can only set DHCP.
    EXPECT_EQ(offers.size(), c.offer ? 1u : 0u);
    // Compares the value of pair 0 with the value of pair 3 and requires them to differ, so no
    // offer shows the same value as current and recommended.
    for (const auto& offer : offers) EXPECT_NE(offer["pairs"][0][1], offer["pairs"][3][1]) << offer;
    bool panel = false;
    // True if any panel event names tcpip. Each case that opens no offer opens the panel instead.
    for (const auto& e : events("panel")) panel = panel || e["panel"] == "tcpip";
    EXPECT_EQ(panel, c.panel);
  }
}

}  // namespace
}  // namespace corvane::testing
