#pragma once
// Which devices the machine really has, from its interface list, and which
// of them it is using: the port the repair makes the location's active
// service (the built-in port in use, else the built-in Ethernet, else the
// built-in Wi-Fi) and the Wi-Fi device that AirPort services are bound to.
//
// Stores migrated from older Macs name devices the machine no longer has,
// and on most portables en0 is the Wi-Fi device, so neither "en0 is the
// built-in Ethernet" nor "en1 is AirPort" can be assumed when the machine
// says otherwise. Without an interface list they are assumed. A port that is
// not a physical built-in Ethernet or Wi-Fi device (a Thunderbolt IP port,
// which the list may call built-in Ethernet; a bridge; an adapter) is never
// the repair's port.

#include <string>

#include "core/platform.h"
#include "core/plist_value.h"
#include "inspect/tool_readings.h"

namespace corvane {

struct MachinePorts {
  // BSD name of the repair's port; "" when the interface list names no
  // physical built-in Ethernet or Wi-Fi device (there is nothing to repair on).
  std::string builtIn = "en0";
  // True when the repair's port is a Wi-Fi (IEEE80211) device.
  bool builtInIsWiFi = false;
  // BSD name of the Wi-Fi device.
  std::string wiFi = "en1";
  // True when the repair's port was chosen because ifconfig shows it up
  // with an IPv4 address.
  bool inUse = false;
};

// From interface list entries (an array of dictionaries with "BSD Name",
// "IOBuiltin", "SCNetworkInterfaceType", "IOInterfaceUnit", "IOPathMatch";
// lists of the early releases without "SCNetworkInterfaceType" are typed by
// their "IOPathMatch") and the address records of ifconfig (empty for no
// evidence): the repair's port is the physical built-in Ethernet or Wi-Fi
// device that has an IPv4 address (Ethernet first, then the lowest unit),
// else the built-in Ethernet of lowest unit, else the built-in Wi-Fi of
// lowest unit. Without a list (or an empty one) en0 is the built-in
// Ethernet and en1 the Wi-Fi device, and en1 is the repair's port when only
// it has an address. The Wi-Fi device is the Wi-Fi interface of lowest unit
// (built-in ones first), else en1.
MachinePorts machinePortsOf(const Value& interfaceEntries, const Value& addressRecords = Value());

// The same, read from the machine's interface list, without tool evidence.
MachinePorts findMachinePorts(const Platform& platform);
// The same with the evidence of ifconfig, through readings.
MachinePorts findMachinePorts(Platform& platform, ToolReadings& readings);

}  // namespace corvane
