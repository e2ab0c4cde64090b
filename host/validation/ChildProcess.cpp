#include "host/validation/ChildProcess.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/system/ForkedChild.h"
#include "host/trace/TraceValue.h"
#include "host/validation/InFlight.h"

namespace aihost {
namespace {

// The outcome on the wire: one letter for the result, then the detail.
std::string Encode(const CheckOutcome& outcome) {
  return std::string(1, CheckResultName(outcome.result)[0]) + outcome.detail;
}

bool Decode(const std::string& message, CheckOutcome& outcome) {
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

CheckOutcome OutcomeOfWork(const std::function<CheckOutcome()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    return {CheckResult::Fail, error.what()};
  } catch (...) {
    return {CheckResult::Fail, "an exception of unknown type reached the check"};
  }
}

[[noreturn]] void RunChild(const std::function<CheckOutcome()>& work, int resultFd) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  WriteAll(resultFd, Encode(OutcomeOfWork(work)));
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

// A child that exited without a result: a sanitizer that catches a crash reports it on standard
// error and exits instead of dying by the signal.
CheckOutcome ExitedOutcome(const ChildEnding& ending) {
  CheckOutcome outcome;
  if (ending.code == 0 && Decode(ending.received, outcome)) return outcome;
  return {CheckResult::Crash, "exited with status " + std::to_string(ending.code) +
                                  " before reporting a result (a crash caught by a sanitizer, or "
                                  "an exit in the plug-in; see standard error)" +
                                  InFlightText()};
}

CheckOutcome OutcomeOf(const ChildEnding& ending, std::chrono::milliseconds timeout) {
  switch (ending.how) {
    case ChildEnding::How::NotStarted: return {CheckResult::Fail, ending.error};
    case ChildEnding::How::TimedOut: {
      const double seconds = std::chrono::duration<double>(timeout).count();
      return {CheckResult::Timeout, "no result within " + ShortestDouble(seconds) +
                                        " s; the child process was killed" + InFlightText()};
    }
    case ChildEnding::How::Signalled:
      return {CheckResult::Crash, SignalText(ending.code) + InFlightText()};
    case ChildEnding::How::Exited: break;
  }
  return ExitedOutcome(ending);
}

}  // namespace

CheckOutcome RunInChildProcess(const std::function<CheckOutcome()>& work,
                               std::chrono::milliseconds timeout) {
  StartInFlightNotes();
  const ChildEnding ending = RunForkedChild([&](int fd) { RunChild(work, fd); }, timeout);
  return OutcomeOf(ending, timeout);
}

}  // namespace aihost
