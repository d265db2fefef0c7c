#pragma once
// The repair's modes that build the repaired store: the repair itself, its
// dry run and the fix kit. Each says what it did on stdout (a failure on
// stderr) and returns the exit status.

#include <string>

#include "cli/repair_mode.h"
#include "core/platform.h"
#include "provider/provider_datas.h"

namespace corvane::cli {

// Replaces the store by the repaired one, keeping a backup; asks first
// without --yes. Nothing changes when the settings already match.
int repairMode(Platform& platform, const ProviderDatas& settings, bool yes);

// Builds the repair in memory and says what it would change; writes
// nothing, not even the private copy.
int dryRunMode(Platform& platform, const ProviderDatas& settings);

// Builds the repaired store of a captured system and writes it, with the
// scripts that install and undo it on the captured Mac, into folder.
int kitMode(Platform& platform, const ProviderDatas& settings, const std::string& folder);

}  // namespace corvane::cli
