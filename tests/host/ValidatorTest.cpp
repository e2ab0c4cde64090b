// The validation runner with checks of its own: what a check's way of ending becomes, in this
// process and in a child, the seed named where it helps, the rerun command a shell can take, and
// the named checks a child program runs.
#include "host/validation/Validator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/validation/ValidationCheck.h"

namespace {

using aihost::CheckContext;
using aihost::CheckOutcome;
using aihost::CheckResult;
using aihost::CheckVerdict;
using aihost::ValidationCheck;
using namespace std::chrono_literals;

struct CheckEnding {
  ValidationCheck check;
  CheckResult result;
  const char* detail;  // nullptr: not compared
};

const CheckEnding kEndings[] = {
    {{"returns", "", false, [](const CheckContext&) {}}, CheckResult::Pass, ""},
    {{"fails", "", true, [](const CheckContext&) { throw aihost::CheckFailure("bad answer"); }},
     CheckResult::Fail,
     "bad answer (seed 5; rerun with --seed 5)"},
    {{"fails-fixed", "", false,
      [](const CheckContext&) { throw aihost::CheckFailure("bad answer"); }},
     CheckResult::Fail,
     "bad answer"},
    // Nothing was judged, so the seed would not help.
    {{"skips", "", true, [](const CheckContext&) { throw aihost::CheckSkipped("not here"); }},
     CheckResult::Skip,
     "not here"},
    {{"throws-other", "", false,
      [](const CheckContext&) { throw std::logic_error("no such table"); }},
     CheckResult::Fail,
     "no such table"},
    {{"throws-int", "", false, [](const CheckContext&) { throw 42; }},
     CheckResult::Fail,
     "an exception of unknown type reached the check"},
};

// Each ending, run the way `validate` runs its checks, in child processes and in this one.
TEST(Validator, ReportsHowEachCheckEndedInEitherMode) {
  std::vector<const ValidationCheck*> checks;
  for (const CheckEnding& ending : kEndings) checks.push_back(&ending.check);
  for (const bool inProcess : {false, true}) {
    aihost::RunSettings settings;
    settings.inProcess = inProcess;
    settings.jobs = 3;
    std::vector<std::string> reported;
    const std::vector<CheckOutcome> outcomes = aihost::RunChecks(
        checks, {"unused", 5}, settings,
        [&](const CheckOutcome& outcome) { reported.emplace_back(outcome.check->name); });
    ASSERT_EQ(outcomes.size(), std::size(kEndings));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_EQ(reported[i], kEndings[i].check.name);
      EXPECT_EQ(outcomes[i].verdict.result, kEndings[i].result) << reported[i];
      EXPECT_EQ(outcomes[i].verdict.detail, kEndings[i].detail) << reported[i];
    }
    // Only the failures count, and a failed robustness check only when that level decides.
    EXPECT_FALSE(aihost::Passed(outcomes, aihost::CheckLevel::Contract));
    EXPECT_TRUE(aihost::Passed({outcomes[0], outcomes[3]}, aihost::CheckLevel::Contract));
  }
}

// What no check can end in by itself: killed by a signal, or not finished in time.
TEST(Validator, CrashesAndHangsOfAChildAreTheirOwnResults) {
  const ValidationCheck crashes{"crashes", "", false, [](const CheckContext&) { std::abort(); }};
  const ValidationCheck hangs{"hangs", "", true, [](const CheckContext&) {
                                for (;;) pause();
                              }};
  aihost::RunSettings settings;
  settings.timeout = 300ms;
  settings.jobs = 2;
  const auto outcomes = aihost::RunChecks({&crashes, &hangs}, {"unused", 1}, settings, nullptr);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(std::string(aihost::CheckResultName(outcomes[0].verdict.result)), "CRASH");
  EXPECT_EQ(std::string(aihost::CheckResultName(outcomes[1].verdict.result)), "TIMEOUT");
  EXPECT_EQ(outcomes[1].verdict.detail,
            "no result within 0.3 s; the child process was killed (seed 1; rerun with --seed 1)");
}

// The command is printed for a person to paste into a POSIX shell: a path with blanks or quotes
// must reach ai-host as one word, unchanged.
TEST(Validator, RerunCommandQuotesThePathForAShell) {
  const ValidationCheck contract{"init-replies-three", "", false, nullptr};
  const ValidationCheck robustness{"hostile-long-plan-text", "", false, nullptr,
                                   aihost::CheckLevel::Robustness};
  const struct {
    const char* path;
    const ValidationCheck* check;
    const char* command;
  } cases[] = {
      {"/opt/ai/libAI.so", &contract,
       "ai-host validate /opt/ai/libAI.so --include init-replies-three --seed 9 --in-process"},
      {"/my plug-ins/it's/libAI.so", &contract,
       "ai-host validate '/my plug-ins/it'\\''s/libAI.so' --include init-replies-three --seed 9 "
       "--in-process"},
      {"", &robustness,
       "ai-host validate '' --include hostile-long-plan-text --seed 9 --in-process --level "
       "robustness"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(aihost::RerunCommand(c.path, *c.check, 9), c.command);
  }
}

const std::string kNotALibrary = AI_EXAMPLES_DIR "/kickoff.toml";

// What a child program on Windows runs, by the name on its command line.
TEST(Validator, NamedChecksRunHere) {
  const struct {
    const char* name;
    std::string plugin;
    CheckResult result;
    const char* detail;  // found in the verdict's detail
  } cases[] = {
      {aihost::kLoadAndStart, FixturePlugin("faultless"), CheckResult::Pass, ""},
      {aihost::kLoadAndStart, "/no/such/libAI.so", CheckResult::Fail, "/no/such/libAI.so"},
      {"init-replies-three", FixturePlugin("faultless"), CheckResult::Pass, ""},
      {"init-replies-three", FixturePlugin("never-replies"), CheckResult::Fail,
       "left its reply slot unwritten"},
      {"no-such-check", FixturePlugin("faultless"), CheckResult::Fail,
       "no check is named no-such-check"},
      // The checks that read the file itself, on one that is no ELF file.
      {"exports-only-entry-point", kNotALibrary, CheckResult::Skip,
       "not a little-endian ELF file; its export table is not read here"},
      {"no-load-time-code", kNotALibrary, CheckResult::Skip, ""},
  };
  for (const auto& c : cases) {
    const CheckVerdict verdict = aihost::RunNamedCheckHere(c.name, {c.plugin, 0});
    EXPECT_EQ(verdict.result, c.result) << c.name << ": " << verdict.detail;
    EXPECT_NE(verdict.detail.find(c.detail), std::string::npos) << verdict.detail;
  }
}

TEST(Validator, LoadProblemInThisProcess) {
  aihost::RunSettings settings;
  settings.inProcess = true;
  EXPECT_EQ(aihost::LoadProblem(FixturePlugin("faultless"), settings), "");
  EXPECT_EQ(aihost::LoadProblem("/no/such/libAI.so", settings).rfind("/no/such/libAI.so", 0), 0u);
}

}  // namespace
