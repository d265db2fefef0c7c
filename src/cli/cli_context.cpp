/*
 * Holds the helpers the commands share: the options for the root, home, bundle, verbosity and raw
 * output, and a validator for whole numbers in a range. It also builds the platform and the bundle
 * from SystemOptions, refuses a root that is not a Mac system, prints JSON, and reads the capture
 * manifest into the host, time and OS version shown in headings and reports.
 */
#include "cli/cli_context.h"

#include <iostream>

#include "core/capture_archive.h"
#include "core/capture_manifest.h"
#include "core/capture_platform.h"
#include "core/display_width.h"

namespace corvane::cli {

void addRootOption(CLI::App& command, SystemOptions& options) {
  command
      .add_option("--root", options.root,
                  "System root: a captured Mac system, as a folder or a capture archive (.tar.gz) (default /)")
      ->transform(
          [](const std::string& value) {
            // An archive is unpacked into a private folder that is removed when
            // the program ends; the commands see a folder either way. A capture
            // of the earlier format is refused here.
            Result<std::string> folder = openRoot(value);
            // A failure to open the root becomes a CLI11 validation error carrying its sentence,
            // so parsing stops with that message.
            if (!folder) throw CLI::ValidationError(folder.error().sentence);
            return std::move(*folder);
          },
          "FOLDER or ARCHIVE");
}

void addHomeOption(CLI::App& command, SystemOptions& options) {
  command.add_option("--home", options.home, "The user's home folder, a path inside the root");
}

void addBundleOption(CLI::App& command, SystemOptions& options) {
  command.add_option("--bundle", options.bundle, "The application bundle folder")->check(CLI::ExistingDirectory);
}

void addVerboseOption(CLI::App& command, SystemOptions& options) {
  command.add_flag("--verbose", options.verbose, "Show the system-log texts on standard error");
}

void addRawOption(CLI::App& command, bool& raw) {
  command.add_flag("--raw", raw, "Print the reader's own lists (positional arrays), as earlier versions did");
}

CLI::Validator wholeNumber(long long min, long long max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& value) {
        const std::string refused = "\"" + value + "\" is not a whole number from " + range;
        // Digits alone: strtoll would take "0x10", " 7" or "-1", and octal "010".
        if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
          return refused;
        const long long number = std::stoll(value);
        if (number < min || number > max) return refused;
        // The option reads the number back with base prefixes: "010" would be 8.
        value = std::to_string(number);
        // An empty message accepts the value.
        return std::string();
      },
      "from " + range);
}

std::unique_ptr<Platform> makePlatform(const SystemOptions& options, const PlatformMakers& makers) {
  PlatformOptions platformOptions;
  platformOptions.root = options.root;
  platformOptions.home = options.home;
  // --no-pause turns off the platform's pauses.
  platformOptions.pauses = !options.noPause;
  auto platform = makeRootPlatform(platformOptions, makers);
  // The log quotes tool outputs and names from the system.
  if (options.verbose)
    platform->hooks().logSink = [](const std::string& text) { std::cerr << escapeControls(text) << '\n'; };
  return platform;
}

Bundle makeBundle(const SystemOptions& options) {
  // An empty --bundle locates the bundle; otherwise the given folder is used.
  return options.bundle.empty() ? Bundle::locate() : Bundle(options.bundle);
}

void printJson(const nlohmann::ordered_json& json) {
  // Invalid UTF-8 in texts from the system is replaced rather than thrown on, and non-ASCII
  // characters are written as they are.
  std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

std::string notAMacMessage(const Platform& platform) {
  // An empty message means the root is a Mac system; refuseNonMacRoot relies on that.
  if (isMacSystem(platform)) return "";
  // The running system's own root is shown as "/"; any other root is shown by its display name.
  const std::string root = platform.rootIsSystem() ? "/" : rootDisplayName(platform.root());
  return root + " is not a Mac system: give --root a captured system or a capture archive";
}

bool refuseNonMacRoot(const Platform& platform, bool json) {
  const std::string message = notAMacMessage(platform);
  if (message.empty()) return false;
  if (json)
    printJson(nlohmann::ordered_json{{"error", message}});
  else
    std::cerr << "corvane-cli: " << escapeControls(message, false) << '\n';
  return true;
}

std::optional<nlohmann::ordered_json> captureJson(const Platform& platform) {
  const auto manifest = readCaptureManifest(platform);
  // A root without a capture manifest gives nullopt, so the heading and the report carry no
  // capture.
  if (!manifest) return std::nullopt;
  return nlohmann::ordered_json{{"host", manifest->host}, {"time", manifest->time}, {"os", manifest->osVersion}};
}

}  // namespace corvane::cli
