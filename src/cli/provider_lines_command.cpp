#include "cli/provider_lines_command.h"

#include <iostream>

#include "cli/provider_messages.h"
#include "core/display_width.h"
#include "core/shift_jis.h"
#include "provider/decode_file.h"
#include "provider/provider_datas.h"

namespace corvane::cli {

ProviderLinesCommand::ProviderLinesCommand() : Command("lines", "The descrambled lines of a provider file") {}

void ProviderLinesCommand::addOptions(CLI::App& command) {
  command.add_option("FILE", path_, "Provider file")->required();
}

int ProviderLinesCommand::run() {
  DecodeFile reader;
  if (!reader.OpenFile(path_)) return cannotOpenProviderFile(path_);
  std::string text;
  bool anyEntry = false;
  while (const char* line = reader.GetDecodedLine()) {
    // A line of the file, shown as text: nothing in it reaches the terminal as a control.
    text += escapeControls(shiftJisToUtf8Lossy(line), false) + "\n";
    anyEntry = anyEntry || getKeyAndValue(line).size() == 2;
  }
  reader.CloseFile();
  if (!anyEntry) return noProviderSettings(path_);
  std::cout << text;
  return 0;
}

}  // namespace corvane::cli
