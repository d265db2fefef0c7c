#pragma once
// The failures the provider commands share, said in one line on stderr.

#include <string>

namespace corvane::cli {

// "cannot open provider file PATH"; returns the exit status 1.
int cannotOpenProviderFile(const std::string& path);
// "PATH holds no provider settings"; returns the exit status 1.
int noProviderSettings(const std::string& path);

}  // namespace corvane::cli
