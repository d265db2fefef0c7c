/*
 * Builds the controller on a platform with the fixture's queue, downloader, strings and zero
 * pauses, then drives it and reads back what its view recorded. start always uses the memory
 * system and also launches the controller. makeOnSystem uses whatever platform the test has set
 * and only wakes the controller. Each of them replaces any view and controller made before. press
 * runs a button's work on the real event queue, and events and rowImages filter the view's
 * recorded events by kind.
 */
#include "app_fixture.h"

namespace corvane::testing {

CannedReaders::~CannedReaders() = default;
FakeDownloader::~FakeDownloader() = default;

AppTest::AppTest() = default;
AppTest::~AppTest() = default;

void AppTest::SetUp() {
  writeSystem(system, "10.4.11");
  prvs.title = "Test Provider";
  prvs.routerip = "192.168.1.1";
  prvs.tcp = "DHCP";
  prvs.testurl = "http://127.0.0.1:9/check.html";
  readers.network = portList("Home", {{"Home", {portEntry("Built-in Ethernet", "00:0a:95:01:02:03", noProxies())}}});
  readers.tcpip = Value(Value::Array{tcpipRecord("192.168.1.5", "DHCP", "192.168.1.1")});
}

Corvane& AppTest::start(RepairAnswer answer) {
  // start points platform at the memory system even when a test set another one earlier.
  platform = &system;
  view = std::make_unique<RecordingView>(*platform, answer);
  corvane = std::make_unique<Corvane>(
      CorvaneServices{*view, queue, *platform, readers, downloader, strings, Bundle(std::string(MemoryPlatform::kRoot)),
                      CorvaneTimings{.pauseSeconds = 0, .requestTimeout = 0.5, .lineTimeout = 0.2}},
      prvs);
  corvane->awakeFromNib();
  // Launching follows waking; makeOnSystem stops before this step and leaves launching to the
  // caller.
  corvane->applicationDidFinishLaunching();
  return *corvane;
}

// platform must already point at a system here, because it is dereferenced without a check.
Corvane& AppTest::makeOnSystem(CheckReaders& systemReaders, RepairAnswer answer) {
  view = std::make_unique<RecordingView>(*platform, answer);
  corvane = std::make_unique<Corvane>(
      CorvaneServices{*view, queue, *platform, systemReaders, downloader, strings,
                      Bundle(std::string(MemoryPlatform::kRoot) + "/Corvane.app"),
                      CorvaneTimings{.pauseSeconds = 0, .requestTimeout = 0.5, .lineTimeout = 0.2}},
      prvs);
  corvane->awakeFromNib();
  return *corvane;
}

void AppTest::press(Button button) {
  corvane->OnButton(button);
  // Dispatches queued events until no line check is running, so press returns only after the work
  // the button started has settled.
  queue.runUntil([&] { return !corvane->lineCheckRunning(); });
}

std::unique_ptr<Platform> AppTest::makePlatform(const std::string& systemRoot, const std::string& temporaryFolder) {
  return std::make_unique<TestPlatform>(
      PlatformOptions{.root = systemRoot, .home = "/Users/user", .pauses = false, .syslog = false}, temporaryFolder);
}

Json AppTest::row(Row r) const { return view->rowsJson()[std::string(rowName(r))]; }

bool AppTest::tcpipButtonOpensItsPanel() {
  // Counting before and after keeps earlier panels out of the answer: with 2 panels before the
  // press and 3 after, the last one "tcpip", the result is true.
  const size_t before = events("panel").size();
  press(Button::TcpipDetail);
  const std::vector<Json> panels = events("panel");
  return panels.size() == before + 1 && panels.back()["panel"] == "tcpip";
}

std::vector<Json> AppTest::events(const std::string& kind) const {
  std::vector<Json> found;
  for (const auto& e : view->events())
    if (e["event"] == kind) found.push_back(e);
  return found;
}

std::vector<std::string> AppTest::rowImages(Row r) const {
  std::vector<std::string> images;
  // A row checked twice yields every image it passed through, for example check, err, check, ok.
  for (const auto& e : events("row"))
    if (e["row"] == rowName(r)) images.push_back(e["image"]);
  return images;
}

}  // namespace corvane::testing
