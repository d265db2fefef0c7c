#pragma once
// The repair panel's table: an offer's settings laid out as rows of two
// cells, the same in every view.

#include <string>
#include <utility>
#include <vector>

#include "app/corvane_view.h"

namespace corvane {

// The offer's table as (name, value) rows: the current settings, an empty
// row, the heading, then the recommended settings; a setting's detail
// indented by two spaces.
std::vector<std::pair<std::string, std::string>> offerTable(const RepairOffer& offer);

struct RepairPanelRow {
  std::string name;
  // ": " and the result, or the empty text for an empty result.
  std::string result;
};

// One row per (name, result) pair.
std::vector<RepairPanelRow> repairPanelRows(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace corvane
