/*
 * Finds the address record of a configured service by matching its device against the interface
 * records of a tool reading, with a fixed no-address record as the fallback.
 */
#include "inspect/ip_address.h"

#include "inspect/get_port.h"

namespace corvane {

Value noAddressRecord() { return Value::strings({"", "----------", "----------", "----------"}); }

Value IPAddressList(Platform& platform) {
  ToolReadings readings;
  return addressRecordsOf(platform, readings);
}

Value getIPAddr(Platform& platform, const Value& service, bool pppLinkUp, int* ethcount) {
  ToolReadings readings;
  return getIPAddr(platform, service, pppLinkUp, readings, ethcount);
}

Value getIPAddr(Platform& platform, const Value& service, bool pppLinkUp, ToolReadings& readings, int* ethcount) {
  Value interface = getType(platform, service);
  const std::string& type = interface[1].text();
  const std::string& deviceName = interface[2].text();
  bool isPPP = type == "PPP";
  // A PPP service whose link is down gets the no-address record and is not counted.
  if (!pppLinkUp && isPPP) return noAddressRecord();
  // Ethernet is counted before matching, so a service without a matching interface still counts.
  if (type == "Ethernet" && ethcount) ++*ethcount;

  Value records = addressRecordsOf(platform, readings);
  if (const auto* list = records.array()) {
    for (const Value& record : *list) {
      const std::string& name = record[0].text();
      // The first match wins; a PPP service takes the first interface whose name starts with
      // "ppp", whatever its own device name is.
      if (name == deviceName || (isPPP && name.starts_with("ppp"))) return record;
    }
  }
  return noAddressRecord();
}

std::string getIPAddress(Platform& platform) {
  Value store = loadStore(platform);
  Value serviceIDs = getCurrentSet(store);
  // For an empty store getCurrentSet gives [""], and that id yields an empty dictionary below, so
  // the loop falls through to "0".
  for (const Value& serviceID : *serviceIDs.array()) {
    Value service = getServiceAndKey(store, serviceID.text());
    if (service.count() == 0) continue;
    // pppLinkUp is false here, so a PPP first service gives "----------"; field 1 of the record is
    // the address.
    return getIPAddr(platform, service, false)[1].text();
  }
  return "0";
}

}  // namespace corvane
