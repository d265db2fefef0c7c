#pragma once
// What the check sequence reads from the system, and the repair it applies:
// one seam, so that the controller can be driven by the real readers or by
// the tests' canned results. Results are in the readers' own list formats.

#include <string>
#include <string_view>
#include <vector>

#include "core/plist_value.h"
#include "inspect/get_network.h"
#include "inspect/tcpip.h"
#include "repair/repair_plan.h"

namespace corvane {

struct ProviderDatas;

// How a repair the controller asked for ended: applied once the repaired
// store is installed; warning names what failed of the best-effort steps
// after it (name lookup's reload, the interface wait), one line.
struct AppliedRepair {
  bool applied = false;
  std::string warning;
};

class CheckReaders {
 public:
  virtual ~CheckReaders() = default;
  // The OS text and the start-up disk text of the system row.
  virtual std::string getOS() = 0;
  virtual std::string getHDD() = 0;
  // Why the system's version cannot be read ("" when it can).
  virtual std::string systemVersionProblem() { return ""; }
  // The system profiler's items of a data type ("SPHardwareDataType").
  virtual Value getSystemProfile(std::string_view dataType) = 0;
  // The port list [current location, [location, [port entry...]]...], its
  // service ids and the service in use.
  virtual NetworkReading getNetwork() = 0;
  // The TCP/IP list [[address record, method, DNS in use, [servers],
  // [domains], IPv6 method]...], its service ids and the service in use.
  virtual TcpipReading getTCPIP() = 0;
  // The system may have changed (a new check sequence, a repair): the
  // readers that follow run their tools again. Until then the readers of a
  // sequence share one answer of each tool command.
  virtual void readToolsAfresh() {}
  // Four version texts: Internet Explorer, Safari, Netscape, Firefox.
  virtual Value getBrowser() = 0;
  // [version, account count, first account name, [account...]]
  virtual Value getMail() = 0;
  // The system paths of the mounted local volumes.
  virtual std::vector<std::string> mountedLocalVolumePaths() = 0;
  // Builds and applies the repair location.
  virtual AppliedRepair OnRepair(const ProviderDatas& prvs) = 0;
  // What the repair would do, for its offer; nothing known by default.
  virtual RepairPlan planRepair(const ProviderDatas& prvs) {
    (void)prvs;
    return {};
  }
};

}  // namespace corvane
