// `zor datasets export` and `zor datasets import`: between the dataset-list
// document and a database.
#include <CLI/CLI.hpp>

#include "cli.h"

namespace zor_cli {

void AddDatasetsCommands(CLI::App& app, CommandList& commands) {
  auto* datasets = app.add_subcommand("datasets", "Move dataset lists between files and databases");
  datasets->require_subcommand(1);
  (void)commands;
}

}  // namespace zor_cli
