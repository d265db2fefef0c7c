/*
 * Builds the repair panel's rows from an offer. offerTable flattens its current and recommended
 * settings into (name, value) pairs around a blank pair and the heading, and repairPanelRows turns
 * such pairs into cells.
 */
#include "app/repair_panel_model.h"

namespace corvane {

std::vector<std::pair<std::string, std::string>> offerTable(const RepairOffer& offer) {
  std::vector<std::pair<std::string, std::string>> rows;
  auto add = [&rows](const std::vector<OfferSetting>& settings) {
    for (const OfferSetting& setting : settings)
      rows.emplace_back((setting.indented ? "  " : "") + setting.name, setting.value);
  };
  add(offer.settings.current);
  rows.emplace_back("", "");
  rows.emplace_back(offer.recommendedHeading, "");
  add(offer.settings.recommended);
  return rows;
}

std::vector<RepairPanelRow> repairPanelRows(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<RepairPanelRow> rows;
  // The pair ("Port", "Ethernet") becomes {"Port", ": Ethernet"}, while the blank pair and the
  // heading's pair keep an empty result.
  for (const auto& [name, result] : pairs) rows.push_back({name, result.empty() ? "" : ": " + result});
  return rows;
}

}  // namespace corvane
