#pragma once
// One repair at a time on a system: the repair, the undo and the pruning of
// backups each hold the system root's lock from before the backup to their
// end, so that two of them never interleave their steps.

#include <memory>

#include "core/platform.h"
#include "core/result.h"

namespace corvane {

// The root's lock, held while it lives.
using RepairLock = std::unique_ptr<PlatformLock>;

// Takes the root's lock without waiting (Platform::tryLockRoot). Fails with
// "busy" when another repair is running on the system, "lockFailed" when
// the lock cannot be taken.
Result<RepairLock> takeRepairLock(Platform& platform);

}  // namespace corvane
