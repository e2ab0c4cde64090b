#include "host/validation/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/system/ForkedChild.h"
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
  for (CheckResult result : {CheckResult::Pass, CheckResult::Fail, CheckResult::Crash,
                             CheckResult::Timeout, CheckResult::Skip}) {
    if (!message.empty() && message[0] == CheckResultName(result)[0]) {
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
    // The parent reads until the child ends, so a write to the pipe does not fail here.
    if (n < 0 && errno == EINTR) continue;  // GCOVR_EXCL_BR_LINE
    if (n <= 0) return;                     // GCOVR_EXCL_BR_LINE
    written += static_cast<std::size_t>(n);
  }
}

#ifdef AI_COVERAGE
extern "C" void __gcov_dump(void);  // libgcov's, linked in by --coverage
#endif

// In a coverage build, writes this process's gcov counters, which _exit would otherwise drop (they
// are written by an exit handler); so the checks run in children count. Only the host's: a
// shared library keeps its libgcov to itself (cmake/AiCoverage.cmake), so the plug-in's counters in
// a child are not written; the plug-in's coverage comes from the tests that load it in-process.
void FlushCoverageCounters() {
#ifdef AI_COVERAGE
  __gcov_dump();
#endif
}

CheckVerdict VerdictOfWork(const std::function<CheckVerdict()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    return {CheckResult::Fail, error.what()};
  } catch (...) {
    return {CheckResult::Fail, "an exception of unknown type reached the check"};
  }
}

[[noreturn]] void RunChild(const std::function<CheckVerdict()>& work, int resultFd) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  WriteAll(resultFd, Encode(VerdictOfWork(work)));
  close(resultFd);
  std::fflush(nullptr);
  FlushCoverageCounters();
  // No exit handlers: they belong to the parent, whose state the child only copied.
  _exit(0);
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  // The C libraries here name every signal, an unknown one too ("Unknown signal 99").
  return "killed by signal " + std::to_string(signal) +
         (name != nullptr ? " (" + std::string(name) + ")" : "");  // GCOVR_EXCL_BR_LINE
}

// " while the plug-in handled IPC_MSG_PLAN (...)", or nothing when the child noted nothing.
std::string InFlightText(std::size_t slot) {
  const std::string note = LastInFlightNote(slot);
  return note.empty() ? "" : " " + note;
}

// One piece of work under way in a child process.
struct Running {
  std::size_t index = 0;  // of the work
  std::size_t slot = 0;   // its in-flight note
  pid_t pid = -1;
  int fd = -1;  // the read end of its result pipe
  Clock::time_point deadline;
  std::string received;
};

// Forks a child for the work; a verdict instead when that is not possible.
std::optional<CheckVerdict> Start(const std::function<CheckVerdict()>& work, Running& running,
                                  std::chrono::milliseconds timeout) {
  StartInFlightNotes(running.slot);
  ForkedChild child;
  // Only when the system refuses a pipe or a process (ForkedChild.h), which it does not here.
  auto why = StartForkedChild([&work](int fd) { RunChild(work, fd); }, child);
  if (why) {                                                  // GCOVR_EXCL_BR_LINE
    return CheckVerdict{CheckResult::Fail, std::move(*why)};  // GCOVR_EXCL_LINE
  }
  running.pid = child.pid;
  running.fd = child.fd;
  running.deadline = Clock::now() + timeout;
  return std::nullopt;
}

CheckVerdict Killed(const Running& running, std::chrono::milliseconds timeout) {
  KillChild(running.pid);
  const double seconds = std::chrono::duration<double>(timeout).count();
  return {CheckResult::Timeout, "no result within " + ShortestDouble(seconds) +
                                    " s; the child process was killed" +
                                    InFlightText(running.slot)};
}

CheckVerdict Ended(const Running& running) {
  const ChildEnding ending = WaitForChild(running.pid);
  if (ending.how == ChildEnding::How::Signalled) {
    return {CheckResult::Crash, SignalText(ending.code) + InFlightText(running.slot)};
  }
  CheckVerdict verdict;
  if (ending.code == 0 && Decode(running.received, verdict)) return verdict;
  // A sanitizer that catches a crash reports it on standard error and exits instead of dying by
  // the signal.
  return {CheckResult::Crash, "exited with status " + std::to_string(ending.code) +
                                  " before reporting a result (a crash caught by a sanitizer, or "
                                  "an exit in the plug-in; see standard error)" +
                                  InFlightText(running.slot)};
}

