#include "SpawnedProgram.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace aihost {
namespace {

// The pipe's two ends, closed when the object goes.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    // Close-on-exec, so that a child another thread starts meanwhile holds no end of it.
    if (pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() {
    for (const int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseWriteEnd() {
    close(fds[1]);
    fds[1] = -1;
  }
};

// `test` catches no signal in this process, so neither read nor waitpid is ever interrupted (and
// waitpid does not fail otherwise: the child is ours); the retries are kept for a caller that does.
void ReadAll(int fd, std::string& out) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {  // GCOVR_EXCL_BR_LINE: never EINTR, see above
      return;
    }
  }
}

void Wait(pid_t child, SpawnedResult& result) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {  // GCOVR_EXCL_BR_LINE: see ReadAll
    if (errno != EINTR) return;             // GCOVR_EXCL_LINE
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Starts the program with its standard output and standard error on `fd`; 0 or an errno.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, int fd,
          pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

SpawnedResult RunSpawned(const std::string& program, const std::vector<std::string>& arguments) {
  SpawnedResult result;
  Pipe output;
  if (output.fds[0] < 0) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  pid_t child = 0;
  if (const int error = Spawn(program, arguments, output.fds[1], child); error != 0) {
    result.error = "cannot start " + program + ": " + std::strerror(error);
    return result;
  }
  output.CloseWriteEnd();
  ReadAll(output.fds[0], result.output);
  Wait(child, result);
  return result;
}

}  // namespace aihost
