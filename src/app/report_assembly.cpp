/*
 * Assembles the full report. checkReport gives the base, then each addition that is present goes
 * under its own key in ordered_json insertion order. The placeholder pass runs last, so it also
 * reaches the texts the additions brought in.
 */
#include "app/report_assembly.h"

namespace corvane {

nlohmann::ordered_json assembleReport(const ReportSource& source, const std::string& title,
                                      const std::map<Row, ReportRow>& rows, const std::vector<ReportOffer>& offers,
                                      const Corvane& controller, const Platform& platform,
                                      const LocalizedStrings& strings, const ReportAdditions& additions) {
  // Looked up once and used twice: for the recorded events and for the final placeholder
  // replacement.
  const std::string notFound = strings.text("notFound");
  nlohmann::ordered_json report = checkReport(source, title, rows, offers, controller, platform, strings);
  if (additions.capture) report["capture"] = *additions.capture;
  if (additions.events) report["events"] = reportEvents(*additions.events, notFound);
  if (additions.timings) report["timings"] = *additions.timings;
  if (additions.details) report["details"] = detailsJson(controller, strings);
  replacePlaceholders(report, notFound);
  return report;
}

}  // namespace corvane
