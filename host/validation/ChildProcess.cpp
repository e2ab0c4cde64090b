#include "host/validation/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "host/trace/TraceValue.h"
#include "host/validation/InFlight.h"

namespace aihost {
namespace {

using Clock = std::chrono::steady_clock;

// The outcome on the wire: one letter for the result, then the detail.
std::string Encode(const CheckVerdict& outcome) {
  return std::string(1, CheckResultName(outcome.result)[0]) + outcome.detail;
}

bool Decode(const std::string& message, CheckVerdict& outcome) {
  if (message.empty()) return false;
  for (CheckResult result : {CheckResult::Pass, CheckResult::Fail, CheckResult::Skip}) {
    if (message[0] == CheckResultName(result)[0]) {
      outcome = {result, message.substr(1)};
      return true;
    }
  }
  return false;
}

void WriteAll(int fd, const std::string& data) {
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void RunChild(const std::function<CheckVerdict()>& work, int resultFd) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  CheckVerdict outcome;
  try {
    outcome = work();
  } catch (const std::exception& error) {
    outcome = {CheckResult::Fail, error.what()};
  } catch (...) {
    outcome = {CheckResult::Fail, "an exception of unknown type reached the check"};
  }
  WriteAll(resultFd, Encode(outcome));
  close(resultFd);
  std::fflush(nullptr);
  // No exit handlers: they belong to the parent, whose state the child only copied.
  _exit(0);
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "killed by signal " + std::to_string(signal) +
         (name != nullptr ? " (" + std::string(name) + ")" : "");
}

// " while the plug-in handled IPC_MSG_PLAN (...)", or nothing when the child noted nothing.
std::string InFlightText() {
  const std::string note = LastInFlightNote();
  return note.empty() ? "" : " " + note;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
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

CheckVerdict RunInChildProcess(const std::function<CheckVerdict()>& work,
                               std::chrono::milliseconds timeout) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return {CheckResult::Fail, std::string("cannot make a pipe: ") + std::strerror(errno)};
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  StartInFlightNotes();
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {CheckResult::Fail,
            std::string("cannot start a child process: ") + std::strerror(errno)};
  }
  if (child == 0) {
    close(fds[0]);
    RunChild(work, fds[1]);
  }
  close(fds[1]);
  std::string received;
  const bool finished = ReadUntilClosed(fds[0], Clock::now() + timeout, received);
  close(fds[0]);
  if (!finished) {
    kill(child, SIGKILL);
    WaitFor(child);
    const double seconds = std::chrono::duration<double>(timeout).count();
    return {CheckResult::Timeout, "no result within " + ShortestDouble(seconds) +
                                      " s; the child process was killed" + InFlightText()};
  }
  const int status = WaitFor(child);
  if (WIFSIGNALED(status)) {
    return {CheckResult::Crash, SignalText(WTERMSIG(status)) + InFlightText()};
  }
  CheckVerdict outcome;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && Decode(received, outcome)) return outcome;
  // A sanitizer that catches a crash reports it on standard error and exits instead of dying by
  // the signal.
  return {CheckResult::Crash, "exited with status " +
                                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                  " before reporting a result (a crash caught by a sanitizer, or "
                                  "an exit in the plug-in; see standard error)" +
                                  InFlightText()};
}

}  // namespace aihost
