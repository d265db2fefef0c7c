/*
 * Builds the TCP/IP list of the current location's services. readTCPIP loads the store once and
 * walks the current set's ids. For each stored service it builds one record from the address, the
 * IPv4 and IPv6 config methods, the configured DNS lists and the resolver's server for the address
 * record's interface name. One ToolReadings is shared across the walk and the in-use judgement
 * after it, so the resolver tools run once per interface name. getTCPIP and the two-argument
 * getDNSServer wrap the shared forms with a fresh reading.
 */
#include "inspect/tcpip.h"

#include "inspect/get_port.h"
#include "inspect/ip_address.h"
#include "inspect/port_in_use.h"
#include "inspect/resolver_output.h"

namespace corvane {

namespace {

constexpr std::string_view kNoServer = "----------";

std::string configMethod(const Value& service, std::string_view protocol) {
  const Value& settings = GetSubDictionary(service, protocol);
  // An empty or missing protocol dictionary yields "", so the record always holds a string in this
  // slot.
  return settings.count() > 0 ? settings["ConfigMethod"].text() : "";
}

Value configuredList(const Value& service, std::string_view key) {
  const Value& list = GetSubDictionary(service, "DNS")[key];
  // A non-array or empty entry becomes a fresh empty array, so callers always get a list.
  return list.isArray() && list.count() > 0 ? list : Value(Value::Array{});
}

}  // namespace

std::string getTCP(const Platform& /*platform*/, const Value& service) { return configMethod(service, "IPv4"); }

std::string getIPv6Type(const Platform& /*platform*/, const Value& service) { return configMethod(service, "IPv6"); }

Value getDomain(const Platform& /*platform*/, const Value& service) {
  return configuredList(service, "ServerAddresses");
}

Value getSearchDomain(const Platform& /*platform*/, const Value& service) {
  return configuredList(service, "SearchDomains");
}

std::string getDNSServer(Platform& platform, std::string_view interfaceName) {
  ToolReadings readings;
  return getDNSServer(platform, interfaceName, readings);
}

std::string getDNSServer(Platform& platform, std::string_view interfaceName, ToolReadings& readings) {
  if (interfaceName.empty()) return std::string(kNoServer);
  // Only the lines naming the server are of interest; the name looked up is not.
  auto server =
      serverFromResolverOutput(nslookupReading(platform, readings, std::string(interfaceName)), kNslookupServerPrefix);
  // dig is consulted only when nslookup's output names no server.
  if (!server) server = serverFromResolverOutput(digReading(platform, readings), kDigServerPrefix);
  return server.value_or(std::string(kNoServer));
}

Value getTCPIP(Platform& platform, int* ethcount) {
  ToolReadings readings;
  return readTCPIP(platform, readings, ethcount).records;
}

TcpipReading readTCPIP(Platform& platform, ToolReadings& readings, int* ethcount) {
  TcpipReading reading;
  reading.records = Value(Value::Array{});
  // One reading of the store for the whole walk: the services are then taken
  // from one consistent state, and a large store is parsed once, not per service.
  Value store = loadStore(platform);
  Value serviceIDs = getCurrentSet(store);
  // The count is zeroed before the early returns, so a caller's counter reads 0 for a store
  // without services.
  if (ethcount) *ethcount = 0;
  if (store.isAbsent()) reading.storeProblem = storeProblem(platform);
  // No current set, or one whose first id is empty, returns the empty list with inUse left "".
  if (serviceIDs.count() == 0 || serviceIDs[0].length() == 0) return reading;

  for (const Value& serviceID : *serviceIDs.array()) {
    Value service = getServiceAndKey(store, serviceID.text());
    if (service.count() == 0) continue;
    std::string pppServiceID = getServiceID(platform, readings);
    // The PPP link counts as up for this service only when the daemon's service id equals its own;
    // an empty id never matches.
    bool pppLinkUp = !pppServiceID.empty() && pppServiceID == serviceID.text();
    Value address = getIPAddr(platform, service, pppLinkUp, readings, ethcount);
    Value record(Value::Array{});
    record.append(address);
    record.append(getTCP(platform, service));
    record.append(getDNSServer(platform, address[0].text(), readings));
    record.append(getDomain(platform, service));
    record.append(getSearchDomain(platform, service));
    record.append(getIPv6Type(platform, service));
    reading.records.append(std::move(record));
    reading.serviceIDs.push_back(serviceID.text());
  }
  reading.inUse = serviceIDInUse(store, platform, readings);
  return reading;
}

}  // namespace corvane
