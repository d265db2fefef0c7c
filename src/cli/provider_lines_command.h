#pragma once
// corvane-cli provider lines FILE: the descrambled lines of a provider file.

#include <string>

#include "cli/command.h"

namespace corvane::cli {

class ProviderLinesCommand : public Command {
 public:
  ProviderLinesCommand();
  void addOptions(CLI::App& command) override;
  int run() override;

 private:
  std::string path_;
};

}  // namespace corvane::cli
