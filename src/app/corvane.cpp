#include "app/corvane.h"

#include <algorithm>

#include "app/check_report.h"
#include "app/proxy_comparison.h"
#include "app/reader_records.h"
#include "app/recorded_line.h"
#include "app/row_texts.h"
#include "core/os_version.h"
#include "core/text.h"

namespace corvane {
namespace {

const std::vector<Button> kAllButtons = {Button::SystemDetail, Button::TcpipDetail, Button::NetworkDetail,
                                         Button::MailDetail,   Button::Start,       Button::LineCheck,
                                         Button::Help,         Button::Quit};
const std::vector<Button> kMainButtons = {Button::Start, Button::LineCheck, Button::Help, Button::Quit};
// How long a tool runs before its row names it.
constexpr double kNameWaitedToolAfter = 3.0;

bool isEmptyText(const std::optional<std::string>& text) { return !text || text->empty(); }

// The only IPv4 method the repair sets.
constexpr std::string_view kRepairedMethod = "DHCP";

std::unique_ptr<HttpDownloader> recordedLineDownloader(const Platform& platform) {
  const CapturePlatform* capture = asCapture(platform);
  return capture ? std::make_unique<RecordedLineDownloader>(capture->lineRecording()) : nullptr;
}

}  // namespace

Corvane::Corvane(CorvaneServices services, ProviderDatas prvs)
    : services_(std::move(services)),
      prvs_(std::move(prvs)),
      recordedLine_(recordedLineDownloader(services_.platform)),
      lineCheck_(
          services_.runLoop, services_.platform, recordedLine_ ? *recordedLine_ : services_.downloader,
          [this] { downloadDidFinish(); }, [this] { didFailWithError(); }),
      self_(std::make_shared<Corvane*>(this)) {
  // The platform may outlive the controller (and the controller the
  // platform): the callback finds out whether the controller still exists.
  std::weak_ptr<Corvane*> self = self_;
  services_.platform.hooks().whileToolRuns = [self](const std::string& tool, double seconds) {
    if (auto alive = self.lock()) (*alive)->toolIsRunning(tool, seconds);
  };
}

// The line check's download is cancelled and waited for as it is destroyed.
Corvane::~Corvane() = default;

// ---- start-up and rows ------------------------------------------------------

void Corvane::awakeFromNib() {
  services_.view.armButtons(kMainButtons, true);
  clearAll();
  URLOK_ = services_.platform.exists("/System/Library/Frameworks/WebKit.framework");
}

void Corvane::applicationDidFinishLaunching() {
  if (prvs_.title) services_.view.setTitle(*prvs_.title);
  // Without the provider's settings the checks still run, but there is
  // nothing to repair against: said once, at start.
  if (!prvs_.hasSettings()) AlertShow("providerMissingMsg");
}

void Corvane::clearAll() {
  for (Row row : kAllRows) services_.view.setRowImage(row, RowImage::Before);
  for (Row row : kAllRows) services_.view.setRowText(row, "");
  for (Row row : kAllRows) services_.view.setRowCode(row, "");
}

void Corvane::displayText(Row row, RowImage image, std::string_view text) { showRow(row, image, l(text)); }

void Corvane::showRow(Row row, RowImage image, const std::string& text) {
  if (image == RowImage::Check)
    beginToolWatch(row);
  else if (row == checkingRow_)
    checking_ = false;
  services_.view.setRowImage(row, image);
  services_.view.setRowText(row, text);
  services_.view.redraw();
}

void Corvane::setCode(Row row, ResultCode code) {
  verdicts_[row].code = resultCodeText(code);
  services_.view.setRowCode(row, resultCodeText(code));
}

// A row without a code has no verdict yet: its check is starting again.
void Corvane::clearCode(Row row) {
  verdicts_.erase(row);
  services_.view.setRowCode(row, "");
}

void Corvane::recordCause(Row row, RowVerdict cause) {
  RowVerdict& verdict = verdicts_[row];
  verdict.causeId = std::move(cause.causeId);
  verdict.causeKey = std::move(cause.causeKey);
  verdict.causeArgs = std::move(cause.causeArgs);
}

const RowVerdict& Corvane::verdict(Row row) const {
  static const RowVerdict none;
  auto found = verdicts_.find(row);
  return found == verdicts_.end() ? none : found->second;
}

const nlohmann::ordered_json& Corvane::facts(Row row) const {
  static const nlohmann::ordered_json none;
  auto found = facts_.find(row);
  return found == facts_.end() ? none : found->second;
}

void Corvane::pause() { services_.view.pause(services_.timings.pauseSeconds); }

void Corvane::AlertShow(std::string_view messageKey) {
  services_.view.showAlert(Alert{std::string(messageKey), l("title"), l(messageKey), l("OK")});
}

// ---- buttons ----------------------------------------------------------------

void Corvane::OnButton(Button button) {
  switch (button) {
    case Button::Start: runSequence(); break;
    case Button::LineCheck:
      lineCheck_.retire();
      clearCode(Row::Line);
      AddTrackingContrl(false);
      OnCheckURL();
      break;
    case Button::Help: services_.view.openHelp(); break;
    case Button::Quit: OnCancel(); break;
    case Button::SystemDetail: systemDetail(); break;
    case Button::TcpipDetail: tcpipDetail(Starter::User); break;
    case Button::NetworkDetail: networkDetail(Starter::User); break;
    case Button::MailDetail: mailDetail(Starter::User); break;
    default: break;
  }
}

void Corvane::AddTrackingContrl(bool enable) { services_.view.armButtons(kAllButtons, enable); }

// The window removes the help registration as it quits (help_file.h).
void Corvane::OnCancel() { services_.view.quit(); }

void Corvane::runSequence() {
  // A line check still running (after a repair from a detail button) ends
  // here: its late report must not touch the new sequence's rows or buttons.
  lineCheck_.retire();
  acceptedRepairs_ = 0;
  services_.platform.forgetUnansweredTools();
  services_.readers.readToolsAfresh();
  AddTrackingContrl(false);
  clearAll();
  for (Row row : {Row::System, Row::Hardware, Row::Network, Row::Tcpip, Row::Browser, Row::Mail})
    checkRow(row, Starter::User);
  OnCheckURL();
}

void Corvane::OnCheckNetwork() { checkRow(Row::Network, Starter::User); }
void Corvane::OnCheckTCPIP() { checkRow(Row::Tcpip, Starter::User); }
void Corvane::OnCheckBrowser() { checkRow(Row::Browser, Starter::User); }
void Corvane::OnCheckMail() { checkRow(Row::Mail, Starter::User); }

void Corvane::checkRow(Row row, Starter starter) {
  beginCheck(row);
  readRow(row);
  noteUnansweredTools(row);
  takeFinding(row, judgeRow(row), starter);
}

void Corvane::beginCheck(Row row) {
  displayText(row, RowImage::Check, "check");
  clearCode(row);
  pause();
}

void Corvane::readRow(Row row) {
  switch (row) {
    case Row::System:
      os_ = services_.readers.getOS();
      hdd_ = services_.readers.getHDD();
      systemProblem_ = services_.readers.systemVersionProblem();
      break;
    case Row::Hardware: hardwareProfile_ = services_.readers.getSystemProfile("SPHardwareDataType"); break;
    case Row::Network: {
      NetworkReading reading = services_.readers.getNetwork();
      networks_ = std::move(reading.ports);
      networkIDs_ = std::move(reading.serviceIDs);
      networkInUse_ = std::move(reading.inUse);
      storeProblem_ = std::move(reading.storeProblem);
      if (!networks_.isArray()) networks_ = Value(Value::Array{});
      // No port list, no location entry or a location without ports: no
      // port, no proxies. A port entry of one element has no proxy list; a
      // short list has no proxies set at the indexes it lacks.
      const Value& judged = judgedPortEntry();
      const PortEntry entry = judged.isAbsent() ? PortEntry{} : PortEntry::fromList(judged, proxyListHasAutomatic());
      port_ = entry.port;
      mac_ = entry.mac;
      proxy_ = judged.isAbsent() ? Value(Value::Array{}) : entry.proxyList;
      proxies_ = entry.proxies;
      IsProxyOK_ = !judged.isAbsent() && proxiesMatchProvider(proxies_, prvs_);
      break;
    }
    case Row::Tcpip: {
      TcpipReading reading = services_.readers.getTCPIP();
      tcpips_ = std::move(reading.records);
      tcpipIDs_ = std::move(reading.serviceIDs);
      tcpipInUse_ = std::move(reading.inUse);
      tcpipStoreProblem_ = std::move(reading.storeProblem);
      if (!tcpips_.isArray()) tcpips_ = Value(Value::Array{});
      break;
    }
    case Row::Browser: browsers_ = services_.readers.getBrowser(); break;
    case Row::Mail: mails_ = services_.readers.getMail(); break;
    case Row::Line: break;  // read by its download (OnCheckURL)
  }
}

RowFinding Corvane::judgeRow(Row row) {
  RowFinding finding;
  switch (row) {
    case Row::System: finding = judgeSystemRow(); break;
    case Row::Hardware: finding = {{RowImage::Ok}, hardwareRowText(hardwareProfile_, services_.strings)}; break;
    case Row::Network: finding = judgeNetworkRow(); break;
    case Row::Tcpip: finding = judgeTcpipRow(); break;
    case Row::Browser: finding = {{RowImage::Ok}, browserRowText(browsers_)}; break;
    case Row::Mail: finding = judgeMailRow(); break;
    case Row::Line: break;
  }
  finding.facts = rowFacts(row, *this, services_.platform);
  return finding;
}

void Corvane::takeFinding(Row row, const RowFinding& finding, Starter starter) {
  for (RowImage image : finding.images) displayText(row, image, finding.text);
  verdicts_[row] = finding.verdict;
  facts_[row] = finding.facts;
  if (!finding.verdict.code.empty()) services_.view.setRowCode(row, finding.verdict.code);
  if (finding.next == NextStep::None) return;
  // The repair is offered from inside the check; a fault it does not set
  // right is shown to whoever started the check.
  const Starter detailStarter = finding.next == NextStep::OfferRepair ? Starter::Check : starter;
  if (row == Row::Network) networkDetail(detailStarter);
  if (row == Row::Tcpip) tcpipDetail(detailStarter);
  if (row == Row::Mail) mailDetail(detailStarter);
}

RowFinding Corvane::judgeSystemRow() const {
  const std::string text = formatText("%@\n%@ : %@", {os_, l("hdd"), hdd_});
  if (systemProblem_.empty()) return {{RowImage::Ok}, text};
  // Without its version the system's files and tools cannot be chosen
  // with certainty: said, never shown as OK.
  return {{RowImage::SysErr}, text, causeVerdict("systemVersionUnreadable", {systemProblem_})};
}

// ---- network ----------------------------------------------------------------

bool Corvane::proxyListHasAutomatic() const { return osAtLeast(services_.platform, "10.3.2"); }

const Value& Corvane::judgedPortEntry() const {
  if (networks_.count() < 2) return Value::absent();  // no location entry at all
  const Value& current = networks_[0];
  size_t index = networks_.count() - 1;
  for (size_t i = 1; i < networks_.count(); ++i) {
    if (networks_[i][0] == current) {
      index = i;
      break;
    }
  }
  const Value& ports = networks_[index][1];
  const Value* judged = &ports[0];
  // The port of the service in use, when the service ids tell which it is.
  if (!networkInUse_.empty() && index - 1 < networkIDs_.size()) {
    const std::vector<std::string>& ids = networkIDs_[index - 1];
    for (size_t j = 0; j < ids.size() && j < ports.count(); ++j)
      if (ids[j] == networkInUse_) {
        judged = &ports[j];
        break;
      }
  }
  return judged->isArray() && judged->count() > 0 ? *judged : Value::absent();
}

const Value& Corvane::judgedTcpipRecord() const {
  if (tcpips_.count() == 0) return Value::absent();
  if (!tcpipInUse_.empty())
    for (size_t i = 0; i < tcpipIDs_.size() && i < tcpips_.count(); ++i)
      if (tcpipIDs_[i] == tcpipInUse_) return tcpips_[i];
  return tcpips_[0];
}

ResultCode Corvane::networkFaultCode() const {
  return IsProxyOK_ ? ResultCode::NoHardwareAddress : ResultCode::ProxiesDiffer;
}

RowFinding Corvane::judgeNetworkRow() {
  const Value& first = judgedPortEntry();
  RowFinding finding{{RowImage::Ok}, networkRowText(first, proxyListHasAutomatic(), services_.strings)};
  IsNetworkErr_ = first.isAbsent() || mac_.empty() || !IsProxyOK_;
  if (!IsNetworkErr_) return finding;
  finding.images = {RowImage::Err};
  // Without a port there is nothing to check and nothing to repair: the
  // detail action tells the user so, and the row shows no code.
  if (first.isAbsent() && !storeProblem_.empty())
    finding.verdict = causeVerdict("storeUnreadable", {storeProblem_});
  else if (first.isAbsent())
    finding.verdict = causeVerdict("noPort");
  else
    finding.verdict =
        withCode(networkFaultCode(), causeVerdict(IsProxyOK_ ? "noHardwareAddress" : "proxiesDiffer", {port_}));
  finding.next = NextStep::OfferRepair;
  return finding;
}

// ---- TCP/IP -----------------------------------------------------------------

RowFinding Corvane::judgeTcpipRow() {
  IsTcpipErr_ = false;
  IsIPv6Err_ = false;
  if (tcpips_.count() == 0)
    return {{RowImage::Err},
            l("noNetwork"),
            withCode(ResultCode::NoTcpipService, tcpipStoreProblem_.empty()
                                                     ? causeVerdict("noTcpipService")
                                                     : causeVerdict("storeUnreadable", {tcpipStoreProblem_}))};

  const TcpipRecord record = TcpipRecord::fromList(judgedTcpipRecord());
  const std::string& ip = record.address.address;
  const std::string& method = record.method;
  const std::string& server = record.dnsServerInUse;
  RowFinding finding{{RowImage::Ok}, tcpipRowText(record, services_.strings)};

  // A provider that prescribes no method leaves the method unjudged.
  bool methodOk = !prvs_.tcp.has_value() || method == *prvs_.tcp;
  bool ok = intValueOfText(ip) != 0 && intValueOfText(server) != 0 &&
            (isEmptyText(prvs_.routerip) || server == *prvs_.routerip) && methodOk;
  if (ok) return finding;
  if (methodOk) {
    finding.images = {RowImage::SysErr};
    RowVerdict cause = intValueOfText(ip) == 0 ? causeVerdict("noAddress", {record.address.interfaceName})
                       : intValueOfText(server) == 0
                           ? causeVerdict("noDnsServer")
                           : causeVerdict("dnsServerNotRouter", {server, prvs_.routerip.value_or("")});
    finding.verdict = withCode(ResultCode::AddressOrDnsFault, std::move(cause));
    finding.next = NextStep::ShowDetail;
    return finding;
  }
  finding.images = {RowImage::SysErr, RowImage::Err};
  if (*prvs_.tcp != kRepairedMethod) {
    // The repair sets DHCP and nothing else: a method it cannot set is a
    // fault for the user to put right, shown with the TCP/IP panel.
    finding.verdict = withCode(ResultCode::MethodDiffers, causeVerdict("methodNotRepairable", {method, *prvs_.tcp}));
    finding.next = NextStep::ShowDetail;
    return finding;
  }
  IsTcpipErr_ = true;
  finding.verdict = causeVerdict("methodDiffers", {method, *prvs_.tcp});
  // Without a network port the detail action offers nothing and the row shows no code.
  if (networks_.count() != 0) finding.verdict.code = resultCodeText(ResultCode::MethodDiffers);
  finding.next = NextStep::OfferRepair;
  return finding;
}

// ---- mail -------------------------------------------------------------------

RowFinding Corvane::judgeMailRow() const {
  const MailList mail = MailList::fromList(mails_);
  const std::string text = mailRowText(mail, services_.strings);
  if (!mail.installed || mail.accountCount != 0) return {{RowImage::Ok}, text};
  // Mail without an account.
  return {{RowImage::Err}, text, causeVerdict("noMailAccount"), NextStep::ShowDetail};
}

int Corvane::RunMailSetupApp() {
  return services_.platform.launchProgram(services_.bundle.resourcesFolder() +
                                          "/Plovis.app/Contents/MacOS/Plovis(Mail)");
}

// ---- line check -------------------------------------------------------------

void Corvane::OnCheckURL() {
  if (!URLOK_) {
    AlertShow("NoURLCheck");
    setCode(Row::Line, ResultCode::NoWebEngine);
    recordCause(Row::Line, causeVerdict("noWebEngine"));
    AddTrackingContrl(true);
    return;
  }
  lineCheck_.clearFailure();
  if (const CapturePlatform* recorded = capture(); recorded && !recorded->lineRecording()) {
    // Nothing tells how the customer's line did; this machine's line is not
    // theirs. The row is not run (check_report.cpp says why).
    displayText(Row::Line, RowImage::Before, "lineNotRecorded");
    clearCode(Row::Line);
    recordCause(Row::Line, causeVerdict("lineNotRecorded"));
    AddTrackingContrl(true);
    return;
  }
  beginCheck(Row::Line);
  startDownload();
}

void Corvane::startDownload() {
  DownloadRequest request;
  const CapturePlatform* recorded = capture();
  request.url = recorded && recorded->lineRecording() ? recorded->lineRecording()->url : prvs_.testurl.value_or("");
  request.timeoutSeconds = services_.timings.requestTimeout;
  request.totalSeconds = services_.timings.transferCap;
  request.reloadIgnoringCache = true;
  request.destinationFolder = services_.platform.temporaryFolder();
  // Before 10.3 only the download's own limits end the check.
  std::optional<double> timer;
  if (osAtLeast(services_.platform, "10.3")) timer = services_.timings.lineTimeout;
  lineCheck_.start(request, timer);
}

void Corvane::showLineVerdict(RowImage image, std::string_view key) {
  const CapturePlatform* recorded = capture();
  if (!recorded) return displayText(Row::Line, image, key);
  showRow(Row::Line, image,
          l(key) + " " + formatText(l("lineRecordedOn"), {recorded->manifest().host, recorded->manifest().time}));
}

void Corvane::downloadDidFinish() {
  facts_[Row::Line] = rowFacts(Row::Line, *this, services_.platform);
  showLineVerdict(RowImage::Ok, "ok");
  lineCheck_.end();
  AddTrackingContrl(true);
}

void Corvane::didFailWithError() {
  facts_[Row::Line] = rowFacts(Row::Line, *this, services_.platform);
  showLineVerdict(RowImage::SysErr, "syserr");
  setCode(Row::Line, ResultCode::LineCheckFailed);
  recordCause(Row::Line, lineFailureVerdict(lineCheck_.failure(), services_.strings));
  lineCheck_.end();
  AddTrackingContrl(true);
}

// ---- waiting for tools --------------------------------------------------------

void Corvane::beginToolWatch(Row row) {
  checkingRow_ = row;
  checking_ = true;
  waitedTool_.clear();
  services_.platform.takeUnansweredTools();
  services_.view.setRowUnanswered(row, {});
}

void Corvane::noteUnansweredTools(Row row) {
  std::vector<std::string> tools;
  for (const std::string& tool : services_.platform.takeUnansweredTools())
    if (std::find(tools.begin(), tools.end(), tool) == tools.end()) tools.push_back(tool);
  if (!tools.empty()) services_.view.setRowUnanswered(row, tools);
}

void Corvane::toolIsRunning(const std::string& tool, double seconds) {
  if (checking_ && seconds >= kNameWaitedToolAfter && waitedTool_ != tool) {
    waitedTool_ = tool;
    services_.view.setRowText(checkingRow_, formatText(l("waitingForTool"), {lastPathComponent(tool)}));
    services_.view.redraw();
  }
  services_.view.keepResponsive();
}

}  // namespace corvane
