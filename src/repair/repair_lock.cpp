/*
 * Wraps the platform's root lock in a Result, telling a lock held by another repair apart from any
 * other failure to take it.
 */
#include "repair/repair_lock.h"

namespace corvane {

Result<RepairLock> takeRepairLock(Platform& platform) {
  auto taken = platform.tryLockRoot();
  if (taken) return std::move(*taken);
  if (taken.error().cause == "busy")
    return fail("busy",
                "another repair is running on this system; nothing was changed (try again once it has finished)");
  return fail("lockFailed",
              "nothing was changed: the system cannot be locked for the repair (" + taken.error().sentence + ")");
}

}  // namespace corvane