// Reads once from the child's pipe, which poll found readable (what is left is read at the next
// wake-up); tells whether the child closed it. Only this thread reads the pipe, so a read after
// poll does not find it empty, and a failed read is taken as the end: the child's exit then
// tells what became of it.
bool ReadAvailable(Running& running) {
  char buffer[4096];
  ssize_t n = 0;
  do {
    n = read(running.fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);  // GCOVR_EXCL_BR_LINE: the host catches no signal
  if (n <= 0) return true;
  running.received.append(buffer, static_cast<std::size_t>(n));
  return false;
}

// Waits until a child has something to say or the nearest deadline; the children done by then
// (ended, or killed at their deadline) leave `running` with their verdicts.
std::vector<std::pair<std::size_t, CheckVerdict>> WaitForSome(std::vector<Running>& running,
                                                              std::chrono::milliseconds timeout) {
  Clock::time_point nearest = running.front().deadline;
  std::vector<pollfd> pollers;
  for (const Running& child : running) {
    nearest = std::min(nearest, child.deadline);
    pollers.push_back({child.fd, POLLIN, 0});
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now());
  const int ready = poll(pollers.data(), pollers.size(),
                         static_cast<int>(std::max<long long>(0, left.count() + 1)));
  // poll fails only with bad arguments or no memory for its table.
  const bool failed = ready < 0 && errno != EINTR;  // GCOVR_EXCL_BR_LINE
  std::vector<std::pair<std::size_t, CheckVerdict>> done;
  for (std::size_t i = running.size(); i-- > 0;) {
    Running& child = running[i];
    std::optional<CheckVerdict> verdict;
    if ((pollers[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && ReadAvailable(child)) {
      verdict = Ended(child);
      // A failing poll is treated like the deadline: the child is killed rather than waited for.
    } else if (failed || Clock::now() >= child.deadline) {
      verdict = Killed(child, timeout);
    }
    if (!verdict) continue;
    close(child.fd);
    done.emplace_back(child.index, std::move(*verdict));
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return done;
}

std::size_t FreeSlot(const std::vector<Running>& running) {
  for (std::size_t slot = 0;; ++slot) {
    bool used = false;
    for (const Running& child : running) used = used || child.slot == slot;
    if (!used) return slot;
  }
}

}  // namespace

void RunInChildProcesses(const std::vector<std::function<CheckVerdict()>>& work, std::size_t jobs,
                         std::chrono::milliseconds timeout,
                         const std::function<void(std::size_t, CheckVerdict)>& onVerdict) {
  jobs = std::clamp<std::size_t>(jobs, 1, kInFlightSlots);
  std::vector<std::optional<CheckVerdict>> verdicts(work.size());
  std::vector<Running> running;
  std::size_t next = 0;
  std::size_t handedOver = 0;
  while (handedOver < work.size()) {
    while (next < work.size() && running.size() < jobs) {
      Running child;
      child.index = next;
      child.slot = FreeSlot(running);
      // A failed start, as in Start.
      if (auto failed = Start(work[next], child, timeout)) {  // GCOVR_EXCL_BR_LINE
        verdicts[next] = std::move(failed);                   // GCOVR_EXCL_LINE
      } else {
        fcntl(child.fd, F_SETFL, fcntl(child.fd, F_GETFL) | O_NONBLOCK);
        running.push_back(std::move(child));
      }
      ++next;
    }
    // Empty only when no child could start.
    if (!running.empty()) {  // GCOVR_EXCL_BR_LINE
      for (auto& [index, verdict] : WaitForSome(running, timeout))
        verdicts[index] = std::move(verdict);
    }
    while (handedOver < work.size() && verdicts[handedOver]) {
      if (onVerdict) onVerdict(handedOver, std::move(*verdicts[handedOver]));
      ++handedOver;
    }
  }
}

CheckVerdict RunInChildProcess(const std::function<CheckVerdict()>& work,
                               std::chrono::milliseconds timeout) {
  CheckVerdict verdict;
  RunInChildProcesses({work}, 1, timeout,
                      [&verdict](std::size_t, CheckVerdict done) { verdict = std::move(done); });
  return verdict;
}

}  // namespace aihost
