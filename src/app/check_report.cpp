/*
 * Builds the check report: the row states, verdicts and facts held by the controller, plus the
 * repair offers, become one ordered JSON document, which can then be rendered as HTML or as plain
 * text. checkReport is the entry point. It calls reportRows, which joins rowStatus, rowCause and
 * the controller's facts into one entry per row in kAllRows, and it passes each offer through
 * offerJson. The detail-panel functions drive the panel models by selecting each place, port or
 * account in turn and then reading the fields, so a select must always come before the read.
 * reportHtml and reportText read only the finished JSON and the localized strings, never the
 * controller.
 */
#include "app/check_report.h"

#include <sstream>

#include "app/corvane.h"
#include "app/mail_panel_model.h"
#include "app/named_json.h"
#include "app/network_panel_model.h"
#include "app/reader_records.h"
#include "app/result_codes.h"
#include "app/row_texts.h"
#include "app/tcpip_panel_model.h"
#include "core/os_version.h"
#include "core/text.h"

namespace corvane {
namespace {

using Json = nlohmann::ordered_json;

// The text that rows and panels show for a missing value. The report replaces it with the
// localized "not found" text, or with null where it stands alone.
constexpr std::string_view kPlaceholder = "----------";

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // The next search starts after the inserted text (at + to.size()), so a replacement that itself
  // contains `from` is never scanned again. For example, replacing "--" with "-- x" in "a--b" ends
  // after one step.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A panel's display field: for the report its placeholder and the empty text
// are null.
Json fieldValue(const std::string& text, PanelFields form) {
  // AsShown keeps the panel's text verbatim. Any other form goes through textOrNull, so that the
  // placeholder and the empty text become null.
  return form == PanelFields::AsShown ? Json(text) : textOrNull(text);
}

}  // namespace

std::string rowStatus(const ReportRow& row) {
  // Only these three image names count as a check that ran. Any other image, including the empty
  // one of a row never reached, reports as "notRun".
  if (row.image == "ok" || row.image == "err" || row.image == "syserr") return row.image;
  return "notRun";
}

std::string reportRowText(const std::string& text, const std::string& notFound) {
  return replaceAll(text, kPlaceholder, notFound);
}

// Takes the events by value and returns the rewritten copy. Only events whose "event" is "row" and
// whose "text" is a string are touched; every other event passes through unchanged.
Json reportEvents(Json events, const std::string& notFound) {
  for (Json& event : events)
    if (event.value("event", "") == "row" && event.contains("text") && event["text"].is_string())
      event["text"] = reportRowText(event["text"].get<std::string>(), notFound);
  return events;
}

RowCause rowCause(Row row, const ReportRow& state, const Corvane& controller, const LocalizedStrings& strings) {
  const RowVerdict& verdict = controller.verdict(row);
  // The verdict carries no cause. Rows that passed or never ran then get an empty cause, which
  // reportRows turns into null "cause" and "message" fields. Faulted rows get the generic
  // "unknown" cause instead.
  if (!verdict.hasCause()) {
    // A fault whose check recorded no cause (none does today).
    const std::string status = rowStatus(state);
    if (status == "ok" || status == "notRun") return {};
    return {"unknown", strings.text("cause.unknown")};
  }
  RowCause cause{verdict.causeId, verdict.sentence(strings)};
  // A capture's line was checked on the customer's Mac, at the capture.
  const CapturePlatform* capture = controller.capture();
  // The note applies only to the Line row of a capture whose verdict code is LineCheckFailed. It
  // appends a sentence that names the capture from its manifest.
  if (row == Row::Line && capture && verdict.code == resultCodeText(ResultCode::LineCheckFailed))
    cause.sentence += " " + formatText(strings.text("cause.recordedOnTheMac"), {captureName(capture->manifest())});
  return cause;
}

// The English facts of one row, read from the readings the controller holds. The result is an
// object, or null for empty browser or mail lists.
Json rowFacts(Row row, const Corvane& controller, const Platform& platform) {
  // Computed once, but used only by the Network case, where it selects the proxy list's layout.
  bool newer = controller.proxyListHasAutomatic();
  switch (row) {
    case Row::System:
      return Json{{"os", textOrNull(controller.os())},
                  {"osVersion", textOrNull(platform.productVersion())},
                  {"disk", textOrNull(controller.hdd())}};
    case Row::Hardware: {
      const Value& items = controller.hardwareProfile()[0];
      return Json{{"model", textOrNull(items["machine_model"])},
                  {"modelName", textOrNull(items["machine_name"])},
                  // Facts are in English: the "C" strings name the cores by their key.
                  {"cpu", textOrNull(processorText(controller.hardwareProfile(), LocalizedStrings()))},
                  {"clock", textOrNull(items["current_processor_speed"])},
                  {"memory", textOrNull(items["physical_memory"])}};
    }
    case Row::Network: {
      const Value& networks = controller.networks();
      return Json{{"location", textOrNull(networks[0])},
                  {"port", textOrNull(controller.port())},
                  {"mac", textOrNull(controller.mac())},
                  {"proxies", proxyListJson(controller.proxy(), newer)},
                  {"proxiesAsPrescribed", controller.IsProxyOK()}};
    }
    case Row::Tcpip: {
      const Value& tcpips = controller.tcpips();
      const ProviderDatas& prvs = controller.prvs();
      // Without a TCP/IP list there is no judged record, so the facts start from an empty object.
      // The prescribed method and DNS server are still added either way.
      Json facts = tcpips.count() > 0 ? tcpipRecordJson(controller.judgedTcpipRecord()) : Json::object();
      // Null when the provider settings prescribe no value.
      facts["prescribedMethod"] = prvs.tcp ? textOrNull(*prvs.tcp) : Json(nullptr);
      facts["prescribedDnsServer"] = prvs.routerip ? textOrNull(*prvs.routerip) : Json(nullptr);
      return facts;
    }
    case Row::Browser:
      // An empty list reports null rather than an empty array.
      return controller.browsers().count() == 0 ? Json(nullptr) : browserListJson(controller.browsers());
    case Row::Mail: return controller.mails().count() == 0 ? Json(nullptr) : mailListJson(controller.mails());
    case Row::Line: {
      const LineFailure& failure = controller.lineFailure();
      const CapturePlatform* capture = controller.capture();
      const std::optional<LineRecording> line = capture ? capture->lineRecording() : std::nullopt;
      // With a capture that recorded the line, the address is the recorded URL. Otherwise it is
      // the provider's test URL, or "" when there is none.
      const std::string& address = line ? line->url : controller.prvs().testurl.value_or("");
      // A capture's line was checked on the customer's Mac, at the capture.
      Json recorded = nullptr;
      // Stays null unless the capture holds a line recording. A recorded HTTP status of 0 is
      // written as null.
      if (line)
        recorded = Json{{"where", "customer's Mac"},
                        {"host", capture->manifest().host},
                        {"time", capture->manifest().time},
                        {"httpStatus", line->httpStatus != 0 ? Json(line->httpStatus) : Json(nullptr)},
                        {"bytes", line->bytes},
                        {"seconds", line->seconds},
                        {"curlExit", line->curlExit}};
      return Json{{"address", textOrNull(address)},
                  {"failure", failure.failure == DownloadFailure::None ? Json(nullptr)
                                                                       : Json(downloadFailureName(failure.failure))},
                  {"httpStatus", failure.status != 0 ? Json(failure.status) : Json(nullptr)},
                  {"error", textOrNull(failure.error)},
                  {"recorded", recorded}};
    }
  }
  // Reached only for a Row value that none of the cases handles.
  return nullptr;
}

std::string unansweredFact(const std::vector<std::string>& tools) {
  std::string fact;
  // Joins the entries with "; ". For example, {"dig", "ifconfig"} gives "dig did not answer;
  // ifconfig did not answer", and an empty list gives "".
  for (const std::string& tool : tools) fact += (fact.empty() ? "" : "; ") + tool + " did not answer";
  return fact;
}

std::string unansweredSentence(const std::vector<std::string>& tools, const LocalizedStrings& strings) {
  // Falls back to the English fact when no tool is listed or when the strings lack the template.
  // Otherwise the tools are joined with ", " (giving "dig, ifconfig") and filled into the
  // localized template.
  if (tools.empty() || !strings.has("toolsDidNotAnswer")) return unansweredFact(tools);
  std::string list;
  for (const std::string& tool : tools) list += (list.empty() ? "" : ", ") + tool;
  return formatText(strings.text("toolsDidNotAnswer"), {list});
}

Json reportRows(const std::map<Row, ReportRow>& rows, const Corvane& controller, const LocalizedStrings& strings) {
  Json out = Json::object();
  const std::string notFound = strings.text("notFound");
  // Every row in kAllRows gets an entry, even one missing from `rows`. A missing row takes a
  // default ReportRow and so reports as notRun.
  for (Row row : kAllRows) {
    auto found = rows.find(row);
    ReportRow state = found == rows.end() ? ReportRow{} : found->second;
    std::string status = rowStatus(state);
    RowCause cause = rowCause(row, state, controller, strings);
    // A tool that did not answer explains a fault better than the verdict alone.
    if (!cause.sentence.empty() && !state.unanswered.empty())
      cause.sentence += " (" + unansweredSentence(state.unanswered, strings) + ")";
    Json entry{{"image", state.image},
               {"text", reportRowText(state.text, notFound)},
               {"code", state.code},
               {"status", status},
               {"cause", cause.id.empty() ? Json(nullptr) : Json(cause.id)},
               {"message", cause.sentence.empty() ? Json(nullptr) : Json(cause.sentence)},
               {"facts", status == "notRun" ? Json(nullptr) : controller.facts(row)},
               {"unanswered", textOrNull(unansweredFact(state.unanswered))}};
    // Keyed by the row's name. ordered_json keeps insertion order, so the rows appear in kAllRows
    // order.
    out[std::string(rowName(row))] = entry;
  }
  return out;
}

namespace {

// A setting without a name continues the one above it (further proxy exceptions).
Json settingsJson(const std::vector<OfferSetting>& settings) {
  // Keeps the settings in order, including the nameless entries that continue the one above them.
  Json list = Json::array();
  for (const OfferSetting& setting : settings) list.push_back(Json{{"name", setting.name}, {"value", setting.value}});
  return list;
}

}  // namespace

// One offer as JSON: its row, message key and text, both sides of the settings, the planned
// location with what it turns off, and whether the user accepted it.
Json offerJson(const ReportOffer& offer) {
  return Json{{"row", std::string(rowName(offer.offer.row))},
              {"message", offer.offer.messageKey},
              {"text", offer.offer.message},
              {"code", offer.code},
              {"current", settingsJson(offer.offer.settings.current)},
              {"recommended", settingsJson(offer.offer.settings.recommended)},
              {"plan", Json{{"location", textOrNull(offer.offer.location)}, {"turnedOff", offer.offer.turnedOff}}},
              {"accepted", offer.accepted}};
}

// Walks the whole tree. A string that is exactly the placeholder becomes null, and a string that
// contains it has each occurrence replaced by the not-found text. Arrays and objects are visited
// child by child.
void replacePlaceholders(Json& json, const std::string& notFound) {
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    if (text == kPlaceholder)
      json = nullptr;
    else if (text.find(kPlaceholder) != std::string::npos)
      json = replaceAll(text, kPlaceholder, notFound);
  } else if (json.is_structured()) {
    for (auto& child : json) replacePlaceholders(child, notFound);
  }
}

