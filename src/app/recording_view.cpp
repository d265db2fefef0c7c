/*
 * Records what the controller shows as JSON events and per-row state instead of drawing a window,
 * for the command line and tests. Row texts become row events only at redraw. Repair offers are
 * answered from a fixed RepairAnswer or by asking. rowsJson and anyFault sum up the rows at the
 * end.
 */
#include "app/recording_view.h"

#include "app/repair_panel_model.h"

namespace corvane {
namespace {

using Json = nlohmann::ordered_json;

Json panelEvent(const char* panel) { return Json{{"event", "panel"}, {"panel", panel}}; }

}  // namespace

// Every row gets an entry up front, so rowsJson can look up each one with at().
RecordingView::RecordingView(Platform& platform, RepairAnswer answer) : platform_(platform), answer_(answer) {
  for (Row row : kAllRows) rows_[row] = ReportRow{};
}

void RecordingView::setRowImage(Row row, RowImage image) { rows_[row].image = rowImageName(image); }

// Only a text change marks the row for the next redraw; image and code changes alone produce no
// row event.
void RecordingView::setRowText(Row row, std::string_view text) {
  rows_[row].text = text;
  changed_ = row;
}

void RecordingView::setRowCode(Row row, std::string_view code) { rows_[row].code = code; }

void RecordingView::setRowUnanswered(Row row, const std::vector<std::string>& tools) {
  rows_[row].unanswered = tools;
  // An empty list clears the row's tools without an event.
  if (!tools.empty())
    events_.push_back(Json{{"event", "cause"}, {"row", rowName(row)}, {"cause", unansweredFact(tools)}});
}

// Emits one event for the last row whose text changed since the previous redraw: for example,
// setRowText on Network and then on Tcpip gives only a Tcpip event.
void RecordingView::redraw() {
  if (!changed_) return;
  const ReportRow& state = rows_[*changed_];
  events_.push_back(Json{{"event", "row"}, {"row", rowName(*changed_)}, {"image", state.image}, {"text", state.text}});
  changed_.reset();
}

void RecordingView::showAlert(const Alert& alert) {
  events_.push_back(Json{{"event", "alert"}, {"message", alert.messageKey}});
}

bool RecordingView::runRepairPanel(const RepairOffer& offer) {
  // An offer the controller no longer accepts is answered no, so that an
  // answer of yes cannot loop on a fault the repair does not cure.
  bool answer = false;
  if (offer.acceptable) {
    switch (answer_) {
      case RepairAnswer::Yes: answer = true; break;
      case RepairAnswer::No: answer = false; break;
      case RepairAnswer::Ask: answer = askRepair(offer); break;
    }
  }

  // The event keeps the panel's rows as pairs, as scripts read them; the
  // report's "offers" give them named fields.
  offers_.push_back(ReportOffer{offer, rows_[offer.row].code, answer});
  Json pairs = Json::array();
  for (const auto& [name, result] : offerTable(offer)) pairs.push_back(Json::array({name, result}));
  Json event{{"event", "offer"},
             {"message", offer.messageKey},
             {"code", rows_[offer.row].code},
             {"pairs", pairs},
             {"plan", Json{{"location", offer.location}, {"turnedOff", offer.turnedOff}}},
             {"answer", answer ? 1 : 0}};
  // fixKit appears in the event only when it is true.
  if (offer.fixKit) event["fixKit"] = true;
  events_.push_back(std::move(event));
  return answer;
}

void RecordingView::runHardwarePanel(const std::vector<VolumeRow>&) { events_.push_back(panelEvent("hardware")); }

void RecordingView::runNetworkPanel(const Value&, bool) { events_.push_back(panelEvent("network")); }

void RecordingView::runTcpipPanel(const Value&, const Value&, const PanelServiceIDs&) {
  events_.push_back(panelEvent("tcpip"));
}

void RecordingView::runMailPanel(const Value&) { events_.push_back(panelEvent("mail")); }

// Only the enabled flag is recorded, not which buttons.
void RecordingView::armButtons(const std::vector<Button>&, bool enabled) {
  events_.push_back(Json{{"event", "arm"}, {"enabled", enabled}});
}

void RecordingView::pause(double seconds) { platform_.pause(seconds); }

void RecordingView::repairFinished(Button detail, bool ok, const std::string& warning) {
  // The tag is the button's integer value: 6 for the TCP/IP detail and 7 for the network detail.
  Json event{{"event", "repair"}, {"tag", static_cast<int>(detail)}, {"ok", ok}};
  if (!warning.empty()) event["warning"] = warning;
  events_.push_back(std::move(event));
}

// kitFolder_ stands for the user's choice; an empty one is a declined choice, so the controller
// writes no kit.
std::string RecordingView::chooseKitFolder() {
  events_.push_back(Json{{"event", "kitFolder"}, {"folder", kitFolder_}});
  return kitFolder_;
}

Json RecordingView::rowsJson() const {
  Json rows = Json::object();
  for (Row row : kAllRows) {
    const ReportRow& state = rows_.at(row);
    Json fields{{"image", state.image}, {"text", state.text}, {"code", state.code}};
    if (!state.unanswered.empty()) fields["unanswered"] = unansweredFact(state.unanswered);
    rows[std::string(rowName(row))] = std::move(fields);
  }
  return rows;
}

// A row counts as a fault when its image is err or syserr, or when it carries any result code.
bool RecordingView::anyFault() const {
  for (const auto& [row, state] : rows_)
    if (state.image == "err" || state.image == "syserr" || !state.code.empty()) return true;
  return false;
}

}  // namespace corvane
