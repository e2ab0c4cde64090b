// Work in a child process: its outcome comes back, and a crash or a hang is reported instead of
// taking the caller down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include "host/validation/ChildProcess.h"
#include "host/validation/InFlight.h"

namespace {

using aihost::CheckResult;
using aihost::CheckVerdict;
using aihost::RunInChildProcess;
using namespace std::chrono_literals;

TEST(ChildProcess, ReportsWhatTheWorkEndedIn) {
  const struct {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    CheckVerdict (*work)();
    CheckResult result;
    // Null where the case leaves the detail unchecked, as for the long text, the abort and the
    // hang.
    const char* detail;
  } cases[] = {
      {"pass",
       [] {
         return CheckVerdict{CheckResult::Pass, ""};
       },
       CheckResult::Pass, ""},
      {"fail",
       [] {
         return CheckVerdict{CheckResult::Fail, std::string(10000, 'x')};
       },
       CheckResult::Fail, nullptr},
      {"skip",
       [] {
         return CheckVerdict{CheckResult::Skip, "not here"};
       },
       CheckResult::Skip, "not here"},
      {"exception", []() -> CheckVerdict { throw std::runtime_error("thrown"); }, CheckResult::Fail,
       "thrown"},
      {"exception of another type", []() -> CheckVerdict { throw 42; }, CheckResult::Fail,
       "an exception of unknown type reached the check"},
      // Work that judges a crash itself (the plug-in's, caught) reports it as it said.
      {"crash verdict",
       [] {
         // The work returns normally here, so its own words must come back unchanged, without the
         // text that RunInChildProcess adds for a child that died.
         return CheckVerdict{CheckResult::Crash, "seen by the work"};
       },
       CheckResult::Crash, "seen by the work"},
      {"timeout verdict",
       [] {
         return CheckVerdict{CheckResult::Timeout, "its own deadline"};
       },
       CheckResult::Timeout, "its own deadline"},
      {"exit 0 without a result", []() -> CheckVerdict { _exit(0); }, CheckResult::Crash,
       "exited with status 0 before reporting a result (a crash caught by a sanitizer, or an exit "
       "in the plug-in; see standard error)"},
      {"abort", []() -> CheckVerdict { std::abort(); }, CheckResult::Crash, nullptr},
      {"exit", []() -> CheckVerdict { _exit(3); }, CheckResult::Crash,
       "exited with status 3 before reporting a result (a crash caught by a sanitizer, or an exit "
       "in the plug-in; see standard error)"},
      {"hang",
       []() -> CheckVerdict {
         // pause returns once a signal handler has run, so the loop is what makes this a real hang
         // that the time limit has to end.
         for (;;) pause();
       },
       CheckResult::Timeout, nullptr},
  };
  for (const auto& c : cases) {
    // The limit has to leave the quick cases time to finish, and the hanging case waits it out in
    // full.
    const CheckVerdict outcome = RunInChildProcess(c.work, 500ms);
    EXPECT_EQ(outcome.result, c.result) << c.name << ": " << outcome.detail;
    // Comparing a std::string with a null pointer is undefined, so the check is needed before the
    // comparison.
    if (c.detail != nullptr) {
      EXPECT_EQ(outcome.detail, c.detail) << c.name;
    }
  }
}

// The last note the work made before it died or hung ends the report.
TEST(ChildProcess, CrashesAndHangsNameWhatWasInFlight) {
  const CheckVerdict crash = RunInChildProcess(
      []() -> CheckVerdict {
        // A child process has its own memory, so for this note to appear in the verdict it must be
        // handed across to the parent before abort ends the child.
        aihost::NoteInFlight("while the plug-in handled IPC_MSG_PLAN");
        std::abort();
      },
      5s);
  EXPECT_EQ(crash.result, CheckResult::Crash);
  EXPECT_NE(crash.detail.find("killed by signal"), std::string::npos) << crash.detail;
  // Skips the closing bracket and the space, so the comparison runs from "while" to the end and
  // proves that nothing follows the note. If the pattern is absent, npos + 2 wraps around to 1 and
  // the comparison fails without throwing.
  EXPECT_EQ(crash.detail.substr(crash.detail.find(") while") + 2),
            "while the plug-in handled IPC_MSG_PLAN");
  const CheckVerdict hang = RunInChildProcess(
      []() -> CheckVerdict {
        aihost::NoteInFlight("while the plug-in handled IPC_MSG_UPDATE_WORLD");
        for (;;) pause();
      },
      300ms);
  // The whole sentence is compared, including the limit of 300 ms written as 0.3 s.
  EXPECT_EQ(hang.detail,
            "no result within 0.3 s; the child process was killed while the plug-in handled "
            "IPC_MSG_UPDATE_WORLD");
  // This child makes no note. The ones from the two children before it must not turn up in its
  // report.
  const CheckVerdict quiet = RunInChildProcess([]() -> CheckVerdict { std::abort(); }, 5s);
  EXPECT_EQ(quiet.detail.find("while"), std::string::npos) << quiet.detail;
}

TEST(ChildProcess, LongDetailsArriveWhole) {
  const CheckVerdict outcome = RunInChildProcess(
      [] {
        // Far more than a Linux pipe holds by default (65536 bytes), so a detail sent through one
        // arrives whole only if it is read while the child is still writing.
        return CheckVerdict{CheckResult::Fail, std::string(200000, 'y')};
      },
      5s);
  EXPECT_EQ(outcome.detail.size(), 200000u);
}

// Several at a time: each verdict is handed over in the order of the work, although later work
// ends first, and each child's crash names what that child, not another, had in flight.
TEST(ChildProcess, ParallelWorkIsHandedOverInOrderWithItsOwnNote) {
  std::vector<std::function<CheckVerdict()>> work;
  work.emplace_back([]() -> CheckVerdict {
    aihost::NoteInFlight("first");
    // Long enough for the second item to crash first when both run together, yet well below the
    // limit of 500 ms, so this item ends as a crash and not as a timeout.
    usleep(100 * 1000);
    std::abort();
  });
  work.emplace_back([]() -> CheckVerdict {
    aihost::NoteInFlight("second");
    std::abort();
  });
  work.emplace_back([] { return CheckVerdict{CheckResult::Pass, ""}; });
  // Hangs until the limit, so with several jobs the item after it can be done first and its
  // verdict has to be held back.
  work.emplace_back([]() -> CheckVerdict {
    for (;;) pause();
  });
  work.emplace_back([] { return CheckVerdict{CheckResult::Skip, "last"}; });
  // One child at a time, fewer children than the five items, and more than there are items.
  for (const std::size_t jobs : {1u, 3u, 8u}) {
    std::vector<std::size_t> order;
    std::vector<CheckVerdict> verdicts;
    // The callback appends to both vectors without a lock, so it relies on being called for one
    // verdict at a time and not after RunInChildProcesses has returned.
    aihost::RunInChildProcesses(work, jobs, 500ms, [&](std::size_t index, CheckVerdict verdict) {
      order.push_back(index);
      verdicts.push_back(std::move(verdict));
    });
    // ASSERT and not EXPECT, because the lines below index verdicts 0 to 4 and would read past the
    // end if one were missing.
    ASSERT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << jobs;
    EXPECT_EQ(verdicts[0].result, CheckResult::Crash);
    // Takes the last word of the detail, which is the note, since a note ends the report of a
    // crash.
    EXPECT_EQ(verdicts[0].detail.substr(verdicts[0].detail.rfind(' ') + 1), "first") << jobs;
    EXPECT_EQ(verdicts[1].detail.substr(verdicts[1].detail.rfind(' ') + 1), "second") << jobs;
    EXPECT_EQ(verdicts[2].result, CheckResult::Pass);
    EXPECT_EQ(verdicts[3].result, CheckResult::Timeout);
    EXPECT_EQ(verdicts[4].detail, "last");
  }
}

}  // namespace