std::string isoUtcTime(std::time_t time) {
  std::tm utc{};
  // gmtime_r converts to UTC, so the report's time does not depend on the machine's time zone.
  gmtime_r(&time, &utc);
  // The format yields 20 characters, which fits in 32 with the terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Fields are assigned in the order they are to appear, which ordered_json preserves in the output.
Json checkReport(const ReportSource& source, const std::string& title, const std::map<Row, ReportRow>& rows,
                 const std::vector<ReportOffer>& offers, const Corvane& controller, const Platform& platform,
                 const LocalizedStrings& strings) {
  Json report;
  report["formatVersion"] = kReportFormatVersion;
  report["program"] = source.program;
  report["version"] = source.version;
  report["time"] = isoUtcTime(source.time);
  report["root"] = source.root;
  report["bundle"] = source.bundle;
  report["osVersion"] = textOrNull(platform.productVersion());
  // The model comes from the first item of the hardware profile, as in the Hardware row's facts.
  report["hardwareModel"] = textOrNull(controller.hardwareProfile()[0]["machine_model"]);
  report["language"] = source.language;
  report["title"] = title;
  report["providerSettings"] = controller.prvs().hasSettings();
  report["rows"] = reportRows(rows, controller, strings);
  Json offerList = Json::array();
  for (const auto& offer : offers) offerList.push_back(offerJson(offer));
  report["offers"] = offerList;
  return report;
}

// ---- detail panels ------------------------------------------------------------

Json hardwarePanelJson(const std::vector<VolumeRow>& volumes) {
  // One entry per volume, in the order given. Free and total sizes are null when empty.
  Json rows = Json::array();
  for (const auto& volume : volumes)
    rows.push_back(Json{{"volume", volume.volume}, {"free", textOrNull(volume.free)}, {"all", textOrNull(volume.all)}});
  return Json{{"volumes", rows}};
}

Json networkPanelJson(const Value& networks, const LocalizedStrings& strings, bool newer, PanelFields form) {
  NetworkPanelModel panel;
  panel.showPanel(networks, strings, newer);
  Json locations = Json::array();
  // Locations are listed only when the list holds the current location plus at least one location.
  // For a shorter list only "current" is filled.
  if (networks.count() >= 2) {
    for (size_t place = 0; place < panel.places().size(); ++place) {
      // Selecting the place first makes ports() and then fields() reflect that place. hasPorts is
      // checked before each port because ports() is read only when it is true.
      panel.OnSelectPlace(place);
      Json ports = Json::array();
      for (size_t port = 0; panel.hasPorts() && port < panel.ports().size(); ++port) {
        panel.OnSelectPort(port);
        const auto& f = panel.fields();
        ports.push_back(Json{{"name", panel.ports()[port]},
                             {"mac", fieldValue(f.mac, form)},
                             {"web", fieldValue(f.web, form)},
                             {"socks", fieldValue(f.socks, form)},
                             {"ftp", fieldValue(f.ftp, form)},
                             {"gopher", fieldValue(f.gopher, form)},
                             {"secure", fieldValue(f.secure, form)},
                             {"rtsp", fieldValue(f.rtsp, form)},
                             {"mailProxy", fieldValue(f.mail, form)},
                             {"autoProxy", fieldValue(f.autoP, form)},
                             {"noProxy", fieldValue(f.noProxy, form)}});
      }
      locations.push_back(Json{{"name", panel.places()[place]}, {"ports", ports}});
    }
  }
  return Json{{"current", textOrNull(networks[0])}, {"locations", locations}};
}

// Selects each port of the panel and records its fields. The location is the place the panel
// selected when shown.
Json tcpipPanelJson(const Value& tcpips, const Value& networks, const LocalizedStrings& strings, PanelFields form,
                    const PanelServiceIDs& ids) {
  TcpipPanelModel panel;
  panel.showPanel(tcpips, networks, strings, ids);
  Json ports = Json::array();
  for (size_t port = 0; panel.hasPorts() && port < panel.ports().size(); ++port) {
    panel.OnSelectPort(port);
    const auto& f = panel.fields();
    // The panel's "router" field shows the interface's broadcast (or
    // point-to-point peer) address, and is named for what it holds.
    ports.push_back(Json{{"name", panel.ports()[port]},
                         {"use", fieldValue(f.use, form)},
                         {"ipaddress", fieldValue(f.ipaddress, form)},
                         {"subnetmask", fieldValue(f.subnetmask, form)},
                         {"broadcast", fieldValue(f.router, form)},
                         {"dnsInUse", fieldValue(f.dns1, form)},
                         {"dnsserver", fieldValue(f.dnsserver, form)},
                         {"searchdomain", fieldValue(f.searchdomain, form)},
                         {"ipv6address", fieldValue(f.ipv6address, form)},
                         {"ipv6config", fieldValue(f.ipv6config, form)}});
  }
  // Empty, and so null, when the panel has no places.
  std::string location = panel.places().empty() ? "" : panel.places()[panel.selectedPlace()];
  return Json{{"location", textOrNull(location)}, {"ports", ports}};
}

Json mailPanelJson(const Value& accounts, const LocalizedStrings& strings, PanelFields form) {
  MailPanelModel panel;
  panel.showPanel(accounts, strings);
  Json rows = Json::array();
  // Iterates over the accounts, selecting each in the panel before reading its fields and its item
  // name.
  for (size_t i = 0; i < accounts.count(); ++i) {
    panel.OnSelectAccount(i);
    const auto& f = panel.fields();
    rows.push_back(Json{{"account", panel.items()[i]},
                        {"mailaddress", fieldValue(f.mailaddress, form)},
                        {"name", fieldValue(f.name, form)},
                        {"user", fieldValue(f.user, form)},
                        {"pop", fieldValue(f.pop, form)},
                        {"smtp", fieldValue(f.smtp, form)}});
  }
  return Json{{"accounts", rows}};
}

// Assembles the four detail panels. The TCP/IP panel is given PanelFields::Report and the
// controller's service ids explicitly.
Json detailsJson(const Corvane& controller, const LocalizedStrings& strings) {
  return Json{{"hardware", hardwarePanelJson(controller.hardwarePanelRows())},
              {"network", networkPanelJson(controller.networks(), strings, controller.proxyListHasAutomatic())},
              {"tcpip", tcpipPanelJson(controller.tcpips(), controller.networks(), strings, PanelFields::Report,
                                       controller.panelServiceIDs())},
              {"mail", mailPanelJson(controller.mailAccounts(), strings)}};
}

// ---- readable forms -------------------------------------------------------------

namespace {

// Escapes the characters that matter in element text and in double-quoted attributes, which is how
// every attribute here is written. A newline becomes <br>, so that multi-line row texts keep their
// breaks.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br>"; break;
      default: out += c;
    }
  }
  return out;
}

