// ChildProcess.h on Windows: each check in this program started again (CreateProcess).
#include "host/validation/ChildProcess.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "host/system/ChildProgram.h"
#include "host/trace/TraceValue.h"
#include "host/validation/InFlight.h"

namespace aihost {
namespace {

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

CheckVerdict VerdictOfWork(const std::function<CheckVerdict()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    return {CheckResult::Fail, error.what()};
  } catch (...) {
    return {CheckResult::Fail, "an exception of unknown type reached the check"};
  }
}

CheckVerdict VerdictOf(const ProgramEnding& ending, std::chrono::milliseconds timeout) {
  switch (ending.how) {
    case ProgramEnding::How::NotStarted: return {CheckResult::Fail, ending.error};
    case ProgramEnding::How::TimedOut:
      return {CheckResult::Timeout,
              "no result within " + ShortestDouble(std::chrono::duration<double>(timeout).count()) +
                  " s; the child process was ended"};
    case ProgramEnding::How::Exited: break;
  }
  const std::string crash = CrashText(ending.code);
  if (!crash.empty()) return {CheckResult::Crash, "ended by " + crash};
  CheckVerdict verdict;
  if (ending.code == 0 && Decode(ending.output, verdict)) return verdict;
  return {CheckResult::Crash, "exited with status " + std::to_string(ending.code) +
                                  " before reporting a result (an exit in the plug-in; see "
                                  "standard error)"};
}

CheckVerdict RunOne(const std::string& program, const std::string& name,
                    const CheckContext& context, std::chrono::milliseconds timeout) {
  ProgramRun run;
  run.program = program;
  run.arguments = {"validate", context.pluginPath, "--child-check",
                   name,       "--seed",           std::to_string(context.seed)};
  run.timeout = timeout;
  return VerdictOf(RunProgram(run), timeout);
}

// A crash in the child ends it at once with the exception's code as its exit code, which the
// parent reads, instead of the system's (or Wine's) crash dialog or debugger.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void RunInChildPrograms(const std::vector<std::string>& names, const CheckContext& context,
                        std::size_t jobs, std::chrono::milliseconds timeout,
                        const std::function<void(std::size_t, CheckVerdict)>& onVerdict) {
  jobs = std::clamp<std::size_t>(jobs, 1, kInFlightSlots);
  const std::string program = ThisProgram();
  std::deque<std::future<CheckVerdict>> running;
  std::size_t next = 0;
  for (std::size_t handedOver = 0; handedOver < names.size(); ++handedOver) {
    while (next < names.size() && running.size() < jobs) {
      running.push_back(
          std::async(std::launch::async, RunOne, program, names[next], context, timeout));
      ++next;
    }
    CheckVerdict verdict = running.front().get();
    running.pop_front();
    if (onVerdict) onVerdict(handedOver, std::move(verdict));
  }
}

int ReportToParent(const std::function<CheckVerdict()>& work) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndWithExceptionCode);
  // A handle of its own to the parent's pipe: moving standard output closes the C runtime's.
  HANDLE parent = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(),
                       &parent, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return 1;
  }
  std::fflush(nullptr);
  // A library loaded from now on takes the standard error handle as its standard output.
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
  _dup2(_fileno(stderr), _fileno(stdout));
  const std::string message = Encode(VerdictOfWork(work));
  std::fflush(nullptr);
  DWORD written = 0;
  const bool sent =
      WriteFile(parent, message.data(), static_cast<DWORD>(message.size()), &written, nullptr) != 0;
  CloseHandle(parent);
  return sent && written == message.size() ? 0 : 1;
}

}  // namespace aihost
