/*
 * Builds the repaired store without installing it and compares it with the live one. The plan says
 * whether the two are equal, names the location the repaired store makes current, and lists the
 * live location's active services whose port no repaired service uses. activeServices walks each
 * store from CurrentSet through the set's service order to the services.
 */
#include "repair/repair_plan.h"

#include <algorithm>

#include "core/text.h"
#include "repair/network_repair.h"
#include "repair/setup_network.h"

namespace corvane {

namespace {

struct ActiveService {
  std::string name;
  // Services are matched by this joined string, not by name, so a renamed service on the same
  // interface still counts as staying.
  std::string port;  // device, type and hardware of its interface
};

// The current location's active services, in service order.
std::vector<ActiveService> activeServices(const Value& store) {
  std::vector<ActiveService> active;
  const Value& set = store["Sets"][lastPathComponent(store["CurrentSet"].text())];
  const Value& links = set["Network"]["Service"];
  const Value::Array* order = set["Network"]["Global"]["IPv4"]["ServiceOrder"].array();
  // Without a ServiceOrder array the list is empty.
  if (!order) return active;
  for (const Value& reference : *order) {
    const Value& service = store["NetworkServices"][lastPathComponent(links[reference.text()]["__LINK__"].text())];
    // Services that are not dictionaries or have __INACTIVE__ set to 1 are skipped.
    if (!service.isDictionary() || service["__INACTIVE__"].intValue() == 1) continue;
    const Value& interface = service["Interface"];
    active.push_back(
        {service["UserDefinedName"].text(),
         interface["DeviceName"].text() + "\n" + interface["Type"].text() + "\n" + interface["Hardware"].text()});
  }
  return active;
}

}  // namespace

RepairPlan describeRepair(const Value& liveStore, const Value& repairedStore) {
  RepairPlan plan;
  plan.alreadyMatches = liveStore == repairedStore;
  plan.location =
      repairedStore["Sets"][lastPathComponent(repairedStore["CurrentSet"].text())]["UserDefinedName"].text();
  const std::vector<ActiveService> after = activeServices(repairedStore);
  for (const ActiveService& service : activeServices(liveStore)) {
    const bool stays =
        std::any_of(after.begin(), after.end(), [&](const ActiveService& a) { return a.port == service.port; });
    if (!stays) plan.turnedOff.push_back(service.name);
  }
  return plan;
}

Result<RepairPlan> planRepair(Platform& platform, const ProviderDatas& settings, ToolReadings* readings) {
  if (!settings.hasSettings()) return fail("noProviderSettings", "the provider file is missing or holds no settings");
  SetupNetwork setup(platform, readings);
  if (const Result<std::string> setKey = setup.Build(kRepairLocationName, settings); !setKey)
    return fail(setKey.error());
  // Build is used rather than DoSetup; the plan reads both the live and the built store from the
  // builder.
  return describeRepair(setup.liveStore(), setup.built());
}

}  // namespace corvane
