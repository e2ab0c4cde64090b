// Windows: runs a program as a child process (CreateProcess) and collects what it writes to its
// standard output, with a timeout kept through the process handle. Windows has no fork, so what
// runs in a child there is always a program: ai-host runs itself again for one check or scenario.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace aihost {

struct ProgramEnding {
  enum class How { Exited, TimedOut, NotStarted };
  How how = How::NotStarted;
  std::uint32_t code = 0;  // the exit code (Exited): an NTSTATUS such as 0xC0000005 after a crash
  std::string output;      // what it wrote to its standard output (and standard error if merged)
  std::string error;       // why it could not be started (NotStarted)
};

struct ProgramRun {
  std::string program;
  std::vector<std::string> arguments;
  bool mergeStandardError = false;  // otherwise the child shares this process's standard error
  std::chrono::milliseconds timeout = std::chrono::milliseconds::max();  // then killed: TimedOut
};

ProgramEnding RunProgram(const ProgramRun& run);

// The exit code of a process that a crash ended (an NTSTATUS error: 0xC0000000 and above), or
// that was ended by abort (3), as words: "an access violation (0xC0000005)"; empty otherwise.
std::string CrashText(std::uint32_t code);

// The command line that hands `arguments` to a program whose C runtime splits it the usual way
// (quotes around words with blanks or quotes, backslashes doubled before a quote).
std::string CommandLine(const std::vector<std::string>& words);

// This program's own file.
std::string ThisProgram();

}  // namespace aihost
