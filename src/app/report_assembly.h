#pragma once
// The whole report of a check run, assembled in one place for both front
// ends: the command line's `check --json` and the window's "Save Report" and
// "Copy Report" give the same fields in the same order.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/check_report.h"

namespace corvane {

// The parts a front end has beyond the rows and offers; each one given goes
// into the report after them, in this order.
struct ReportAdditions {
  // The capture the root was made from ({"host", "time", "os"}).
  std::optional<nlohmann::ordered_json> capture;
  // The view's recorded events, as a recording view keeps them.
  std::optional<nlohmann::ordered_json> events;
  // Where the check's time went.
  std::optional<nlohmann::ordered_json> timings;
  // The content of the four detail panels.
  bool details = false;
};

// checkReport with the additions, every "not found" placeholder left in its
// texts replaced by the localized "notFound".
nlohmann::ordered_json assembleReport(const ReportSource& source, const std::string& title,
                                      const std::map<Row, ReportRow>& rows, const std::vector<ReportOffer>& offers,
                                      const Corvane& controller, const Platform& platform,
                                      const LocalizedStrings& strings, const ReportAdditions& additions);

}  // namespace corvane
