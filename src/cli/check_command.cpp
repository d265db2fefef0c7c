/*
 * Runs the check sequence of the start button without a window. It builds a platform whose tool
 * runs and pauses are timed, refuses a root that is not a Mac system, and loads the bundle,
 * strings and provider data. It then drives the controller through its two launch calls and one
 * button press, pumping the event queue until the line check stops. The controller talks to a
 * TimedView that hands every call on to a CheckView, which prints progress and records what is
 * shown. At the end it prints either one JSON report or the text summary with its optional timings
 * and panels, and the exit code says whether any row showed a fault.
 */
#include "cli/check_command.h"

#include <unistd.h>

#include <ctime>
#include <iostream>

#include "app/check_report.h"
#include "app/corvane.h"
#include "app/event_queue.h"
#include "app/report_assembly.h"
#include "app/system_readers.h"
#include "cli/check_timings.h"
#include "cli/check_view.h"
#include "cli/cli_context.h"
#include "core/display_width.h"
#include "core/localized_strings.h"
#include "core/os_version.h"
#include "core/text.h"

namespace corvane::cli {
namespace {

// Any text other than "yes" or "no" falls back to asking; the option's validator admits only ask,
// yes and no.
RepairAnswer repairAnswer(const std::string& text) {
  if (text == "yes") return RepairAnswer::Yes;
  if (text == "no") return RepairAnswer::No;
  return RepairAnswer::Ask;
}

// Every check is timed (a clock read per row and tool run); --timings shows it.
std::unique_ptr<Platform> makeTimedPlatform(const SystemOptions& system, CheckTimings& timings) {
  PlatformMakers timed;
  // Both makers capture timings by reference, and the platform they build keeps that reference, so
  // timings must outlive the platform; in runCheck it is declared first and destroyed last.
  timed.system = [&](PlatformOptions o) {
    return std::make_unique<TimedPlatform<HostPlatform>>(std::move(o), timings);
  };
  timed.capture = [&](PlatformOptions o) {
    return std::make_unique<TimedPlatform<CapturePlatform>>(std::move(o), timings);
  };
  return makePlatform(system, timed);
}

// The window's title, and for a capture whose Mac it was and when.
void printHeading(const std::string& title, const std::optional<nlohmann::ordered_json>& capture,
                  const LocalizedStrings& strings) {
  // The capture line fills "captureOf" with the host and time that captureJson read from the
  // capture manifest; it is left out when the root holds no manifest.
  std::cout << "== " << escapeControls(title) << "\n";
  if (capture)
    std::cout << escapeControls(formatText(strings.text("captureOf"), {(*capture)["host"].get<std::string>(),
                                                                       (*capture)["time"].get<std::string>()}))
              << "\n";
  std::cout << "\n";
}

// After the rows: the summary, the timings and the panels' texts as asked.
void printTextEnding(CheckView& view, const Corvane& corvane, const CheckOptions& options,
                     const CheckTimings& timings) {
  // The detail panels below go to the CheckView itself, not to the TimedView, and they run after
  // endSequence, so their time is added to no figure.
  view.printSummary(std::cout);
  if (options.timings) std::cout << '\n' << timings.text();
  if (!options.details) return;
  view.runHardwarePanel(corvane.hardwarePanelRows());
  view.runNetworkPanel(corvane.networks(), corvane.proxyListHasAutomatic());
  view.runTcpipPanel(corvane.tcpips(), corvane.networks(), corvane.panelServiceIDs());
  view.runMailPanel(corvane.mailAccounts());
}

int runCheck(const CheckOptions& options) {
  CheckTimings timings;
  auto platform = makeTimedPlatform(options.system, timings);
  // The refusal comes before anything else is loaded; in JSON mode it is printed as a JSON object
  // with an "error" key.
  if (refuseNonMacRoot(*platform, options.json)) return 1;
  const auto capture = captureJson(*platform);
  Bundle bundle = makeBundle(options.system);
  // An empty --lang takes the preferred language of the locale.
  const std::string language = options.lang.empty() ? preferredLanguage() : options.lang;
  LocalizedStrings strings = LocalizedStrings::load(bundle, language);
  platform->hooks().internalErrorAlert = [](const std::string& message) {
    std::cerr << "corvane-cli: " << message << '\n';
  };

  CheckViewOptions viewOptions;
  viewOptions.repair = repairAnswer(options.repair);
  // JSON mode prints nothing while the checks run, so standard output holds only the final report.
  viewOptions.out = options.json ? nullptr : &std::cout;
  // Asking needs a terminal; without one every offer is answered no.
  viewOptions.in = viewOptions.repair == RepairAnswer::Ask && !options.json && ::isatty(0) ? &std::cin : nullptr;
  CheckView view(*platform, strings, viewOptions);
  // The controller is given timedView, which hands every call on to view; view keeps the rows,
  // offers and events that the report reads at the end.
  TimedView timedView(view, timings);

  EventQueue queue;
  auto readers = makeSystemReaders(*platform);
  auto httpDownloader = makeHttpDownloader(*platform);
  TimedDownloader downloader(*httpDownloader, timings);
  ProviderDatas prvs = ProviderDatas::load(bundle);
  // The settings are checked before prvs is moved into the controller.
  const bool providerSettings = prvs.hasSettings();
  if (!providerSettings)
    std::cerr
        << "corvane-cli: the provider file is missing or holds no settings; the checks run, no repair is offered\n";
  Corvane corvane(CorvaneServices{timedView, queue, *platform, *readers, downloader, strings, bundle}, std::move(prvs));
  // The two launch calls come first and in this order, before any button is pressed.
  corvane.awakeFromNib();
  corvane.applicationDidFinishLaunching();
  // The heading uses the view's title as the launch calls left it.
  if (!options.json) printHeading(view.title(), capture, strings);

  // The sequence clock runs from the button press until the queue is drained; a download that has
  // not reported by then is counted up to this end.
  timings.startSequence();
  corvane.OnButton(options.lineOnly ? Button::LineCheck : Button::Start);
  // The button's work goes on through queued events, so the queue is run until the controller
  // reports that the line check is no longer running.
  queue.runUntil([&] { return !corvane.lineCheckRunning(); });
  timings.endSequence();

  if (options.json) {
    ReportSource source;
    source.program = "corvane-cli";
    source.version = CORVANE_VERSION;
    source.root = options.system.root;
    source.bundle = bundle.folder();
    source.language = language;
    source.time = platform->now();
    ReportAdditions additions;
    additions.capture = capture;
    additions.events = view.events();
    // The timings are added to the report only when --timings was given.
    if (options.timings) additions.timings = timings.json();
    additions.details = options.details;
    printJson(assembleReport(source, view.title(), view.rows(), view.offers(), corvane, *platform, strings, additions));
  } else {
    printTextEnding(view, corvane, options, timings);
  }
  // The exit code is 1 when any row shows a fault and 0 otherwise.
  return view.anyFault() ? 1 : 0;
}

}  // namespace

CheckCommand::CheckCommand() : Command("check", "Run the check sequence of the start button on a system") {}

void CheckCommand::addOptions(CLI::App& command) {
  addRootOption(command, options_.system);
  addHomeOption(command, options_.system);
  addBundleOption(command, options_.system);
  addVerboseOption(command, options_.system);
  command.add_option("--lang", options_.lang, "Language of the texts: en, ja or C (the keys); default from the locale")
      ->check(CLI::IsMember(std::vector<std::string>(kLanguages.begin(), kLanguages.end())));
  command.add_flag("--json", options_.json, "Print one JSON report at the end");
  command.add_flag("--no-pause", options_.system.noPause, "Skip the one-second pauses between rows");
  command.add_option("--repair", options_.repair, "Answer to repair offers: ask (default), yes or no")
      ->check(CLI::IsMember({"ask", "yes", "no"}));
  CLI::Option* details =
      command.add_flag("--details", options_.details, "Also show the content of the four detail panels");
  // The line check alone reads nothing the panels show.
  command.add_flag("--line-only", options_.lineOnly, "Run the line check alone")->excludes(details);
  command.add_flag("--timings", options_.timings,
                   "Also report the time of the sequence, of each row and of each tool run (\"timings\" in JSON)");
}

int CheckCommand::run() { return runCheck(options_); }

}  // namespace corvane::cli
