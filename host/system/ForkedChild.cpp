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

std::optional<std::string> StartForkedChild(const std::function<void(int pipeFd)>& child,
                                            ForkedChild& started) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    const std::string why = std::string("cannot start a child process: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return why;
  }
  if (pid == 0) {
    close(fds[0]);
    // Counted in the child, which ends with _exit before a coverage build writes its counters.
    child(fds[1]);  // GCOVR_EXCL_BR_LINE
    _exit(127);     // a child that returns has nothing to report
  }
  close(fds[1]);
  started = {pid, fds[0]};
  return std::nullopt;
}

ChildEnding WaitForChild(pid_t pid) {
  int status = 0;
  pid_t waited = -1;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  ChildEnding ending;
  ending.how = ChildEnding::How::Exited;
  // Reaped by no one here: with SIGCHLD ignored (a plug-in may set that) the system discards the
  // child's status, so how it ended is unknown, and never taken for a clean exit.
  if (waited < 0) {
    ending.code = -1;
  } else if (WIFSIGNALED(status)) {
    ending.how = ChildEnding::How::Signalled;
    ending.code = WTERMSIG(status);
  } else {
    // Without WUNTRACED, a child that did not die of a signal exited.
    ending.code = WEXITSTATUS(status);
  }
  return ending;
}

void KillChild(pid_t pid) {
  kill(pid, SIGKILL);
  WaitForChild(pid);
}

ChildEnding RunForkedChild(const std::function<void(int pipeFd)>& child,
                           std::chrono::milliseconds timeout) {
  ForkedChild started;
  if (auto why = StartForkedChild(child, started)) {
    ChildEnding ending;
    ending.error = std::move(*why);
    return ending;
  }
  std::string received;
  const bool closed =
      ReadUntilClosed(started.fd, std::chrono::steady_clock::now() + timeout, received);
  close(started.fd);
  ChildEnding ending;
  if (closed) {
    ending = WaitForChild(started.pid);
  } else {
    KillChild(started.pid);
    ending.how = ChildEnding::How::TimedOut;
  }
  ending.received = std::move(received);
  return ending;
}

bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline,
                     std::string& received) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd poller{fd, POLLIN, 0};
    const int ready = poll(&poller, 1, static_cast<int>(left.count()));
    // A poll of one open descriptor fails only when a signal interrupts it.
    if (ready < 0 && errno == EINTR) continue;  // GCOVR_EXCL_BR_LINE
    // A failing poll is treated like the deadline: the child is killed rather than waited for.
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A pipe that poll found readable does not block, so no signal interrupts the read.
    if (n < 0 && errno == EINTR) continue;  // GCOVR_EXCL_BR_LINE
    if (n <= 0) return true;
    received.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace aihost
