#pragma once
// Which service of the current location the Mac is using: the one the
// network and TCP/IP checks judge, and whose port a repair keeps.
//
// A service is in use when the tools say so: a PPP service whose PPP daemon
// runs for it (ps), any other service whose device is up with an IPv4 address
// (ifconfig). The first active service of the current location, in service
// order, that is in use is the service in use; without such evidence (no
// service in use, or tools that say nothing) there is none, and the checks
// judge the first active service.

#include <string>
#include <string_view>

#include "core/platform.h"
#include "core/plist_value.h"
#include "inspect/tool_readings.h"

namespace corvane {

// Whether a service dictionary is in use: its type "PPP" and pppServiceID
// its own id, or another type and a record of addressRecords (the ifconfig
// records) for its device with an IPv4 address.
bool isServiceInUse(std::string_view serviceID, const Value& service, std::string_view pppServiceID,
                    const Value& addressRecords);

// Whether ifconfig's records show the device up with an IPv4 address.
bool deviceHasAddress(std::string_view device, const Value& addressRecords);

// The id of the current location's first active service in use; "" when
// none is (the store is read as given, the tools through readings).
std::string serviceIDInUse(const Value& store, Platform& platform, ToolReadings& readings);

}  // namespace corvane
