#include "host/system/ForkedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

namespace aihost {
namespace {

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

ChildEnding EndingOf(int status) {
  ChildEnding ending;
  if (WIFSIGNALED(status)) {
    ending.how = ChildEnding::How::Signalled;
    ending.code = WTERMSIG(status);
  } else {
    ending.how = ChildEnding::How::Exited;
    ending.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return ending;
}

ChildEnding NotStarted(const char* what) {
  ChildEnding ending;
  ending.error = std::string(what) + std::strerror(errno);
  return ending;
}

}  // namespace

bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline,
                     std::string& received) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd poller{fd, POLLIN, 0};
    const int ready = poll(&poller, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A failing poll is treated like the deadline: the child is killed rather than waited for.
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    received.append(buffer, static_cast<std::size_t>(n));
  }
}

ChildEnding RunForkedChild(const std::function<void(int pipeFd)>& child,
                           std::chrono::milliseconds timeout) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return NotStarted("cannot make a pipe: ");
  // What this process has buffered would otherwise be written twice, once by the child.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    const ChildEnding ending = NotStarted("cannot start a child process: ");
    close(fds[0]);
    close(fds[1]);
    return ending;
  }
  if (pid == 0) {
    close(fds[0]);
    child(fds[1]);
    _exit(127);  // a child that returns has nothing to report
  }
  close(fds[1]);
  std::string received;
  const bool closed = ReadUntilClosed(fds[0], std::chrono::steady_clock::now() + timeout, received);
  close(fds[0]);
  if (!closed) kill(pid, SIGKILL);
  ChildEnding ending = EndingOf(WaitFor(pid));
  if (!closed) ending.how = ChildEnding::How::TimedOut;
  ending.received = std::move(received);
  return ending;
}

}  // namespace aihost
