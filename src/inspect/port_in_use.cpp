/*
 * Picks the current location's service that the machine is using. serviceIDInUse walks the current
 * set's ids in order and skips ids with no stored service. It asks isServiceInUse of each
 * remaining service, which judges PPP services by the ps-reported PPP id and others by
 * deviceHasAddress over ifconfig's records. Both tool readings are fetched once, on the first
 * service that exists.
 */
#include "inspect/port_in_use.h"

#include "inspect/get_port.h"

namespace corvane {

bool deviceHasAddress(std::string_view device, const Value& addressRecords) {
  if (device.empty()) return false;
  if (const auto* records = addressRecords.array())
    for (const Value& record : *records)
      if (record[0].equals(device) && record[1].length() > 0) return true;
  return false;
}

bool isServiceInUse(std::string_view serviceID, const Value& service, std::string_view pppServiceID,
                    const Value& addressRecords) {
  const Value& interface = GetSubDictionary(service, "Interface");
  // A PPP service never falls through to the device check: with no PPP id read, it is not in use.
  if (interface["Type"].equals("PPP")) return !pppServiceID.empty() && pppServiceID == serviceID;
  return deviceHasAddress(interface["DeviceName"].text(), addressRecords);
}

std::string serviceIDInUse(const Value& store, Platform& platform, ToolReadings& readings) {
  const Value serviceIDs = getCurrentSet(store);
  if (serviceIDs.count() == 0 || serviceIDs[0].length() == 0) return "";
  // The tools run only for a location with services, and only once.
  std::string pppServiceID;
  Value records;
  bool read = false;
  for (const Value& serviceID : *serviceIDs.array()) {
    const Value service = getServiceAndKey(store, serviceID.text());
    if (service.count() == 0) continue;
    if (!read) {
      pppServiceID = pppServiceIDOf(platform, readings);
      records = addressRecordsOf(platform, readings);
      read = true;
    }
    if (isServiceInUse(serviceID.text(), service, pppServiceID, records)) return serviceID.text();
  }
  return "";
}

}  // namespace corvane
