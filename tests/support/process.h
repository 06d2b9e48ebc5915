// Running the built programs as processes, as a sysop or a cron job would.
#pragma once

#include <string>
#include <utility>
#include <vector>

/// How a finished process went.
struct ProcessResult {
  int Status = -1;      // exit status, or 128 + signal number
  std::string Out;      // standard output
  std::string Err;      // standard error
};

/// What to run and where.
struct ProcessRun {
  std::string Program;                // "kavro", "velsor", ...: a file in the build directory
  std::vector<std::string> Arguments;
  std::string WorkDirectory;          // empty: the current one
  std::vector<std::pair<std::string, std::string>> Environment;  // added to a minimal one
  long FileSizeLimit = -1;            // RLIMIT_FSIZE in bytes when >= 0 (SIGXFSZ ignored)

  ProcessRun(std::string program, std::vector<std::string> arguments = {}, std::string workDirectory = {})
      : Program(std::move(program)), Arguments(std::move(arguments)), WorkDirectory(std::move(workDirectory)) {}
};

/// Runs the program with standard input from /dev/null and both output
/// streams captured (not a terminal), and waits for it.
ProcessResult RunProcess(const ProcessRun& run);

/// Path of a built program.
std::string BuiltProgram(const std::string& name);

/// A fresh directory that is removed with everything in it at scope end.
struct TemporaryDirectory {
  std::string Path;
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

/// Whole-file helpers for tests.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
