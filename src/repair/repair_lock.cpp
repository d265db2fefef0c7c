#include "repair/repair_lock.h"

namespace corvane {

RepairLock takeRepairLock(Platform& platform) {
  RepairLock lock;
  auto taken = platform.tryLockRoot();
  if (taken)
    lock.held = std::move(*taken);
  else if (taken.error().cause == "busy")
    lock.failure = "another repair is running on this system; nothing was changed (try again once it has finished)";
  else
    lock.failure = "nothing was changed: the system cannot be locked for the repair (" + taken.error().sentence + ")";
  return lock;
}

}  // namespace corvane
