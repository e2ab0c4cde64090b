// A child process that reports through a pipe, with a deadline: the fork, pipe, read, kill and
// wait that running a check in a child and running a check under valgrind share. POSIX only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace aihost {

struct ChildEnding {
  enum class How { Exited, Signalled, TimedOut, NotStarted };
  How how = How::NotStarted;
  int code = 0;          // the exit status (Exited) or the signal (Signalled)
  std::string received;  // what the child wrote to its pipe before it closed it
  std::string error;     // why no child could be started (NotStarted)
};

// Flushes this process's output, makes a pipe and forks. The child runs `child` with the pipe's
// write end and must not return: it ends with _exit or exec. The parent reads the pipe until the
// child has closed it or `timeout` has passed, kills the child in that case (TimedOut), and waits
// for it.
ChildEnding RunForkedChild(const std::function<void(int pipeFd)>& child,
                           std::chrono::milliseconds timeout);

// Appends what the pipe `fd` delivers to `received` until the writer closes it or `deadline`
// passes (a failing poll counts as the deadline); tells whether the writer closed it.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string& received);

}  // namespace aihost
