#include "repair/machine_ports.h"

#include <optional>
#include <tuple>

#include "inspect/get_network.h"
#include "inspect/port_in_use.h"

namespace corvane {

namespace {

enum class Kind { Ethernet, WiFi, Other };

struct Candidate {
  bool builtIn;
  int64_t unit;
  std::string name;
};

bool isBuiltIn(const Value& entry) {
  const bool* flag = entry["IOBuiltin"].boolean();
  return flag ? *flag : entry["IOBuiltin"].intValue() == 1;
}

// What an interface list entry is: a physical Ethernet or Wi-Fi device, or
// something else (a Thunderbolt IP port, a bridge, FireWire, a modem).
Kind kindOf(const Value& entry) {
  const std::string& name = entry["BSD Name"].text();
  const std::string& path = entry["IOPathMatch"].text();
  if (name.starts_with("bridge") || path.find("Thunderbolt") != std::string::npos) return Kind::Other;
  const Value& type = entry["SCNetworkInterfaceType"];
  if (type.isString()) {
    if (type.equals("Ethernet")) return Kind::Ethernet;
    if (type.equals("IEEE80211")) return Kind::WiFi;
    return Kind::Other;
  }
  // The lists of the early releases name no type: the driver's path tells.
  if (path.find("80211") != std::string::npos || path.find("AirPort") != std::string::npos) return Kind::WiFi;
  if (entry["IOInterfaceType"].intValue() == 6 && name.starts_with("en")) return Kind::Ethernet;
  return Kind::Other;
}

// The interface of that kind with the lowest (built-in first, then unit)
// rank; only built-in ones when builtInOnly, only those with an address in
// records when withAddress.
std::optional<Candidate> lowest(const Value::Array& entries, Kind kind, bool builtInOnly,
                                const Value* withAddress = nullptr) {
  std::optional<Candidate> best;
  for (const Value& entry : entries) {
    const Value& name = entry["BSD Name"];
    if (!name.isString() || name.length() == 0 || kindOf(entry) != kind) continue;
    const bool builtIn = isBuiltIn(entry);
    if (builtInOnly && !builtIn) continue;
    if (withAddress && !deviceHasAddress(name.text(), *withAddress)) continue;
    Candidate candidate{builtIn, entry["IOInterfaceUnit"].intValue(), name.text()};
    if (!best || std::make_tuple(!candidate.builtIn, candidate.unit) < std::make_tuple(!best->builtIn, best->unit))
      best = candidate;
  }
  return best;
}

}  // namespace

MachinePorts machinePortsOf(const Value& interfaceEntries, const Value& addressRecords) {
  MachinePorts ports;
  const Value::Array* entries = interfaceEntries.array();
  if (!entries || entries->empty()) {
    // The common layout is assumed; Wi-Fi is the port only when the tools
    // show it in use and the Ethernet not.
    if (!deviceHasAddress(ports.builtIn, addressRecords) && deviceHasAddress(ports.wiFi, addressRecords)) {
      ports.builtIn = ports.wiFi;
      ports.builtInIsWiFi = true;
      ports.inUse = true;
    } else {
      ports.inUse = deviceHasAddress(ports.builtIn, addressRecords);
    }
    return ports;
  }
  if (auto wiFi = lowest(*entries, Kind::WiFi, false)) ports.wiFi = wiFi->name;
  if (auto ethernetInUse = lowest(*entries, Kind::Ethernet, true, &addressRecords)) {
    ports.builtIn = ethernetInUse->name;
    ports.inUse = true;
  } else if (auto wiFiInUse = lowest(*entries, Kind::WiFi, true, &addressRecords)) {
    ports.builtIn = wiFiInUse->name;
    ports.builtInIsWiFi = true;
    ports.inUse = true;
  } else if (auto ethernet = lowest(*entries, Kind::Ethernet, true)) {
    ports.builtIn = ethernet->name;
  } else if (auto builtInWiFi = lowest(*entries, Kind::WiFi, true)) {
    ports.builtIn = builtInWiFi->name;
    ports.builtInIsWiFi = true;
  } else {
    ports.builtIn.clear();
  }
  return ports;
}

MachinePorts findMachinePorts(const Platform& platform) { return machinePortsOf(interfaceListEntries(platform)); }

MachinePorts findMachinePorts(Platform& platform, ToolReadings& readings) {
  return machinePortsOf(interfaceListEntries(platform), addressRecordsOf(platform, readings));
}

}  // namespace corvane
