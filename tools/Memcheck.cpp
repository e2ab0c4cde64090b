/*
 * Reruns one validation check in a forked child that turns into valgrind running this same
 * program, and makes a verdict of how that child ended. RunUnderValgrind builds the command before
 * the fork, RunForkedChild runs Exec in the child, and OutcomeOf looks first at the way the child
 * ended, then at its exit status, and only then has OutcomeIn read the printed report.
 */
#include "Memcheck.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "host/system/ForkedChild.h"
#include "host/trace/TraceValue.h"

namespace aihost {
namespace {

namespace fs = std::filesystem;

// The status valgrind exits with when it found an error; the checks themselves exit 0 or 1.
constexpr int kValgrindFoundErrors = 99;

std::vector<std::string> Command(const std::string& valgrind, const std::string& plugin,
                                 const ValidationCheck& check, std::uint64_t seed) {
  // The first word must be a path, as execv does not search PATH. The program's own path comes
  // from /proc/self/exe, so it does not depend on the name or folder ai-host was started with.
  return {valgrind,
          "--quiet",
          "--error-exitcode=" + std::to_string(kValgrindFoundErrors),
          "--leak-check=full",
          "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite",
          fs::read_symlink("/proc/self/exe").string(),
          "validate",
          plugin,
          "--include",
          check.name,
          "--seed",
          std::to_string(seed),
          "--in-process"};
}

#ifdef AI_COVERAGE
extern "C" void __gcov_dump(void);  // libgcov's, linked in by --coverage
#endif

[[noreturn]] void Exec(const std::vector<std::string>& command, int outputFd) {
  // Only standard output is redirected, so valgrind's own report still reaches standard error and
  // does not mix with the lines OutcomeIn reads.
  dup2(outputFd, STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
#ifdef AI_COVERAGE
  // In a coverage build, the counters of this forked child, which the program it turns into
  // would never write; what runs after them cannot be counted.
  __gcov_dump();  // GCOVR_EXCL_START
#endif
  execv(argv[0], argv.data());
  // Reached only when execv failed. _exit leaves out the exit handlers and stdio buffers inherited
  // from the parent, and OutcomeOf knows the status 127.
  _exit(127);  // GCOVR_EXCL_STOP
}

// The check's line of the report ("FAIL     name ...") and the detail below it.
CheckVerdict OutcomeIn(const std::string& report) {
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    for (const CheckResult result : {CheckResult::Pass, CheckResult::Fail, CheckResult::Skip}) {
      const std::string word = std::string(CheckResultName(result)) + " ";
      if (line.rfind(word, 0) != 0) continue;
      std::string detail;
      // The detail is indented by nine columns, the width of "FAIL" and its five blanks; a "to
      // rerun: " line is not a detail.
      if (std::getline(lines, detail) && detail.rfind("         ", 0) == 0 &&
          detail.find("to rerun: ") == std::string::npos) {
        detail = detail.substr(9);
      } else {
        detail.clear();
      }
      return {result, detail};
    }
  }
  return {CheckResult::Fail, "the run under valgrind printed no result"};
}

// What valgrind's run came to, once it has ended.
CheckVerdict OutcomeOf(const ChildEnding& ending, std::chrono::milliseconds timeout) {
  switch (ending.how) {
    case ChildEnding::How::NotStarted: return {CheckResult::Fail, ending.error};
    case ChildEnding::How::TimedOut:
      return {CheckResult::Timeout,
              "no result under valgrind within " +
                  ShortestDouble(static_cast<double>(timeout.count()) / 1000.0) +
                  " s; the process was killed"};
    case ChildEnding::How::Signalled:
      return {CheckResult::Crash, "killed by signal " + std::to_string(ending.code) +
                                      " under valgrind (its report is on standard error)"};
    case ChildEnding::How::Exited: break;
  }
  // Tested before the report is read, since the check itself may have printed PASS in a run where
  // valgrind found errors.
  if (ending.code == kValgrindFoundErrors) {
    return {CheckResult::Fail,
            "valgrind's memcheck found memory errors or leaks (its report is on standard error)"};
  }
  if (ending.code == 127) return {CheckResult::Fail, "valgrind could not be started"};
  return OutcomeIn(ending.received);
}

}  // namespace

std::string FindValgrind() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  // An empty entry in PATH means the current folder: "/usr/bin::/opt" tries "./valgrind" second.
  // An unset PATH gives no entries at all.
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "valgrind";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

std::string ValgrindMissing() { return "valgrind is not installed"; }

CheckVerdict RunUnderValgrind(const std::string& valgrind, const std::string& plugin,
                              const ValidationCheck& check, std::uint64_t seed,
                              std::chrono::milliseconds timeout) {
  const std::vector<std::string> command = Command(valgrind, plugin, check, seed);
  const ChildEnding ending = RunForkedChild([&](int fd) { Exec(command, fd); }, timeout);
  return OutcomeOf(ending, timeout);
}

}  // namespace aihost
