#pragma once
// The report of a check run: what the command line prints with --json and
// what the window saves for a support desk. Its form is described by
// docs/report.schema.json; every field of it is built here.

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/corvane_view.h"
#include "core/localized_strings.h"
#include "core/platform.h"

namespace corvane {

class Corvane;

// The version of the report's form; raised when a field changes meaning or goes.
inline constexpr int kReportFormatVersion = 1;

// A row as a view shows it.
struct ReportRow {
  std::string image = "before";
  std::string text;
  std::string code;
  // The system paths of the tools that did not answer while the row was
  // checked; empty when all did.
  std::vector<std::string> unanswered;
};

// The tools that did not answer as the report's fact: "/sbin/ifconfig did
// not answer; ...", "" for none. The same in every language, as the paths are.
std::string unansweredFact(const std::vector<std::string>& tools);

// The same as a sentence in the strings' language ("/sbin/ifconfig, /bin/ps
// did not answer"); the fact itself where the strings lack the text (the keys
// of "C"), so that the tools are always named. "" for none.
std::string unansweredSentence(const std::vector<std::string>& tools, const LocalizedStrings& strings);

// A repair offer as it was shown, with the answer given.
struct ReportOffer {
  RepairOffer offer;
  std::string code;  // the row's code when offered
  bool accepted = false;
};

// Who made the report and what it looked at.
struct ReportSource {
  std::string program;  // "corvane-cli" or "corvane"
  std::string version;
  std::string root;
  std::string bundle;
  std::string language;  // of the texts: "en", "ja" or "C"
  std::time_t time = 0;
};

// "ok", "err", "syserr", or "notRun" for a row shown without a verdict: one
// the sequence never reached, or one that could not run (the line check
// without a web engine, which has a result code and a cause all the same).
std::string rowStatus(const ReportRow& row);

// A row's text as the report gives it, in the row and in its events alike:
// the window's "not found" placeholder becomes notFound.
std::string reportRowText(const std::string& text, const std::string& notFound);

// The view's recorded events with each row event's text as reportRowText
// gives it.
nlohmann::ordered_json reportEvents(nlohmann::ordered_json events, const std::string& notFound);

// Why a row shows a fault: a stable id and a sentence for people, the
// localized text "cause.<id>" (the key itself in the "C" table). Both are
// empty for a row without a fault.
struct RowCause {
  std::string id;
  std::string sentence;
};
RowCause rowCause(Row row, const ReportRow& state, const Corvane& controller, const LocalizedStrings& strings);

// The facts the row's verdict rests on, with named fields (null where the
// row has not run or found nothing): each check gives them with its finding,
// read from its readings as it judges.
nlohmann::ordered_json rowFacts(Row row, const Corvane& controller, const Platform& platform);

// {"system": {image, text, code, status, cause, message, facts}, ...}. The
// texts' "not found" placeholder is replaced by the localized "notFound".
nlohmann::ordered_json reportRows(const std::map<Row, ReportRow>& rows, const Corvane& controller,
                                  const LocalizedStrings& strings);

// An offer with named fields: {"row", "message", "code", "current": [...],
// "recommended": [...], "accepted"}; each setting {"name", "value"}.
nlohmann::ordered_json offerJson(const ReportOffer& offer);

// The whole report: the top-level fields, the title, the rows and the offers.
// assembleReport (app/report_assembly.h) adds the parts a front end has.
nlohmann::ordered_json checkReport(const ReportSource& source, const std::string& title,
                                   const std::map<Row, ReportRow>& rows, const std::vector<ReportOffer>& offers,
                                   const Corvane& controller, const Platform& platform,
                                   const LocalizedStrings& strings);

// How a panel's fields are given: for the report, a field that shows the
// "not found" placeholder or nothing is null; as shown, each is the text the
// window shows (what the command line prints when a panel opens).
enum class PanelFields { Report, AsShown };

// The content of each detail panel for the controller's kept lists.
nlohmann::ordered_json hardwarePanelJson(const std::vector<VolumeRow>& volumes);
nlohmann::ordered_json networkPanelJson(const Value& networks, const LocalizedStrings& strings, bool newer,
                                        PanelFields form = PanelFields::Report);
// ids pair each port with its own record (empty: by position).
nlohmann::ordered_json tcpipPanelJson(const Value& tcpips, const Value& networks, const LocalizedStrings& strings,
                                      PanelFields form = PanelFields::Report, const PanelServiceIDs& ids = {});
nlohmann::ordered_json mailPanelJson(const Value& accounts, const LocalizedStrings& strings,
                                     PanelFields form = PanelFields::Report);

// The content of the four detail panels, with named fields.
nlohmann::ordered_json detailsJson(const Corvane& controller, const LocalizedStrings& strings);

// Every "not found" placeholder left in the report's texts (in events and
// panel fields) goes: a text that is only the placeholder becomes null, one
// that holds it gets notFound in its place.
void replacePlaceholders(nlohmann::ordered_json& json, const std::string& notFound);

// ISO 8601 in UTC: "2026-12-10T16:05:00Z".
std::string isoUtcTime(std::time_t time);

// The report as a readable HTML page (texts escaped), for the window's
// "Save Report".
std::string reportHtml(const nlohmann::ordered_json& report, const LocalizedStrings& strings);

// The report as plain text: the rows, then each fault's cause.
std::string reportText(const nlohmann::ordered_json& report, const LocalizedStrings& strings);

}  // namespace corvane
