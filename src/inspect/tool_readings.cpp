/*
 * Runs each diagnostic tool at most once per ToolReadings and returns its cached output. ps,
 * ifconfig and dig fill an optional on first use, and nslookup fills one map entry per interface
 * name. pppServiceIDOf and addressRecordsOf parse the cached ps and ifconfig text.
 */
#include "inspect/tool_readings.h"

#include "inspect/ifconfig_output.h"
#include "inspect/ps_output.h"

namespace corvane {

const std::string& psReading(Platform& platform, ToolReadings& readings) {
  if (!readings.ps) readings.ps = platform.runTool("/bin/ps", {"-a"}).output;
  return *readings.ps;
}

const std::string& ifconfigReading(Platform& platform, ToolReadings& readings) {
  if (!readings.ifconfig) readings.ifconfig = platform.runTool("/sbin/ifconfig", {"-au"}).output;
  return *readings.ifconfig;
}

const std::string& nslookupReading(Platform& platform, ToolReadings& readings, const std::string& interfaceName) {
  auto found = readings.nslookup.find(interfaceName);
  // Returned references stay valid while readings lives, since std::map entries do not move when
  // others are added.
  if (found == readings.nslookup.end())
    found =
        readings.nslookup.emplace(interfaceName, platform.runTool("/usr/bin/nslookup", {interfaceName}).output).first;
  return found->second;
}

const std::string& digReading(Platform& platform, ToolReadings& readings) {
  if (!readings.dig) readings.dig = platform.runTool("/usr/bin/dig", {}).output;
  return *readings.dig;
}

std::string pppServiceIDOf(Platform& platform, ToolReadings& readings) {
  return pppServiceIDFromPs(psReading(platform, readings));
}

Value addressRecordsOf(Platform& platform, ToolReadings& readings) {
  return addressRecordsFromIfconfig(ifconfigReading(platform, readings));
}

}  // namespace corvane
