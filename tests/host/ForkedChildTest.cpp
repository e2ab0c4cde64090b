// A child process that reports through a pipe, as the checks and the valgrind runs use one: how
// it ended (an exit status, a signal, a timeout) and every byte it wrote come back, a signal to
// the parent does not cut the wait short, a status the system discarded is not taken for a clean
// exit, and a child that cannot be started is reported with the reason and leaves no descriptor
// open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/system/ForkedChild.h"

#ifdef AI_COVERAGE
extern "C" void __gcov_dump(void);  // libgcov's, linked in by --coverage
#endif

namespace {

using aihost::ChildEnding;
using aihost::RunForkedChild;
using namespace std::chrono_literals;

// A child ends with _exit, which drops a coverage build's counters; they are written first. The
// children that crash, hang or return add no count the others do not, and write none.
[[noreturn]] void EndChild(int code) {
#ifdef AI_COVERAGE
  __gcov_dump();
#endif
  _exit(code);
}

void WriteAll(int fd, const std::string& data) {
  for (std::size_t written = 0; written < data.size();) {
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n <= 0) EndChild(99);
    written += static_cast<std::size_t>(n);
  }
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST(ForkedChild, ReportsHowTheChildEndedAndWhatItWrote) {
  const std::string large(300 * 1024, 'x');  // several times what a pipe holds
  const struct {
    const char* name;
    void (*child)(int fd);
    ChildEnding::How how;
    int code;
    std::string received;  // "(any)": not compared
  } cases[] = {
      {"exit status",
       [](int fd) {
         WriteAll(fd, "done");
         EndChild(3);
       },
       ChildEnding::How::Exited, 3, "done"},
      {"a crash",
       [](int fd) {
         WriteAll(fd, "before");
         std::abort();
       },
       ChildEnding::How::Signalled, SIGABRT, "before"},
      {"more than a pipe holds",
       [](int fd) {
         WriteAll(fd, std::string(300 * 1024, 'x'));
         EndChild(0);
       },
       ChildEnding::How::Exited, 0, large},
      {"a child that returns", [](int) {}, ChildEnding::How::Exited, 127, ""},
      {"a hang",
       [](int fd) {
         WriteAll(fd, "started");
         for (;;) pause();
       },
       ChildEnding::How::TimedOut, 0, "started"},
      // The deadline holds for a child that never stops writing, too.
      {"endless output",
       [](int fd) {
         for (;;) WriteAll(fd, std::string(4096, 'y'));
       },
       ChildEnding::How::TimedOut, 0, "(any)"},
  };
  for (const auto& c : cases) {
    const std::size_t before = OpenDescriptors();
    // Long enough for any child that ends, short for the two that do not.
    const auto timeout = c.how == ChildEnding::How::TimedOut ? 200ms : 10000ms;
    const ChildEnding ending = RunForkedChild(c.child, timeout);
    EXPECT_EQ(ending.how, c.how) << c.name;
    EXPECT_EQ(ending.code, c.code) << c.name;
    if (c.received != "(any)") {
      EXPECT_EQ(ending.received, c.received) << c.name;
    }
    EXPECT_EQ(ending.error, "") << c.name;
    EXPECT_EQ(OpenDescriptors(), before) << c.name;
  }
}

// A handler that does nothing, so that a signal only interrupts what the parent is waiting in.
void Ignore(int) {}

// The host may get signals (a profiler's, a timer's) while it waits: an interrupted poll or wait
// is resumed, not taken for a timeout or a lost child. A timer interrupts it every millisecond (a
// child process inherits no timer).
TEST(ForkedChild, SignalsToTheParentDoNotCutTheWaitShort) {
  struct sigaction action {};
  action.sa_handler = Ignore;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  const itimerval everyMillisecond{{0, 1000}, {0, 1000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &everyMillisecond, nullptr), 0);
  const ChildEnding ending = RunForkedChild(
      [](int fd) {
        std::this_thread::sleep_for(100ms);
        WriteAll(fd, "late");
        close(fd);
        std::this_thread::sleep_for(50ms);
        EndChild(5);
      },
      10s);
  const itimerval stopped{};
  setitimer(ITIMER_REAL, &stopped, nullptr);
  // A tick may still be on its way (valgrind delivers signals late): ignoring the signal drops
  // it, where the default action it had before would end the test program.
  std::signal(SIGALRM, SIG_IGN);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(ending.how, ChildEnding::How::Exited);
  EXPECT_EQ(ending.code, 5);
  EXPECT_EQ(ending.received, "late");
}

// With SIGCHLD ignored, the system reaps the child itself and its status is gone.
TEST(ForkedChild, AStatusTheSystemDiscardedIsUnknownNotAPass) {
  const auto previous = std::signal(SIGCHLD, SIG_IGN);
  const ChildEnding ending = RunForkedChild([](int) { EndChild(0); }, 10s);
  std::signal(SIGCHLD, previous);
  EXPECT_EQ(ending.how, ChildEnding::How::Exited);
  EXPECT_EQ(ending.code, -1);
}

TEST(ForkedChild, AChildThatCannotStartIsReported) {
  // No descriptor left for the pipe.
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  const std::size_t before = OpenDescriptors();
  rlimit none = files;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const ChildEnding noPipe = RunForkedChild([](int) { EndChild(0); }, 10s);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  EXPECT_EQ(noPipe.how, ChildEnding::How::NotStarted);
  EXPECT_EQ(noPipe.error, "cannot make a pipe: Too many open files");
  // No process left to fork, tried in a child that gives up its privileges (a root process may
  // pass the limit) but keeps a way back, so that it can write its counters.
  const ChildEnding noFork = RunForkedChild(
      [](int fd) {
        if (geteuid() == 0 && setresuid(65534, 65534, 0) != 0) EndChild(98);
        const rlimit noProcesses{0, 0};
        if (setrlimit(RLIMIT_NPROC, &noProcesses) != 0) EndChild(97);
        const ChildEnding inner = RunForkedChild([](int) { EndChild(0); }, 10s);
        if (seteuid(0) != 0 && errno != EPERM) EndChild(96);
        WriteAll(fd, inner.how == ChildEnding::How::NotStarted ? inner.error : "started");
        EndChild(0);
      },
      10s);
  EXPECT_EQ(noFork.how, ChildEnding::How::Exited);
  EXPECT_EQ(noFork.received, "cannot start a child process: Resource temporarily unavailable");
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
