#pragma once
// corvane-cli provider show FILE: the provider settings of a provider file,
// as JSON.

#include <string>

#include "cli/command.h"

namespace corvane::cli {

class ProviderShowCommand : public Command {
 public:
  ProviderShowCommand();
  void addOptions(CLI::App& command) override;
  int run() override;

 private:
  std::string path_;
};

}  // namespace corvane::cli
