// Child processes that report through a pipe: the fork, pipe, kill and wait that running checks in
// children and running a check under valgrind share. POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace aihost {

// How a child ended; for RunForkedChild also what it wrote.
struct ChildEnding {
  enum class How { Exited, Signalled, TimedOut, NotStarted };
  How how = How::NotStarted;
  int code = 0;          // the exit status (Exited, -1 when unknown) or the signal (Signalled)
  std::string received;  // what the child wrote to its pipe before it closed it
  std::string error;     // why no child could be started (NotStarted)
};

struct ForkedChild {
  pid_t pid = -1;
  int fd = -1;  // the read end of its pipe, close-on-exec; the caller closes it
};

// Flushes this process's output (or the child would write it again), makes a pipe and forks. The
// child runs `child` with the pipe's write end and must not return: it ends with _exit or exec.
// Returns why, when no child could be started.
std::optional<std::string> StartForkedChild(const std::function<void(int pipeFd)>& child,
                                            ForkedChild& started);

// Waits for the child to end and tells how (Exited or Signalled).
ChildEnding WaitForChild(pid_t pid);

// Ends the child at once and waits for it, so that it leaves no zombie.
void KillChild(pid_t pid);

// One child from start to end: reads its pipe until the child has closed it or `timeout` has
// passed, kills it in that case (TimedOut), and waits for it.
ChildEnding RunForkedChild(const std::function<void(int pipeFd)>& child,
                           std::chrono::milliseconds timeout);

// Appends what the pipe `fd` delivers to `received` until the writer closes it or `deadline`
// passes (a failing poll counts as the deadline); tells whether the writer closed it.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string& received);

}  // namespace aihost
