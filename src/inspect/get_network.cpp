/*
 * Builds the port list from the configuration store: each location with its active services in
 * service order, each service given its name, a hardware address when one is known, and its proxy
 * list. Addresses come from the interface list file, read once per list into HardwareAddresses;
 * for en1, the address recorded in the location is the fallback. readNetwork reads the store once
 * and keeps the service id of each port entry beside it, so later checks can tie an entry back to
 * its service.
 */
#include "inspect/get_network.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/os_version.h"
#include "core/plist_io.h"
#include "core/text.h"
#include "inspect/get_port.h"
#include "inspect/port_in_use.h"
#include "inspect/proxy.h"

namespace corvane {

namespace {

constexpr std::string_view kInterfaceListPath = "/Library/Preferences/SystemConfiguration/NetworkInterfaces.plist";
constexpr std::string_view kOldInterfaceListPath = "/private/var/db/NetworkInterfaces.xml";

// The interface entries of the interface list file for the running OS.
Value interfaceEntries(const Platform& platform) {
  const bool known = osVersionKnown(platform);
  // Before 10.3 the old file is returned as read, its root standing in for the entry list.
  if (known && !osAtLeast(platform, "10.3")) return readPropertyList(platform, kOldInterfaceListPath);
  Value root = readPropertyList(platform, kInterfaceListPath);
  // Without a known version the older layout is tried after the newer.
  if (!known && !root["Interfaces"].isArray()) return readPropertyList(platform, kOldInterfaceListPath);
  return root["Interfaces"];
}

// The first six bytes as "xx:xx:xx:xx:xx:xx"; nothing for shorter data,
// which is no hardware address.
std::optional<std::string> formattedAddress(const Value& address) {
  const auto* data = address.data();
  // A value that holds no data, or data shorter than six bytes, gives no address.
  if (!data || data->bytes.size() < 6) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(data->bytes.data());
  // Seventeen characters plus the terminating null: the bytes 00 0a 95 01 02 ff give
  // "00:0a:95:01:02:ff".
  char text[18];
  std::snprintf(text, sizeof text, "%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x", b[0], b[1], b[2], b[3], b[4], b[5]);
  return std::string(text);
}

// Device name to hardware address, read once per port list; the last entry
// of a name wins, as in GetMacAddress.
class HardwareAddresses {
 public:
  explicit HardwareAddresses(const Platform& platform) {
    Value entries = interfaceEntries(platform);
    if (const auto* list = entries.array()) {
      for (const Value& entry : *list) {
        const Value& name = entry["BSD Name"];
        if (!name.isString()) continue;
        // Assigning through the map overwrites, so a later entry with the same BSD Name replaces
        // an earlier one; an entry without a usable address leaves an earlier address in place.
        if (auto address = formattedAddress(entry["IOMACAddress"])) byName_[name.text()] = *address;
      }
    }
  }

  std::string of(const Value& deviceName) const {
    // A non-string device name, or one not in the file, gives "", which portEntry treats as no
    // address.
    if (!deviceName.isString()) return "";
    auto it = byName_.find(deviceName.text());
    return it == byName_.end() ? "" : it->second;
  }