// Strings come out unquoted and null as "". Numbers, booleans and structures come out as their
// JSON dump, so a code of 5 becomes "5" and true becomes "true".
std::string jsonText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

}  // namespace

std::string reportHtml(const Json& report, const LocalizedStrings& strings) {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"" << htmlEscaped(jsonText(report["language"]))
      << "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << htmlEscaped(jsonText(report["title"]))
      << "</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 2em; }\n"
         "table { border-collapse: collapse; }\n"
         "th, td { border: 1px solid #999; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }\n"
         ".ok { color: #060; } .err, .syserr { color: #a00; font-weight: bold; } .notRun { color: #666; }\n"
         "</style>\n</head>\n<body>\n";
  out << "<h1>" << htmlEscaped(jsonText(report["title"])) << "</h1>\n<table>\n";
  // Pairs the localized label key of each header line with the report field whose value it shows.
  const std::pair<const char*, const char*> about[] = {
      {"reportTime", "time"},           {"reportProgram", "program"},     {"reportVersion", "version"},
      {"reportOsVersion", "osVersion"}, {"reportModel", "hardwareModel"}, {"reportRoot", "root"}};
  for (const auto& [key, field] : about)
    out << "<tr><th>" << htmlEscaped(strings.text(key)) << "</th><td>" << htmlEscaped(jsonText(report[field]))
        << "</td></tr>\n";
  out << "</table>\n<h2>" << htmlEscaped(strings.text("reportResults")) << "</h2>\n<table>\n<tr><th>"
      << htmlEscaped(strings.text("reportRow")) << "</th><th>" << htmlEscaped(strings.text("reportStatus"))
      << "</th><th>" << htmlEscaped(strings.text("reportResult")) << "</th><th>"
      << htmlEscaped(strings.text("reportCode")) << "</th><th>" << htmlEscaped(strings.text("reportCause"))
      << "</th></tr>\n";
  for (const auto& [name, row] : report["rows"].items()) {
    std::string status = jsonText(row["status"]);
    // The row's status also serves as the cell's class, so the style sheet above colours ok, err,
    // syserr and notRun cells.
    out << "<tr><td>" << htmlEscaped(strings.text("row." + name)) << "</td><td class=\"" << status << "\">"
        << htmlEscaped(strings.text("status." + status)) << "</td><td>" << htmlEscaped(jsonText(row["text"]))
        << "</td><td>" << htmlEscaped(jsonText(row["code"])) << "</td><td>" << htmlEscaped(jsonText(row["message"]))
        << "</td></tr>\n";
  }
  out << "</table>\n";
  // The offers section is written only when there is at least one offer.
  if (!report["offers"].empty()) {
    out << "<h2>" << htmlEscaped(strings.text("reportOffers")) << "</h2>\n";
    for (const auto& offer : report["offers"]) {
      out << "<p>" << htmlEscaped(jsonText(offer["text"])) << "</p>\n<table>\n";
      for (const char* side : {"current", "recommended"}) {
        out << "<tr><th colspan=\"2\">" << htmlEscaped(strings.text(std::string("report.") + side)) << "</th></tr>\n";
        for (const auto& setting : offer[side])
          out << "<tr><td>" << htmlEscaped(jsonText(setting["name"])) << "</td><td>"
              << htmlEscaped(jsonText(setting["value"])) << "</td></tr>\n";
      }
      // "accepted" must be a boolean here. offerJson always writes it as one.
      out << "</table>\n<p>"
          << htmlEscaped(strings.text(offer["accepted"].get<bool>() ? "reportAccepted" : "reportDeclined")) << "</p>\n";
    }
  }
  out << "</body>\n</html>\n";
  return out.str();
}

