#pragma once
// How the repair's modes speak: failures and warnings on stderr, a question
// on the terminal.

#include <string>

namespace corvane::cli {

// "corvane-cli repair: WHY" on stderr; returns the exit status 1. The reason
// may quote names from the system (services, locations, paths).
int failRepair(const std::string& why);

// A best-effort step after a change that is done: said, the command
// succeeds. Nothing for an empty warning.
void warnIfAny(const std::string& warning);

// Asks the question on the terminal; without one the answer is no.
bool confirmed(const std::string& question);

}  // namespace corvane::cli
