#include "repair/repair_lock.h"

namespace corvane {

Result<RepairLock> takeRepairLock(Platform& platform) {
  bool busy = false;
  std::string why;
  RepairLock held = platform.tryLockRoot(busy, &why);
  if (busy)
    return fail("busy",
                "another repair is running on this system; nothing was changed (try again once it has finished)");
  if (!held) return fail("lockFailed", "nothing was changed: the system cannot be locked for the repair (" + why + ")");
  return held;
}

}  // namespace corvane
