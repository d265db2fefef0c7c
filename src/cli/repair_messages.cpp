/*
 * Writes the repair modes' failures and warnings to stderr under a fixed prefix, and reads
 * yes-or-no answers from the terminal.
 */
#include "cli/repair_messages.h"

#include <unistd.h>

#include <iostream>

#include "core/display_width.h"

namespace corvane::cli {

int failRepair(const std::string& why) {
  std::cerr << "corvane-cli repair: " << escapeControls(why, false) << "\n";
  return 1;
}

void warnIfAny(const std::string& warning) {
  if (!warning.empty()) std::cerr << "corvane-cli repair: warning: " << escapeControls(warning, false) << "\n";
}

bool confirmed(const std::string& question) {
  // stdin is the stream checked, because the answer is read from std::cin.
  if (!::isatty(STDIN_FILENO)) return false;
  std::cerr << escapeControls(question) << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  // Only these four exact spellings count as yes; "Yes", "y " with a trailing space, or the end of
  // input all count as no.
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "YES";
}

}  // namespace corvane::cli
