#pragma once
// corvane-cli provider encode [--format N] IN OUT: a provider file made from
// plain UTF-8 settings.

#include <string>

#include "cli/command.h"

namespace corvane::cli {

class ProviderEncodeCommand : public Command {
 public:
  ProviderEncodeCommand();
  void addOptions(CLI::App& command) override;
  int run() override;

 private:
  std::string inPath_;
  std::string outPath_;
  int format_ = 2;
};

}  // namespace corvane::cli
