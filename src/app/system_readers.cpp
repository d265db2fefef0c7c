/*
 * Gives the check its system readers. Each call forwards to the function of the same name, through
 * guarded, which turns an exception into a logged failure and a value-initialized result. The tool
 * answers live in readings_, which getNetwork, getTCPIP, OnRepair and planRepair all pass along.
 * readToolsAfresh and each repair reset readings_, so later reads see the changed system.
 */
#include "app/system_readers.h"

#include <exception>

#include "core/authorizer.h"
#include "inspect/get_network.h"
#include "inspect/tcpip.h"
#include "inventory/app_versions.h"
#include "inventory/local_volumes.h"
#include "inventory/mail_discovery.h"
#include "inventory/system_info.h"
#include "provider/provider_datas.h"
#include "repair/network_repair.h"

namespace corvane {
namespace {

class SystemReaders : public CheckReaders {
 public:
  explicit SystemReaders(Platform& platform) : platform_(platform) {}

  std::string getOS() override {
    return guarded("getOS", [&] { return corvane::getOS(platform_); });
  }
  std::string getHDD() override {
    return guarded("getHDD", [&] { return corvane::getHDD(platform_); });
  }
  std::string systemVersionProblem() override {
    return guarded("systemVersionProblem", [&] { return corvane::systemVersionProblem(platform_); });
  }
  Value getSystemProfile(std::string_view dataType) override {
    return guarded("getSystemProfile", [&] { return corvane::getSystemProfile(platform_, dataType); });
  }
  NetworkReading getNetwork() override {
    return guarded("getNetwork", [&] { return corvane::readNetwork(platform_, readings_); });
  }
  TcpipReading getTCPIP() override {
    return guarded("getTCPIP", [&] { return corvane::readTCPIP(platform_, readings_); });
  }
  void readToolsAfresh() override { readings_ = {}; }
  Value getBrowser() override {
    return guarded("getBrowser", [&] { return corvane::getBrowser(platform_); });
  }
  Value getMail() override {
    return guarded("getMail", [&] { return corvane::getMail(platform_); });
  }

  // This call is not wrapped in guarded, so an exception from it reaches the caller.
  std::vector<std::string> mountedLocalVolumePaths() override { return corvane::mountedLocalVolumePaths(platform_); }

  AppliedRepair OnRepair(const ProviderDatas& prvs) override {
    return guarded("OnRepair", [&] {
      SystemAuthorizer authorizer(platform_);
      const Result<RepairDone> outcome = corvane::OnRepair(platform_, authorizer, prvs, &readings_);
      // The repaired system answers afresh.
      readings_ = {};
      // A repair counts as applied only when it succeeded and the system did not already match the
      // provider's settings. Any other outcome is logged with its sentence and carries no warning.
      const bool applied = outcome && !outcome->alreadyMatches;
      if (!applied) platform_.verboseLog("The network repair was not applied: " + sentenceOf(outcome));
      return AppliedRepair{applied, applied ? outcome->warning : std::string()};
    });
  }

  RepairPlan planRepair(const ProviderDatas& prvs) override {
    // A plan that fails gives an empty RepairPlan instead of an error.
    return corvane::planRepair(platform_, prvs, &readings_).value_or(RepairPlan{});
  }

 private:
  // A reader that fails (memory running out on a huge answer) gives its
  // "not found" result; the failure goes to the log, never further up.
  template <typename Read>
  auto guarded(const char* name, Read read) -> decltype(read()) {
    try {
      return read();
    } catch (const std::exception& error) {
      logFailure(name, error.what());
    } catch (...) {
      logFailure(name, "unknown error");
    }
    // Reached only after a caught exception. The result is value-initialized, for example "" for
    // the string readers.
    return {};
  }
  void logFailure(const char* name, const char* what) {
    // The logging is wrapped too, so a failure while building or writing the message cannot escape
    // the catch handler that called it.
    try {
      platform_.verboseLog(std::string(name) + " failed: " + what);
    } catch (...) {
    }
  }

  Platform& platform_;
  // The tools' answers of the current check sequence.
  ToolReadings readings_;
};

}  // namespace

std::unique_ptr<CheckReaders> makeSystemReaders(Platform& platform) {
  return std::make_unique<SystemReaders>(platform);
}

}  // namespace corvane
