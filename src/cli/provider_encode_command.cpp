/*
 * Turns a plain UTF-8 settings file into a scrambled provider file. addOptions binds IN, OUT and
 * --format to members, and run reads IN from the host, encodes it and writes OUT. Each failure
 * gives a one-line stderr message and status 1.
 */
#include "cli/provider_encode_command.h"

#include <iostream>

#include "cli/cli_context.h"
#include "core/display_width.h"
#include "core/host_platform.h"
#include "provider/provider_encoder.h"

namespace corvane::cli {

ProviderEncodeCommand::ProviderEncodeCommand() : Command("encode", "Make a provider file from plain UTF-8 settings") {}

void ProviderEncodeCommand::addOptions(CLI::App& command) {
  // wholeNumber keeps the format to 1 or 2; without --format, format_ stays 2.
  command.add_option("--format", format_, "Scrambling format")->transform(wholeNumber(1, 2));
  command.add_option("IN", inPath_, "Plain settings, one key=value per line")->required();
  command.add_option("OUT", outPath_, "Provider file to write")->required();
}

int ProviderEncodeCommand::run() {
  // The files the user named, on the host.
  HostPlatform host({.syslog = false});
  const std::optional<std::string> text = host.readHostFile(inPath_);
  if (!text) {
    std::cerr << "corvane-cli: cannot read " << escapeControls(inPath_, false) << "\n";
    return 1;
  }
  EncodedProviderFile file = encodeProviderFile(*text, format_);
  if (!file.ok) {
    // The path and the encoder's error are escaped together, since both may carry terminal
    // controls.
    std::cerr << "corvane-cli: " << escapeControls(inPath_ + ": " + file.error, false) << "\n";
    return 1;
  }
  // Write beside the target, then rename over it: no half-written file.
  if (!host.writeHostFile(outPath_, file.bytes)) {
    std::cerr << "corvane-cli: cannot write " << escapeControls(outPath_, false) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace corvane::cli
