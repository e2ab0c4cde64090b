#include "CrashReport.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define AI_HOST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AI_HOST_UNDER_ASAN 1
#endif
#endif

namespace aihost {
namespace {

char activity[256] = "loading the plug-in";
char plugin[1024] = "";
char removedOnCrash[4096] = "";

void Append(char* buffer, std::size_t size, const char* text) {
  const std::size_t used = std::strlen(buffer);
  std::size_t i = 0;
  while (used + i + 1 < size && text[i] != '\0') {
    buffer[used + i] = text[i];
    ++i;
  }
  buffer[used + i] = '\0';
}

#ifndef AI_HOST_UNDER_ASAN
alignas(16) char alternateStack[64 * 1024];

// The signals caught, each with the name the report gives it.
const struct {
  int number;
  const char* name;
} kCrashSignals[] = {{SIGSEGV, "SIGSEGV"},
                     {SIGBUS, "SIGBUS"},
                     {SIGFPE, "SIGFPE"},
                     {SIGILL, "SIGILL"},
                     {SIGABRT, "SIGABRT"}};

// The handler is installed for kCrashSignals only: the search always ends in a match.
const char* SignalName(int signal) {
  for (const auto& caught : kCrashSignals) {  // GCOVR_EXCL_BR_LINE: never runs past the end
    if (caught.number == signal) return caught.name;
  }
  return "a signal";  // GCOVR_EXCL_LINE
}

#ifdef AI_COVERAGE
extern "C" void __gcov_dump(void);  // libgcov's, linked in by --coverage
#endif

// A coverage build's counters, which _exit would drop, written for a fault of ai-host's own
// (a crash in the plug-in, an abort): not for a signal sent by another process, which may have
// come in the middle of malloc, which writing them needs.
void FlushCoverageCounters(const siginfo_t* info) {
#ifdef AI_COVERAGE
  if (info->si_code != SI_USER) __gcov_dump();  // GCOVR_EXCL_BR_LINE: the other way writes none
#else
  (void)info;
#endif
}

// Only async-signal-safe calls: building the line in a stack buffer, write, _exit.
void OnCrash(int signal, siginfo_t* info, void*) {
  char line[2048] = "ai-host: the plug-in crashed (";
  Append(line, sizeof line, SignalName(signal));
  Append(line, sizeof line, ") while handling ");
  Append(line, sizeof line, activity);
  Append(line, sizeof line, "; run `ai-host validate ");
  Append(line, sizeof line, plugin);
  Append(line, sizeof line, "` to find the fault\n");
  const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
  (void)written;
  if (removedOnCrash[0] != '\0') unlink(removedOnCrash);
  FlushCoverageCounters(info);
  _exit(1);
}
#endif

}  // namespace

void InstallCrashReport(const std::string& pluginPath) {
  plugin[0] = '\0';
  Append(plugin, sizeof plugin, pluginPath.c_str());
#ifndef AI_HOST_UNDER_ASAN
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (const auto& caught : kCrashSignals) sigaction(caught.number, &action, nullptr);
#endif
}

void RemoveOnCrash(const std::string& file) {
  removedOnCrash[0] = '\0';
  // A path that fopen took is shorter than the buffer (PATH_MAX) where this handler is built.
  if (file.size() < sizeof removedOnCrash)  // GCOVR_EXCL_BR_LINE
    Append(removedOnCrash, sizeof removedOnCrash, file.c_str());
}

void SetCrashActivity(const std::string& now) {
  activity[0] = '\0';
  Append(activity, sizeof activity, now.c_str());
}

}  // namespace aihost
