#pragma once
// The controller: owns the provider settings, runs the check sequence row by
// row, keeps what the readers returned for the detail panels and the repair
// offers, and drives the line check. It talks to its window only through
// CorvaneView, and everything it does runs on the thread of its RunLoop.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/check_readers.h"
#include "app/corvane_view.h"
#include "app/line_check.h"
#include "app/reader_records.h"
#include "app/result_codes.h"
#include "app/row_finding.h"
#include "app/row_verdict.h"
#include "core/bundle.h"
#include "core/capture_platform.h"
#include "core/http_download.h"
#include "core/localized_strings.h"
#include "core/platform.h"
#include "core/plist_value.h"
#include "provider/provider_datas.h"

namespace corvane {

// Who started an action. The user starts the sequence, the line check and
// the detail actions by their buttons, and the repairs accepted there. A
// check that finds a fault it can offer to repair enters its row's detail
// action itself: that action shows no panel, and the repair it makes, with
// its re-checks, leaves the line check and the buttons to the sequence
// around it.
enum class Starter { User, Check };

// The fixed waits of the sequence and the line check; tests shorten them.
struct CorvaneTimings {
  double pauseSeconds = 1.0;     // after a row is set to "check"
  double requestTimeout = 10.0;  // the test download's own limit: no byte for so long
  double lineTimeout = 11.0;     // the line check's one-shot timer (OS 10.3 and later)
  double transferCap = 60.0;     // the whole download at most (what ends it before 10.3)
};

struct CorvaneServices {
  CorvaneView& view;
  RunLoop& runLoop;
  Platform& platform;
  CheckReaders& readers;
  HttpDownloader& downloader;
  const LocalizedStrings& strings;
  Bundle bundle;
  CorvaneTimings timings = {};
};

class Corvane {
 public:
  Corvane(CorvaneServices services, ProviderDatas prvs);
  ~Corvane();
  Corvane(const Corvane&) = delete;
  Corvane& operator=(const Corvane&) = delete;

  // Start-up: the layout is loaded (rows cleared, main buttons armed, web
  // engine looked for), then launching has finished (window title).
  void awakeFromNib();
  void applicationDidFinishLaunching();

  // A button released over itself (a tag that names no button does nothing).
  void OnButton(Button button);
  void AddTrackingContrl(bool enable);
  void OnCancel();

  void clearAll();
  void displayText(Row row, RowImage image, std::string_view text);
  void AlertShow(std::string_view messageKey);

  // A row's check as the user's own; the sequence checks each row alike.
  void OnCheckNetwork();
  void OnCheckTCPIP();
  void OnCheckBrowser();
  void OnCheckMail();
  // Runs the bundle's mail set-up program and returns its exit status
  // (-1 when it cannot be started).
  int RunMailSetupApp();

  // The line check and its download's reports.
  void OnCheckURL();
  void downloadDidFinish();
  void didFailWithError();
  bool lineCheckRunning() const { return lineCheck_.running(); }
  const LineFailure& lineFailure() const { return lineCheck_.failure(); }
  // The capture the controller reads (its line is the recorded one); nullptr
  // for a system folder.
  const CapturePlatform* capture() const { return asCapture(services_.platform); }

  // The repair run after an accepted offer, made by the TCP/IP or the network
  // detail action, as the user's own.
  void repairNetwork(Button detail);

  // The controller's fields, for front ends and tests.
  const ProviderDatas& prvs() const { return prvs_; }
  const Value& networks() const { return networks_; }
  // What the system, hardware and browser rows read (empty before they ran).
  const std::string& os() const { return os_; }
  const std::string& hdd() const { return hdd_; }
  const Value& hardwareProfile() const { return hardwareProfile_; }
  const Value& browsers() const { return browsers_; }
  const Value& tcpips() const { return tcpips_; }
  // The service ids of the kept lists (see NetworkReading, TcpipReading) and
  // the service in use each check found ("" when the tools showed none).
  const std::vector<std::vector<std::string>>& networkServiceIDs() const { return networkIDs_; }
  const std::vector<std::string>& tcpipServiceIDs() const { return tcpipIDs_; }
  // The ids that pair the TCP/IP panel's ports with their records.
  PanelServiceIDs panelServiceIDs() const { return {tcpipIDs_, networkIDs_}; }
  const std::string& networkServiceInUse() const { return networkInUse_; }
  const std::string& tcpipServiceInUse() const { return tcpipInUse_; }
  // The port entry the network check judges: the current location's port of
  // the service in use, else its first port; absent when there is none.
  const Value& judgedPortEntry() const;
  // The TCP/IP record the TCP/IP check judges: that of the service in use,
  // else the first; absent when the list is empty.
  const Value& judgedTcpipRecord() const;
  const Value& mails() const { return mails_; }
  // The mail list's accounts (its last element), an empty list when it has none.
  Value mailAccounts() const;
  // The proxy lists carry the automatic proxy after the seven protocols
  // (10.3.2 and later): the lists' full length and the panels' fields.
  bool proxyListHasAutomatic() const;
  const Value& proxy() const { return proxy_; }
  const std::string& port() const { return port_; }
  const std::string& mac() const { return mac_; }
  bool IsNetworkErr() const { return IsNetworkErr_; }
  bool IsTcpipErr() const { return IsTcpipErr_; }
  bool IsIPv6Err() const { return IsIPv6Err_; }
  bool IsProxyOK() const { return IsProxyOK_; }
  bool URLOK() const { return URLOK_; }

