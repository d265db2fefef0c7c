/*
 * Each message passes the path through escapeControls before writing it to stderr, and returns 1
 * so that a command's run() can return the call directly as its exit status.
 */
#include "cli/provider_messages.h"

#include <iostream>

#include "core/display_width.h"

namespace corvane::cli {

int cannotOpenProviderFile(const std::string& path) {
  std::cerr << "corvane-cli: cannot open provider file " << escapeControls(path, false) << "\n";
  return 1;
}

int noProviderSettings(const std::string& path) {
  std::cerr << "corvane-cli: " << escapeControls(path, false) << " holds no provider settings\n";
  return 1;
}

}  // namespace corvane::cli
