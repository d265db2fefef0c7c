#pragma once
// One corvane-cli command: a class that declares the command's options (and
// which of them cannot be given together) and runs it. main registers each
// under its parent word in a CommandSet.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace corvane::cli {

class Command {
 public:
  Command(std::string name, std::string description) : name_(std::move(name)), description_(std::move(description)) {}
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // The word that names the command, and its line in the help.
  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }

  // Declares the command's options on its subcommand, bound to members of
  // this object, with their conflicts (CLI11's excludes): a conflict is a
  // usage error before anything runs.
  virtual void addOptions(CLI::App& command) = 0;
  // Runs the command once its options are parsed; returns the exit status.
  virtual int run() = 0;

 private:
  std::string name_;
  std::string description_;
};

// The commands of one program: each is added as a subcommand whose run
// stores its status in the set's exit status. The set keeps the commands,
// whose members the options write into, for as long as the program parses.
class CommandSet {
 public:
  // A word that only groups commands ("inspect network", "provider show"):
  // one of them must follow it.
  static CLI::App& group(CLI::App& parent, const std::string& name, const std::string& description);

  // Adds the command under parent (the program or a group).
  void add(CLI::App& parent, std::unique_ptr<Command> command);
  template <class C>
  void add(CLI::App& parent) {
    add(parent, std::make_unique<C>());
  }

  // The status of the command that ran; 0 when none did (help, version).
  int exitStatus() const { return exitStatus_; }

 private:
  std::vector<std::unique_ptr<Command>> commands_;
  int exitStatus_ = 0;
};

}  // namespace corvane::cli
