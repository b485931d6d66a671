// Shared pieces of the zor command: exit statuses, the failure that ends a
// command, reading inputs and writing outputs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"

namespace CLI {
class App;
}

namespace zor_cli {

// What the exit status of a command says.
enum ExitStatus : int {
  kExitOk = 0,
  kExitInput = 1,  // bad JSON, validation failures, a path that reaches nothing
  kExitUsage = 2,  // bad command line
  kExitIo = 3,     // a file or a database could not be read or written
};

// A failure that ends the command: the exit status and a one-line message
// (main prints it on standard error after "zor: ").
class CommandError : public platform::Exception {
 public:
  CommandError(ExitStatus status, const std::string& message) : platform::Exception(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

// One subcommand: the CLI11 node that parses it and the action that runs it
// once its options are read. The action returns the exit status.
struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};
using CommandList = std::vector<Command>;

// Registration of each subcommand on the program's parser.
void AddFmtCommand(CLI::App& app, CommandList& commands);
void AddCheckCommand(CLI::App& app, CommandList& commands);
void AddGetCommand(CLI::App& app, CommandList& commands);
void AddValidateCommand(CLI::App& app, CommandList& commands);
void AddDatasetsCommands(CLI::App& app, CommandList& commands);
void AddPatchCommand(CLI::App& app, CommandList& commands);  // patch and merge-patch
void AddDiffCommand(CLI::App& app, CommandList& commands);

// A whole input: the name used in messages ("<stdin>" for standard input)
// and its bytes.
struct Input {
  std::string name;
  std::string bytes;
};

// True for the names that mean standard input ("-" and the empty text).
bool IsStandardInput(const std::string& path);
// Reads a file, or standard input for "-". Raises CommandError(kExitIo)
// naming the file and the system's reason when it cannot be read.
Input ReadInput(const std::string& path);
// Raises CommandError(kExitUsage) when standard input is named more than once
// among the inputs of one command (it can be read only once).
void RequireStandardInputOnce(const std::vector<std::string>& paths);

// Writes bytes to standard output; raises CommandError(kExitIo) when the
// write fails.
void WriteStdout(std::string_view bytes);
// Flushes standard output; raises CommandError(kExitIo) when that fails
// (a full disk, a closed pipe).
void FlushStdout();
// Writes the whole text to a new file (replacing it), or to standard output
// for "-" and the empty name. Raises CommandError(kExitIo) on failure.
void WriteOutput(const std::string& path, std::string_view bytes);

// A text made safe for one line of output: control characters become
// \n, \t, \r or \u00XX escapes.
std::string OneLine(std::string_view text);

}  // namespace zor_cli
