#pragma once
// One reading of the tools that several readers consult: "/bin/ps -a" (the
// PPP daemon's service), "/sbin/ifconfig -au" (the interfaces' addresses) and
// the resolver tools ("/usr/bin/nslookup <interface>", "/usr/bin/dig").
// The readers of one check sequence share it, so that each tool runs at most
// once per sequence however many services the store holds; a new sequence,
// and the check after a repair, start from a new reading.

#include <map>
#include <optional>
#include <string>

#include "core/platform.h"
#include "core/plist_value.h"

namespace corvane {

struct ToolReadings {
  // What each tool printed, once it has been run; nullopt before.
  std::optional<std::string> ps;
  std::optional<std::string> ifconfig;
  std::optional<std::string> dig;
  // nslookup's output by its argument, the interface name.
  std::map<std::string, std::string> nslookup;
};

// The output of "/bin/ps -a", run the first time it is asked for.
const std::string& psReading(Platform& platform, ToolReadings& readings);
// The output of "/sbin/ifconfig -au", run the first time it is asked for.
const std::string& ifconfigReading(Platform& platform, ToolReadings& readings);

// The output of "/usr/bin/nslookup <interfaceName>", run the first time it
// is asked for with that name.
const std::string& nslookupReading(Platform& platform, ToolReadings& readings, const std::string& interfaceName);
// The output of "/usr/bin/dig", run the first time it is asked for.
const std::string& digReading(Platform& platform, ToolReadings& readings);

// The service id that the running PPP daemon serves ("" for none), from the
// reading's ps output.
std::string pppServiceIDOf(Platform& platform, ToolReadings& readings);
// The address records of the reading's ifconfig output.
Value addressRecordsOf(Platform& platform, ToolReadings& readings);

}  // namespace corvane
