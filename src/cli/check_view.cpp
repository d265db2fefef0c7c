/*
 * Gives the command line its view of the controller on top of RecordingView. Each override first
 * lets the recording base keep what is shown, then prints a text form when an output stream is
 * set. Row labels, statuses and field labels are padded to the widest localized text, so the
 * columns line up on the terminal. The repair answer comes from the base, which calls askRepair
 * when told to ask. The panels are printed from the same panel JSON functions the report uses,
 * with fields as the window shows them.
 */
#include "cli/check_view.h"

#include <iostream>
#include <sstream>

#include "app/mail_panel_model.h"
#include "app/network_panel_model.h"
#include "app/repair_panel_model.h"
#include "app/tcpip_panel_model.h"
#include "core/display_width.h"
#include "core/os_version.h"

namespace corvane::cli {
namespace {

using Json = nlohmann::ordered_json;

// Row labels for the terminal, localized and padded to one screen width.
std::string rowLabel(Row row, const LocalizedStrings& strings) {
  // The width is recomputed on each call over every row, so every label is padded to the widest
  // localized row name.
  size_t width = 0;
  for (Row any : kAllRows) width = std::max(width, displayWidth(strings.text("row." + std::string(rowName(any)))));
  return padToWidth(strings.text("row." + std::string(rowName(row))), width);
}

// A row's status in brackets, localized and padded to one screen width.
std::string statusLabel(const std::string& image, const LocalizedStrings& strings) {
  size_t width = 0;
  for (const char* any : {"before", "check", "ok", "err", "syserr"})
    width = std::max(width, displayWidth(strings.text(std::string("status.") + any)));
  // Two columns are added for the brackets: with the widest status 6 columns wide, "[ok]" is
  // padded to 8.
  return padToWidth("[" + strings.text("status." + image) + "]", width + 2);
}

// A value from the system, control characters shown escaped; continuation
// lines of a multi-line text line up under its first line.
std::string indented(const std::string& text, size_t width) {
  std::string out;
  // Controls are escaped first, and then spaces are added after each newline left in the escaped
  // text, so the following lines start under the first one.
  for (char c : escapeControls(text)) {
    out += c;
    if (c == '\n') out += std::string(width, ' ');
  }
  return out;
}

bool readYes(std::istream& in) {
  std::string answer;
  // End of input or a read failure answers no, and so does an empty line; only an answer starting
  // with y or Y is yes.
  if (!std::getline(in, answer)) return false;
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// "label : value" lines of every field of a panel as the window shows it
// (its placeholder where nothing was found), labels localized by field name;
// skip names the heading's own field. The labels are padded to one screen
// width, so that the values line up.
void printFields(std::ostream& out, const Json& fields, const LocalizedStrings& strings, const std::string& indent,
                 const std::string& skip) {
  size_t width = 0;
  for (const auto& [key, value] : fields.items())
    if (value.is_string() && key != skip) width = std::max(width, displayWidth(strings.text(key)));
  for (const auto& [key, value] : fields.items()) {
    if (!value.is_string() || key == skip) continue;
    // The three extra columns are " : " after the label: with an indent of 4 and labels 10 wide,
    // the following lines start at column 17.
    const std::string shown = indented(value.get<std::string>(), indent.size() + width + 3);
    // An empty value prints "label :" with no space after it.
    out << indent << padToWidth(strings.text(key), width) << " :" << (shown.empty() ? "" : " " + shown) << '\n';
  }
}

}  // namespace

CheckView::CheckView(Platform& platform, const LocalizedStrings& strings, CheckViewOptions options)
    : RecordingView(platform, options.repair), strings_(strings), out_(options.out), in_(options.in) {}

void CheckView::print(const std::string& text) {
  // A null output prints nothing; flushing shows each line as soon as it is printed.
  if (out_) *out_ << text << std::flush;
}

void CheckView::setRowCode(Row row, std::string_view code) {
  RecordingView::setRowCode(row, code);
  // An empty code prints nothing.
  if (!code.empty())
    print(rowLabel(row, strings_) + " " + strings_.text("reportCode") + " " + std::string(code) + "\n");
}

void CheckView::setRowUnanswered(Row row, const std::vector<std::string>& tools) {
  RecordingView::setRowUnanswered(row, tools);
  if (!tools.empty()) print(rowLabel(row, strings_) + " " + escapeControls(unansweredSentence(tools, strings_)) + "\n");
}

void CheckView::redraw() {
  // Only the row the base reports as changed is printed; when none changed, the redraw prints
  // nothing.
  std::optional<Row> shown = changedRow();
  RecordingView::redraw();
  if (!shown) return;
  const ReportRow& state = row(*shown);
  std::string prefix = rowLabel(*shown, strings_) + " " + statusLabel(state.image, strings_) + " ";
  // Lines after the first of the row text start under the text, past the label and status.
  print(prefix + indented(state.text, displayWidth(prefix)) + "\n");
}

void CheckView::showAlert(const Alert& alert) {
  RecordingView::showAlert(alert);
  print("\n" + escapeControls(alert.title) + ": " + escapeControls(alert.message) + "\n\n");
}

bool CheckView::runRepairPanel(const RepairOffer& offer) {
  std::ostringstream table;
  table << '\n' << escapeControls(offer.message) << '\n';
  size_t width = 0;
  // The offer is printed before the answer is decided, because asking happens inside the base's
  // runRepairPanel.
  auto rows = repairPanelRows(offerTable(offer));
  for (const auto& row : rows) width = std::max(width, displayWidth(escapeControls(row.name, false)));
  for (const auto& row : rows)
    table << "    " << padToWidth(escapeControls(row.name, false), width + 1) << escapeControls(row.result, false)
          << '\n';
  for (const auto& line : offer.planLines) table << escapeControls(line, false) << '\n';
  print(table.str());

  bool answer = RecordingView::runRepairPanel(offer);
  // An answer given by --repair is printed after the question, so the output reads the same as
  // when the question was asked.
  if (repairAnswer() != RepairAnswer::Ask) print(strings_.text("repairQuestion") + " " + (answer ? "y" : "n") + "\n");
  print("\n");
  return answer;
}

bool CheckView::askRepair(const RepairOffer&) {
  print(strings_.text("repairQuestion") + " [y/N] ");
  // With no input stream the question is still printed and the answer is no.
  return in_ != nullptr && readYes(*in_);
}

void CheckView::runHardwarePanel(const std::vector<VolumeRow>& volumes) {
  RecordingView::runHardwarePanel(volumes);
  std::ostringstream out;
  out << '\n' << strings_.text("hardwarePanel") << '\n';
  size_t width = 0;
  for (const auto& volume : volumes) width = std::max(width, displayWidth(escapeControls(volume.volume, false)));
  for (const auto& volume : volumes)
    out << "  " << padToWidth(escapeControls(volume.volume, false), width) << "  " << strings_.text("free") << ": "
        << volume.free << "  " << strings_.text("all") << ": " << volume.all << '\n';
  print(out.str() + "\n");
}

void CheckView::runNetworkPanel(const Value& networks, bool hasAutomatic) {
  RecordingView::runNetworkPanel(networks, hasAutomatic);
  // Without an output stream the panel JSON is not built at all; the recording above has already
  // been made.
  if (!out_) return;
  Json panel = networkPanelJson(networks, strings_, hasAutomatic, PanelFields::AsShown);
  std::ostringstream out;
  out << '\n' << strings_.text("networkPanel") << '\n';
  for (const auto& location : panel["locations"]) {
    out << "  " << strings_.text("location") << ": " << escapeControls(location["name"].get<std::string>(), false)
        << '\n';
    for (const auto& port : location["ports"]) {
      out << "    " << strings_.text("port") << ": " << escapeControls(port["name"].get<std::string>(), false) << '\n';
      // The port's name is the heading, so it is skipped among the fields.
      printFields(out, port, strings_, "      ", "name");
    }
  }
  print(out.str() + "\n");
}

void CheckView::runTcpipPanel(const Value& tcpips, const Value& networks, const PanelServiceIDs& ids) {
  RecordingView::runTcpipPanel(tcpips, networks, ids);
  if (!out_) return;
  Json panel = tcpipPanelJson(tcpips, networks, strings_, PanelFields::AsShown, ids);
  std::ostringstream out;
  out << '\n' << strings_.text("tcpipPanel") << '\n';
  for (const auto& port : panel["ports"]) {
    out << "  " << strings_.text("port") << ": " << escapeControls(port["name"].get<std::string>(), false) << '\n';
    printFields(out, port, strings_, "    ", "name");
  }
  print(out.str() + "\n");
}

void CheckView::runMailPanel(const Value& accounts) {
  RecordingView::runMailPanel(accounts);
  if (!out_) return;
  Json panel = mailPanelJson(accounts, strings_, PanelFields::AsShown);
  std::ostringstream out;
  out << '\n' << strings_.text("mailPanel") << '\n';
  // An empty account list prints the "noAccount" line instead.
  if (panel["accounts"].empty()) out << "  " << strings_.text("noAccount") << '\n';
  for (const auto& account : panel["accounts"]) {
    out << "  " << strings_.text("account") << ": " << escapeControls(account["account"].get<std::string>(), false)
        << '\n';
    printFields(out, account, strings_, "    ", "account");
  }
  print(out.str() + "\n");
}

void CheckView::repairFinished(Button detail, bool ok, const std::string& warning) {
  RecordingView::repairFinished(detail, ok, warning);
  print((ok ? strings_.text("repairOk") : strings_.text("repairFailed")) + "\n\n");
}

std::string CheckView::chooseKitFolder() {
  // Only prints how a kit is made on the command line; the answer is whatever the base returns.
  print(strings_.text("fixKitByCommand") + "\n\n");
  return RecordingView::chooseKitFolder();
}

void CheckView::printSummary(std::ostream& out) const {
  out << "\n== " << escapeControls(title()) << "\n";
  for (Row row : kAllRows) {
    const ReportRow& state = rows().at(row);
    // A row with no code gets five spaces in its place.
    std::string code = state.code.empty() ? "     " : state.code;
    std::string prefix = rowLabel(row, strings_) + " " + statusLabel(state.image, strings_) + " " + code + "  ";
    out << prefix << indented(state.text, displayWidth(prefix)) << '\n';
  }
}

}  // namespace corvane::cli
