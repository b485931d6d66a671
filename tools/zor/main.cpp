// zor: format, check, query and validate JSON documents, and move dataset
// lists between files and databases, from the command line.
//
// Exit statuses: 0 done, 1 bad input (JSON that does not parse, validation
// failures, a path that reaches nothing), 2 bad usage, 3 a file or database
// that cannot be read or written. Every error is one line on standard error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>

#include "cli.h"

#ifndef ZOR_VERSION
#define ZOR_VERSION "unknown"
#endif

namespace {

using namespace zor_cli;

int PrintError(const std::string& message, int status) {
  std::fflush(stdout);
  std::cerr << "zor: " << OneLine(message) << '\n';
  return status;
}

const CLI::App* FindCommand(const CLI::App& node, const std::string& name) {
  for (const CLI::App* sub : node.get_subcommands([](const CLI::App*) { return true; }))
    if (sub->get_name() == name) return sub;
  return nullptr;
}

bool HasCommand(const CLI::App& app, const std::string& name) { return FindCommand(app, name) != nullptr; }

// `zor help [COMMAND...]`: the help of the program or of one subcommand.
void AddHelpCommand(CLI::App& app, CommandList& commands) {
  auto* help = app.add_subcommand("help", "Show the help of the program or of a command");
  auto names = std::make_shared<std::vector<std::string>>();
  help->add_option("COMMAND", *names, "A command, e.g. 'fmt' or 'datasets export'");
  commands.push_back(
      {help, [&app, names] {
         const CLI::App* node = &app;
         std::string prefix = app.get_name();
         for (const std::string& name : *names) {
           const CLI::App* next = FindCommand(*node, name);
           if (next == nullptr || name == "help")
             throw CommandError(kExitUsage, "help: no command '" + OneLine(name) + "'");
           if (node != &app) prefix += " " + node->get_name();
           node = next;
         }
         // The program's own help goes through the formatter: App::help would
         // show the help of the parsed subcommand, `help` itself.
         WriteStdout(node == &app ? app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal)
                                  : node->help(prefix));
         return static_cast<int>(kExitOk);
       }});
}

int Run(int argc, char** argv) {
  CLI::App app{"Format, check, query and validate JSON; move dataset lists between files and databases.", "zor"};
  app.set_version_flag("--version", std::string("zor ") + ZOR_VERSION, "Print the version and exit");
  app.require_subcommand(1);
  app.footer("Exit status: 0 done, 1 bad input, 2 bad usage, 3 file or database error.");
  CommandList commands;
  AddFmtCommand(app, commands);
  AddCheckCommand(app, commands);
  AddGetCommand(app, commands);
  AddValidateCommand(app, commands);
  AddDatasetsCommands(app, commands);
  AddPatchCommand(app, commands);
  AddDiffCommand(app, commands);
  AddHelpCommand(app, commands);
  // A first word that names no command would otherwise be reported as a
  // missing command.
  if (argc > 1 && argv[1][0] != '-' && !HasCommand(app, argv[1]))
    return PrintError(std::string("no command '") + argv[1] + "' (see 'zor --help')", kExitUsage);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::ParseError& e) {
    return PrintError(std::string(e.what()) + " (see 'zor --help')", kExitUsage);
  }
  for (const Command& command : commands) {
    if (!command.app->parsed()) continue;
    const int status = command.run();
    FlushStdout();
    return status;
  }
  return PrintError("a command is required (see 'zor --help')", kExitUsage);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const CommandError& e) {
    return PrintError(e.what(), e.Status());
  } catch (const std::bad_alloc&) {
    return PrintError("out of memory", kExitIo);
  } catch (const platform::Exception& e) {
    return PrintError(e.what(), kExitIo);
  } catch (const std::exception& e) {
    return PrintError(e.what(), kExitIo);
  }
}
