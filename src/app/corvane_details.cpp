// The controller's detail actions, the repair offers they make and the
// repair an accepted offer runs, with the checks after it.

#include "app/corvane.h"
#include "app/hardware_panel_model.h"
#include "app/reader_records.h"
#include "app/row_texts.h"
#include "core/capture_manifest.h"
#include "core/text.h"
#include "repair/fix_kit.h"

namespace corvane {
namespace {

// Accepted repair offers for one user action at most (see acceptedRepairs_).
constexpr int kMaxAcceptedRepairs = 3;

}  // namespace

std::vector<VolumeRow> Corvane::hardwarePanelRows() const {
  return volumeRows(services_.platform, services_.readers.mountedLocalVolumePaths());
}

void Corvane::systemDetail() { services_.view.runHardwarePanel(hardwarePanelRows()); }

bool Corvane::offerRepair(Row row, std::string_view messageKey, OfferSettings settings) {
  if (!prvs_.hasSettings()) return false;  // no repair without the provider's settings
  RepairOffer offer;
  offer.row = row;
  offer.messageKey = std::string(messageKey);
  offer.message = l(messageKey);
  offer.settings = std::move(settings);
  offer.recommendedHeading = l("recommended");
  const RepairPlan plan = services_.readers.planRepair(prvs_);
  offer.location = plan.location;
  offer.turnedOff = plan.turnedOff;
  if (plan.alreadyMatches) {
    offer.planLines.push_back(l("repairAlreadyMatches"));
  } else if (!plan.location.empty()) {
    offer.planLines.push_back(formatText(l("repairSwitchesTo"), {plan.location}));
    for (const auto& name : plan.turnedOff) offer.planLines.push_back(formatText(l("repairTurnsOff"), {name}));
  }
  offer.fixKit = rootIsCapture();
  offer.acceptable = acceptedRepairs_ < kMaxAcceptedRepairs;
  const bool accepted = services_.view.runRepairPanel(offer) && offer.acceptable;
  if (accepted) ++acceptedRepairs_;
  return accepted;
}

void Corvane::tcpipDetail(Starter starter) {
  if (starter == Starter::User) acceptedRepairs_ = 0;
  bool checkedAgain = false;
  if (networks_.count() == 0) {
    AlertShow("networkNoMsg");
  } else if (IsTcpipErr_ || IsIPv6Err_) {
    bool v4 = IsTcpipErr_;
    std::string label = l(v4 ? "setNetwork" : "setNetworkIPv6");
    const TcpipRecord record = TcpipRecord::fromList(judgedTcpipRecord());
    std::string current = l(v4 ? record.method : record.ipv6Method);
    const std::string recommended = l(v4 ? "DHCP" : "Automatic");
    OfferSettings settings{{{label, current}}, {{label, recommended}}};
    // A check showed the code with its verdict; the button shows it again.
    if (starter == Starter::User) setCode(Row::Tcpip, ResultCode::MethodDiffers);
    // An offer that would change nothing the user can see is no offer.
    if (current != recommended && offerRepair(Row::Tcpip, v4 ? "DHCPErrMsg" : "IPv6ErrMsg", std::move(settings)))
      checkedAgain = repairAndCheckAgain(Button::TcpipDetail, starter);
  }
  // The rows checked after a repair say how it went; the panel is for the
  // user who asked for it.
  if (starter == Starter::User && !checkedAgain) services_.view.runTcpipPanel(tcpips_, networks_, panelServiceIDs());
}

void Corvane::networkDetail(Starter starter) {
  if (starter == Starter::User) acceptedRepairs_ = 0;
  bool checkedAgain = false;
  if (IsNetworkErr_) {
    bool answer = false;
    if (judgedPortEntry().isAbsent()) {
      // No port to repair: the user is told, nothing is offered.
      AlertShow("networkNoMsg");
    } else {
      if (starter == Starter::User) setCode(Row::Network, networkFaultCode());
      answer =
          IsProxyOK_
              ? offerRepair(
                    Row::Network, "networkErrMsg",
                    hardwareOfferSettings(PortEntry::fromList(judgedPortEntry(), false).port, prvs_, services_.strings))
              : offerRepair(Row::Network, "networkProxyErrMsg", proxyOfferSettings(proxies_, prvs_, services_.strings));
    }
    if (answer) checkedAgain = repairAndCheckAgain(Button::NetworkDetail, starter);
  }
  if (starter == Starter::User && !checkedAgain) services_.view.runNetworkPanel(networks_, proxyListHasAutomatic());
}

Value Corvane::mailAccounts() const {
  const Value& accounts = mails_[mails_.count() - 1];
  return accounts.isArray() ? accounts : Value(Value::Array{});
}

void Corvane::mailDetail(Starter starter) {
  // Inside an action a check started no panel opens: the code tells instead.
  if (starter == Starter::Check) return setCode(Row::Mail, ResultCode::NoMailAccount);
  services_.view.runMailPanel(mailAccounts());
}

bool Corvane::rootIsCapture() const { return readCaptureManifest(services_.platform).has_value(); }

void Corvane::makeFixKit() {
  const std::string folder = services_.view.chooseKitFolder();
  if (folder.empty()) return;
  const Result<FixKit> kit = writeFixKit(services_.platform, prvs_, folder);
  const char* key = !kit ? "fixKitNotWritten" : kit->alreadyMatches ? "fixKitNotNeeded" : "fixKitWritten";
  services_.view.showAlert(Alert{key, l("title"), formatText(l(key), {kit ? folder : kit.error().sentence}), l("OK")});
}

void Corvane::repairNetwork(Button detail) { repairAndCheckAgain(detail, Starter::User); }

bool Corvane::repairAndCheckAgain(Button detail, Starter starter) {
  const bool userStarted = starter == Starter::User;
  // A capture is the customer's Mac as it was: it gets a kit to install
  // there; nothing is changed here and no row is checked again.
  if (rootIsCapture()) {
    makeFixKit();
    return false;
  }
  // A user-started repair checks the line again at its end; a line check
  // still running from before must not end in the middle of the repair.
  if (userStarted) lineCheck_.retire();
  AddTrackingContrl(false);
  services_.view.redraw();
  services_.view.showWaitPanel(true);
  pause();
  const AppliedRepair repair = services_.readers.OnRepair(prvs_);
  const bool ok = repair.applied;
  services_.view.repairFinished(detail, ok, repair.warning);
  // The repair stands; the user hears what did not follow it.
  if (ok && !repair.warning.empty())
    services_.view.showAlert(
        Alert{"repairWarning", l("title"), formatText(l("repairWarning"), {repair.warning}), l("OK")});
  if (!ok) {
    services_.view.showWaitPanel(false);
    if (userStarted) AddTrackingContrl(true);
    return false;
  }
  for (Row row : {Row::Network, Row::Tcpip}) {
    services_.view.setRowImage(row, RowImage::Before);
    services_.view.setRowText(row, "");
    services_.view.setRowCode(row, "");
  }
  if (userStarted) {
    services_.view.setRowImage(Row::Line, RowImage::Before);
    services_.view.setRowText(Row::Line, "");
    services_.view.setRowCode(Row::Line, "");
  }
  services_.view.showWaitPanel(false);
  // The repaired system is read anew: its tools answer afresh.
  services_.readers.readToolsAfresh();
  // The re-checks belong to the action that made the repair; one that finds
  // the fault again offers the repair again, nested.
  checkRow(Row::Network, starter);
  if (detail == Button::TcpipDetail) checkRow(Row::Tcpip, starter);
  if (userStarted) {
    if (detail == Button::NetworkDetail) checkRow(Row::Tcpip, starter);
    OnCheckURL();
    AddTrackingContrl(true);
  }
  return true;
}

}  // namespace corvane
