// CrashReport.h on Windows: an unhandled-exception filter in place of the signal handlers. It
// runs on the faulting thread after the system found no handler, and uses only calls that need
// no allocation: the same one line, then the process ends with status 1.
#include <windows.h>

#include <cstring>

#include "CrashReport.h"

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

const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "an access violation";
    case EXCEPTION_STACK_OVERFLOW: return "a stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "an illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "an integer division by zero";
    default: return "an exception";
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  char line[2048] = "ai-host: the plug-in crashed (";
  Append(line, sizeof line, ExceptionName(exception->ExceptionRecord->ExceptionCode));
  Append(line, sizeof line, ") while handling ");
  Append(line, sizeof line, activity);
  Append(line, sizeof line, "; run `ai-host validate ");
  Append(line, sizeof line, plugin);
  Append(line, sizeof line, "` to find the fault\n");
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &written,
            nullptr);
  if (removedOnCrash[0] != '\0') DeleteFileA(removedOnCrash);
  TerminateProcess(GetCurrentProcess(), 1);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallCrashReport(const std::string& pluginPath) {
  plugin[0] = '\0';
  Append(plugin, sizeof plugin, pluginPath.c_str());
  // Room on the stack for the filter after a stack overflow.
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
  SetUnhandledExceptionFilter(OnCrash);
}

void RemoveOnCrash(const std::string& file) {
  removedOnCrash[0] = '\0';
  if (file.size() < sizeof removedOnCrash)
    Append(removedOnCrash, sizeof removedOnCrash, file.c_str());
}

void SetCrashActivity(const std::string& now) {
  activity[0] = '\0';
  Append(activity, sizeof activity, now.c_str());
}

}  // namespace aihost
