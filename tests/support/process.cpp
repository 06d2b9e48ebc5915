/*
 * Runs a built program to its end as a child process and collects its status and output, beside
 * helpers for temporary directories and whole files. RunProcess prepares the argument and
 * environment strings before it forks. The child then redirects its descriptors and replaces
 * itself, while the parent drains both pipes and only afterwards reaps it.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef KAVRO_BUILD_DIR
#define KAVRO_BUILD_DIR "."
#endif

std::string BuiltProgram(const std::string& name) { return std::string(KAVRO_BUILD_DIR) + "/" + name; }

ProcessResult RunProcess(const ProcessRun& run) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  const std::string program = run.Program.find('/') == std::string::npos ? BuiltProgram(run.Program) : run.Program;
  std::vector<std::string> words{program};
  words.insert(words.end(), run.Arguments.begin(), run.Arguments.end());
  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  for (const auto& [name, value] : run.Environment) environment.push_back(name + "=" + value);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (!run.WorkDirectory.empty() && chdir(run.WorkDirectory.c_str()) != 0) _exit(126);
    if (run.FileSizeLimit >= 0) {
      // An ignored signal stays ignored across execve, so a write past the limit fails with an
      // error instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(run.FileSizeLimit), static_cast<rlim_t>(run.FileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv, envp;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit leaves alone the stdio buffers and exit handlers
    // copied from the test program.
    _exit(127);
  }
  // While the parent held these write ends, read would never report the end of the output and the
  // loop below would not finish.
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  // Both pipes are watched together, since a child blocked on one full pipe would hang a parent
  // that waits on the other.
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe drops out.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.Out : result.Err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Signal 9, for example, gives 137.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp overwrites the six X characters in place, so pattern then holds the created path.
  std::string pattern = (std::filesystem::temp_directory_path() / "kavro-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  Path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
