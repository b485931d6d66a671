/*
 * Starts a program with its three standard streams tied to files in a temporary folder, waits for
 * it to end and returns its status and outputs. RunZor and RunShell differ only in the program,
 * arguments and environment they hand to Spawn.
 */
#include "zor_cli/run_zor.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/files.h"
#include "support/temp_dir.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace zortest {

std::string ZorProgram() {
#ifdef ZOR_CLI_PROGRAM
  return ZOR_CLI_PROGRAM;
#else
  throw std::runtime_error("the zor command is not built (ZOR_BUILD_TOOLS is off)");
#endif
}

namespace {

ZorRun Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& input,
             const std::string& dir, char** env) {
  // Files instead of pipes: the child can write any amount without the parent having to drain it
  // meanwhile.
  TempDir io;
  const std::string in = io.File("stdin"), out = io.File("stdout"), err = io.File("stderr");
  WriteFile(in, input);
  std::vector<char*> argv;
  // The pointers borrow from program and args, which outlive the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in the order added, so the streams are opened before the folder changes.
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  // Returns an error number and does not report through errno.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wstatus = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  ZorRun run;
  // A child killed by a signal has no exit status and gives -1.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace

ZorRun RunZor(const std::vector<std::string>& args, const std::string& input, const std::string& dir) {
  return Spawn(ZorProgram(), args, input, dir, environ);
}

ZorRun RunShell(const std::string& line, const std::string& dir) {
  const std::string folder = std::filesystem::path(ZorProgram()).parent_path().string();
  const char* path = std::getenv("PATH");
  std::string pathVar = "PATH=" + folder + ":" + (path ? path : "/usr/bin:/bin");
  std::vector<std::string> vars{pathVar};
  // The inherited PATH is dropped, leaving one entry.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 5) != "PATH=") vars.emplace_back(*e);
  std::vector<char*> env;
  // Taken only once vars is complete, since growth could move the strings.
  for (std::string& v : vars) env.push_back(v.data());
  env.push_back(nullptr);
  return Spawn("/bin/sh", {"-c", line}, "", dir, env.data());
}

}  // namespace zortest