  // The verdict each row's check recorded as it judged (an empty one for a
  // row without a fault or not yet checked).
  const RowVerdict& verdict(Row row) const;
  // The facts of the row's last verdict (null before its first).
  const nlohmann::ordered_json& facts(Row row) const;

  // The hardware panel's rows for the mounted volumes.
  std::vector<VolumeRow> hardwarePanelRows() const;

 private:
  std::string l(std::string_view key) const { return services_.strings.text(key); }
  void setCode(Row row, ResultCode code);
  void clearCode(Row row);
  // Records why the row shows a fault (its code stays as set).
  void recordCause(Row row, RowVerdict cause);
  void pause();

  void runSequence();
  // A row's check, one of the system, hardware, network, TCP/IP, browser and
  // mail rows: the row says it is checking, the system is read (the readings
  // are kept for the panels and the report), and the finding is acted on.
  void checkRow(Row row, Starter starter);
  void beginCheck(Row row);
  void readRow(Row row);
  // What the kept readings of the row show; the network and TCP/IP judges
  // also keep whether their detail action has a repair to offer.
  RowFinding judgeRow(Row row);
  RowFinding judgeSystemRow() const;
  RowFinding judgeNetworkRow();
  // The network row's code for a port with a fault.
  ResultCode networkFaultCode() const;
  RowFinding judgeTcpipRow();
  RowFinding judgeMailRow() const;
  // Shows the row, records its verdict and takes the step a fault asks for.
  void takeFinding(Row row, const RowFinding& finding, Starter starter);

  void systemDetail();
  void tcpipDetail(Starter starter);
  void networkDetail(Starter starter);
  void mailDetail(Starter starter);
  bool offerRepair(Row row, std::string_view messageKey, OfferSettings settings);

  void startDownload();
  // The line row's verdict; for a capture it says the line was recorded on
  // the customer's Mac and when.
  void showLineVerdict(RowImage image, std::string_view key);
  void showRow(Row row, RowImage image, const std::string& text);

  // The root is a customer's capture: repaired through a fix kit, never in place.
  bool rootIsCapture() const;
  // Repairs after the offer of the detail action, then checks the rows the
  // repair touched again; true when it did (neither failed nor made a kit).
  bool repairAndCheckAgain(Button detail, Starter starter);
  // Writes the capture's fix kit into the folder the view chooses and says
  // where, or why not; a declined choice writes nothing.
  void makeFixKit();

  // A row's check begins: tools that did not answer before are not its own.
  void beginToolWatch(Row row);
  // Tells the view which tools did not answer during the row's check.
  void noteUnansweredTools(Row row);
  // Called while a tool runs: names it in the row after a few seconds and
  // keeps the window responsive.
  void toolIsRunning(const std::string& tool, double seconds);

  CorvaneServices services_;
  ProviderDatas prvs_;

  std::string os_;
  std::string hdd_;
  Value hardwareProfile_;
  Value browsers_;
  Value networks_;
  Value tcpips_;
  std::vector<std::vector<std::string>> networkIDs_;
  std::vector<std::string> tcpipIDs_;
  std::string networkInUse_;
  std::string storeProblem_;  // why the network check could not read the store
  std::string tcpipInUse_;
  std::string tcpipStoreProblem_;  // why the TCP/IP check could not read the store
  std::string systemProblem_;      // why the system's version could not be read
  Value mails_;
  Value proxy_;
  ProxyList proxies_;  // proxy_ under names
  std::map<Row, RowVerdict> verdicts_;
  std::map<Row, nlohmann::ordered_json> facts_;
  std::string port_;
  std::string mac_;
  bool IsNetworkErr_ = false;
  bool IsTcpipErr_ = false;
  bool IsIPv6Err_ = false;
  bool IsProxyOK_ = false;
  bool URLOK_ = false;
  // A repair that does not cure the fault is offered again from its own
  // re-check, nested; at most kMaxAcceptedRepairs offers per user action may
  // be accepted (reset when the user starts a sequence or a detail action),
  // so that nesting ends even when every offer is accepted.
  int acceptedRepairs_ = 0;
  // The row whose check is running, for the name of a tool it waits for.
  Row checkingRow_ = Row::System;
  bool checking_ = false;
  // The tool the row names as the one it waits for.
  std::string waitedTool_;

  // A capture's line is answered from its recording, never downloaded.
  std::unique_ptr<HttpDownloader> recordedLine_;
  LineCheck lineCheck_;
  // Posted download reports check it, so that none reaches a destroyed controller.
  std::shared_ptr<Corvane*> self_;
};

}  // namespace corvane
