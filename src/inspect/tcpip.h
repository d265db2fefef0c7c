#pragma once
// The TCP/IP settings of the current location's services.

#include <string>
#include <string_view>
#include <vector>

#include "core/platform.h"
#include "core/plist_value.h"
#include "inspect/tool_readings.h"

namespace corvane {

// One record per active service of the current location, in service order:
// [address record, IPv4 method, DNS server in use, [configured DNS servers],
//  [search domains], IPv6 method]. Empty when there is no usable store.
// *ethcount, when given, is set to the number of Ethernet services walked.
Value getTCPIP(Platform& platform, int* ethcount = nullptr);

// The TCP/IP list with what the TCP/IP check needs beside it.
struct TcpipReading {
  Value records;  // the TCP/IP list of getTCPIP
  // The service id of each record, in the list's order.
  std::vector<std::string> serviceIDs;
  // The current location's service in use (port_in_use.h); "" for none.
  std::string inUse;
  // Why the store could not be read (storeProblem); "" when it was.
  std::string storeProblem;
};

// The TCP/IP list from one reading of the store, ps and ifconfig running at
// most once each (through readings, which they may already hold).
TcpipReading readTCPIP(Platform& platform, ToolReadings& readings, int* ethcount = nullptr);

// The service's IPv4/ConfigMethod, or "".
std::string getTCP(const Platform& platform, const Value& service);
// The service's IPv6/ConfigMethod, or "".
std::string getIPv6Type(const Platform& platform, const Value& service);
// The service's DNS/ServerAddresses, or an empty list.
Value getDomain(const Platform& platform, const Value& service);
// The service's DNS/SearchDomains, or an empty list.
Value getSearchDomain(const Platform& platform, const Value& service);

// The DNS server that the resolver uses, as "/usr/bin/nslookup <interface>"
// reports it, or "/usr/bin/dig" when nslookup names none; "----------" when
// neither does or the interface name is empty (then no tool runs).
std::string getDNSServer(Platform& platform, std::string_view interfaceName);
// The same from a shared reading: each tool runs only when the reading has
// no answer of it (nslookup once per interface name).
std::string getDNSServer(Platform& platform, std::string_view interfaceName, ToolReadings& readings);

}  // namespace corvane
