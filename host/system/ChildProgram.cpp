/*
 * Launches a child with its output on a pipe, collects that output and records how the child
 * ended. RunProgram makes the pipe, Start builds the command line and launches the child with
 * duplicated handles, and a reader thread drains the pipe while the calling thread waits on the
 * process. The parent must close its own write end before the reader can see the end of the
 * output.
 */
#include "host/system/ChildProgram.h"

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <thread>

namespace aihost {
namespace {

std::string Quoted(const std::string& word) {
  // An empty word must still be quoted, as "", or the child would not see that argument.
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them: then each is doubled.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    // One backslash before a quote gives 1 * 2 + 1 = 3 backslashes and the quote; before a plain
    // letter it stays one.
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// Takes the calling thread's last error, which a later Windows call may replace.
std::string LastError(const std::string& what) {
  return what + ": Windows error " + std::to_string(GetLastError());
}

// Reads the pipe until every writer has closed it.
void ReadAll(HANDLE pipe, std::string& into) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

DWORD WaitMilliseconds(std::chrono::milliseconds timeout) {
  // INFINITE is the largest DWORD, so longer timeouts, the default maximum included, wait forever
  // instead of being cut down by the cast. A negative timeout becomes 0, a single check.
  if (timeout.count() >= static_cast<long long>(INFINITE)) return INFINITE;
  return static_cast<DWORD>(std::max<long long>(0, timeout.count()));
}

// An inheritable copy of `handle`, or null when there is none to copy.
HANDLE Inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// The standard handles a child gets, as inheritable copies it is told to inherit and nothing
// else (PROC_THREAD_ATTRIBUTE_HANDLE_LIST): a child that another thread starts meanwhile must not
// inherit this one's pipe, or the reader of this pipe would wait for that child to end too.
struct ChildHandles {
  // In the order input, output, error. Null marks a handle that is absent or could not be copied,
  // and the destructor closes the others.
  HANDLE handles[3] = {nullptr, nullptr, nullptr};
  std::vector<char> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST attributes = nullptr;

  ChildHandles(HANDLE output, bool mergeStandardError) {
    handles[0] = Inheritable(GetStdHandle(STD_INPUT_HANDLE));
    handles[1] = Inheritable(output);
    // When merging, Start gives the child the output copy for both streams, so no third copy is
    // made.
    handles[2] = mergeStandardError ? nullptr : Inheritable(GetStdHandle(STD_ERROR_HANDLE));
    HANDLE listed[3];
    DWORD count = 0;
    for (const HANDLE handle : handles) {
      if (handle != nullptr) listed[count++] = handle;
    }
    SIZE_T size = 0;
    // This call only asks for the size; the second one below builds the list in storage.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (InitializeProcThreadAttributeList(list, 1, 0, &size) &&
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, listed,
                                  count * sizeof(HANDLE), nullptr, nullptr)) {
      attributes = list;
    }
  }
  ~ChildHandles() {
    if (attributes != nullptr) DeleteProcThreadAttributeList(attributes);
    for (const HANDLE handle : handles) {
      if (handle != nullptr) CloseHandle(handle);
    }
  }
  // A copy would close the same handles a second time.
  ChildHandles(const ChildHandles&) = delete;
  ChildHandles& operator=(const ChildHandles&) = delete;
};

// Starts the program with its standard output (and maybe standard error) on `output`; the
// caller closes the handles in `started`.
bool Start(const ProgramRun& run, HANDLE output, PROCESS_INFORMATION& started, std::string& why) {
  // The copies live until Start returns, past CreateProcessA; their closing leaves the caller's
  // write end as the only one in this function's callers.
  const ChildHandles handles(output, run.mergeStandardError);
  if (handles.handles[1] == nullptr) {
    why = LastError("cannot hand a pipe to a child");
    return false;
  }
  // The program's own name goes first, because the child takes the first word as argv[0].
  std::vector<std::string> words{run.program};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::string line = CommandLine(words);
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handles.handles[0];
  startup.StartupInfo.hStdOutput = handles.handles[1];
  startup.StartupInfo.hStdError = run.mergeStandardError ? handles.handles[1] : handles.handles[2];
  startup.lpAttributeList = handles.attributes;
  // Without an attribute list the child still starts, but then inherits every inheritable handle
  // of this process.
  const DWORD flags = handles.attributes != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0;
  // Buffered text goes out first, so that it precedes what the child writes to a shared stream.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const bool ok = CreateProcessA(run.program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                 nullptr, nullptr, &startup.StartupInfo, &started) != 0;
  if (!ok) why = LastError("cannot start " + run.program);
  return ok;
}

}  // namespace

std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  // Even an empty first word leaves "" in the line, so the test for a separator holds: {"", "a b"}
  // gives "" "a b".
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + Quoted(word);
  return line;
}

ProgramEnding RunProgram(const ProgramRun& run) {
  ProgramEnding ending;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
    ending.error = LastError("cannot make a pipe");
    return ending;
  }
  PROCESS_INFORMATION started{};
  const bool ok = Start(run, writeEnd, started, ending.error);
  // While this end stays open, ReadAll cannot reach the end of the pipe, even after the child has
  // gone.
  CloseHandle(writeEnd);
  if (!ok) {
    CloseHandle(readEnd);
    return ending;
  }
  CloseHandle(started.hThread);
  // Reading has to run beside the wait: a child that fills the pipe blocks until someone reads,
  // and would otherwise sit there until the timeout.
  std::thread reader([&] { ReadAll(readEnd, ending.output); });
  if (WaitForSingleObject(started.hProcess, WaitMilliseconds(run.timeout)) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    ending.how = ProgramEnding::How::Exited;
    ending.code = code;
  } else {
    // The 1 is not reported; ending.code stays 0 for a child that timed out.
    TerminateProcess(started.hProcess, 1);
    // TerminateProcess only requests the end, so this waits until it has happened.
    WaitForSingleObject(started.hProcess, INFINITE);
    ending.how = ProgramEnding::How::TimedOut;
  }
  // The thread writes to ending.output and reads from readEnd, so it must finish before the handle
  // is closed and the result returned.
  reader.join();
  CloseHandle(readEnd);
  CloseHandle(started.hProcess);
  return ending;
}

std::string CrashText(std::uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  switch (code) {
    case 3: return "abort (exit code 3)";
    case 0xC0000005: return std::string("an access violation (") + hex + ")";
    case 0xC00000FD: return std::string("a stack overflow (") + hex + ")";
    case 0xC000001D: return std::string("an illegal instruction (") + hex + ")";
    case 0xC0000094: return std::string("an integer division by zero (") + hex + ")";
    case 0xC0000409:
      return std::string("a fast fail, such as a detected buffer overrun (") + hex + ")";
    default: break;
  }
  // Other codes in the error range are shown as numbers, such as "exception 0xC0000006"; an
  // ordinary code such as 1 gives empty text.
  if (code >= 0xC0000000u) return std::string("exception ") + hex;
  return "";
}

std::string ThisProgram() {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A length of 0 means failure and a length equal to the buffer size means a cut path; both give
  // an empty string.
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

}  // namespace aihost