 private:
  std::unordered_map<std::string, std::string> byName_;
};

struct Location {
  std::string name;
  std::vector<std::string> serviceIDs;
  std::string airPortAddress;  // recorded in the location; "" when none
};

Location locationOf(const Value& set) {
  Location location;
  location.name = set["UserDefinedName"].text();
  const Value& network = set["Network"];
  const Value& links = network["Service"];
  if (const auto* order = network["Global"]["IPv4"]["ServiceOrder"].array()) {
    for (const Value& reference : *order) {
      // A reference counts only when it and the service's __LINK__ are both strings; the id is the
      // link's last path component.
      const Value& link = links[reference.text()]["__LINK__"];
      if (reference.isString() && link.isString()) location.serviceIDs.push_back(lastPathComponent(link.text()));
    }
  }
  // The AirPort address that a location records for en1, kept for when the interface list has
  // none.
  const Value& recorded = network["Interface"]["en1"]["AirPort"]["MACAddress"];
  if (recorded.isString()) location.airPortAddress = recorded.text();
  return location;
}

Value portEntry(const Platform& platform, const Value& service, const Location& location,
                const HardwareAddresses& addresses) {
  const Value& deviceName = service["Interface"]["DeviceName"];
  std::string address = addresses.of(deviceName);
  // Only en1 falls back to the location's recorded address.
  if (address.empty() && deviceName.equals("en1")) address = location.airPortAddress;

  // The entry is [name, address, proxies], or [name, proxies] when no address is known, so its
  // length tells which form it has.
  Value entry = Value::strings({service["UserDefinedName"].text()});
  if (!address.empty()) entry.append(address);
  entry.append(getProxy(platform, service));
  return entry;
}

// The port list of a store; the service id of each port entry goes to
// serviceIDs, location by location, when given.
Value portListOf(const Platform& platform, const Value& store,
                 std::vector<std::vector<std::string>>* serviceIDs = nullptr) {
  Value result(Value::Array{});
  // An empty or absent store gives [], without even a current-location name.
  if (store.count() == 0) return result;
  std::string currentSetKey = lastPathComponent(store["CurrentSet"].text());

  std::string currentName;
  std::vector<Location> locations;
  if (const auto* sets = store["Sets"].dictionary()) {
    for (const auto& [setKey, set] : *sets) {
      locations.push_back(locationOf(set));
      // The current name stays "" when CurrentSet names no set; locations follow the iteration
      // order of the Sets dictionary.
      if (setKey == currentSetKey) currentName = locations.back().name;
    }
  }
  result.append(currentName);

  const Value& services = store["NetworkServices"];
  // The interface list is read once here and shared by every port of every location.
  HardwareAddresses addresses(platform);
  for (const Location& location : locations) {
    Value ports(Value::Array{});
    std::vector<std::string> ids;
    for (const std::string& serviceID : location.serviceIDs) {
      const Value& service = services[serviceID];
      // Inactive services are skipped in both lists, so the ids stay in step with the port
      // entries.
      if (service["__INACTIVE__"].intValue() == 1) continue;
      ports.append(portEntry(platform, service, location, addresses));
      ids.push_back(serviceID);
    }
    // Each location adds one id list, even an empty one, in the same order as the location
    // entries.
    if (serviceIDs) serviceIDs->push_back(std::move(ids));
    Value entry = Value::strings({location.name});
    entry.append(std::move(ports));
    result.append(std::move(entry));
  }
  return result;
}

}  // namespace

Value getNetwork(const Platform& platform) { return portListOf(platform, loadStore(platform)); }

NetworkReading readNetwork(Platform& platform, ToolReadings& readings) {
  NetworkReading reading;
  const Value store = loadStore(platform);
  reading.ports = portListOf(platform, store, &reading.serviceIDs);
  // The reason is looked up only when no store was loaded.
  if (store.isAbsent()) reading.storeProblem = storeProblem(platform);
  reading.inUse = serviceIDInUse(store, platform, readings);
  return reading;
}

Value interfaceListEntries(const Platform& platform) { return interfaceEntries(platform); }

Value GetMacAddress(const Platform& platform, const Value& deviceName) {
  Value address;
  if (!deviceName.isString()) return address;
  Value entries = interfaceEntries(platform);
  if (const auto* list = entries.array()) {
    for (const Value& entry : *list) {
      // There is no break: every matching entry is looked at, so the last one with a valid address
      // wins.
      if (!entry["BSD Name"].equals(deviceName.text())) continue;
      if (auto text = formattedAddress(entry["IOMACAddress"])) address = Value(*text);
    }
  }
  return address;
}

}  // namespace corvane