// A plain-text form with the same header facts and rows, without the offers. The code is printed
// only when non-empty, and a null message is left out.
std::string reportText(const Json& report, const LocalizedStrings& strings) {
  std::ostringstream out;
  out << jsonText(report["title"]) << '\n'
      << strings.text("reportTime") << ": " << jsonText(report["time"]) << '\n'
      << strings.text("reportVersion") << ": " << jsonText(report["program"]) << ' ' << jsonText(report["version"])
      << '\n'
      << strings.text("reportOsVersion") << ": " << jsonText(report["osVersion"]) << '\n'
      << strings.text("reportModel") << ": " << jsonText(report["hardwareModel"]) << "\n\n";
  for (const auto& [name, row] : report["rows"].items()) {
    out << strings.text("row." + name) << " [" << strings.text("status." + jsonText(row["status"])) << "]";
    if (!jsonText(row["code"]).empty()) out << ' ' << jsonText(row["code"]);
    out << '\n';
    std::string text = jsonText(row["text"]);
    // Each line of a multi-line row text is indented by two spaces, not only the first.
    if (!text.empty()) out << "  " << replaceAll(text, "\n", "\n  ") << '\n';
    if (!row["message"].is_null()) out << "  " << jsonText(row["message"]) << '\n';
  }
  return out.str();
}

}  // namespace corvane
