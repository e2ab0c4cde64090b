// `ai-host validate` end to end: the built plug-ins pass, each known-bad plug-in fails the check
// that catches its fault, and the selection, listing and JSON output behave.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/validation/ValidationCheck.h"
#include "support/BuiltPlugins.h"

namespace {

// The result of every check by name, read from the text report.
std::map<std::string, std::string> Results(const ProgramResult& result) {
  // A line counts as a result only if one of the five words stands at its very start. Indented
  // detail and rerun lines, the heading and the closing tally therefore add nothing, and output
  // without results gives an empty map.
  std::map<std::string, std::string> results;
  for (const std::string& line : result.OutLines()) {
    for (const char* word : {"PASS", "FAIL", "CRASH", "TIMEOUT", "SKIP"}) {
      // The space belongs to the prefix: without it the tally "FAILURE: 1 passed, ..." would match
      // FAIL and add a bogus check to the map.
      const std::string prefix = std::string(word) + " ";
      if (line.rfind(prefix, 0) != 0) continue;
      // The names are padded into a column. In "PASS     plan-request-answers-once ..." the prefix
      // is 5 long, the search from there finds the name at 9, and the name runs to the next space,
      // or to the end of the line if none follows.
      const std::size_t name = line.find_first_not_of(' ', prefix.size());
      // A check reported twice, as under --memcheck, keeps its later result, so the size of the
      // map counts distinct names and not lines.
      results[line.substr(name, line.find(' ', name) - name)] = word;
    }
  }
  return results;
}

// The tally closes the text report. A run that printed nothing gives an empty string, so the
// comparison in the calling test fails instead of reading past an empty vector.
std::string LastLine(const ProgramResult& result) {
  const auto lines = result.OutLines();
  return lines.empty() ? "" : lines.back();
}

// The checks a built plug-in has nothing to show for, and why.
const struct {
  const char* configuration;
  const char* check;
} kExpectedSkips[] = {
    // It reads the plan text only on the one request that acts in a library load, so it never
    // reads a plan that its own edit text changed.
    {"turn-once", "own-edits-give-accepted-plan"},
};

// Both names must match exactly. Any skip not listed above makes BuiltPluginsPass fail, so a check
// that quietly stops judging a built plug-in is noticed.
bool SkipExpected(const std::string& configuration, const std::string& check) {
  for (const auto& skip : kExpectedSkips) {
    if (configuration == skip.configuration && check == skip.check) return true;
  }
  return false;
}

// Holds no state of its own: each built plug-in becomes one test, which gets its path and
// configuration from GetParam().
class BuiltPluginsPass : public testing::TestWithParam<BuiltPlugin> {};

// Both levels: our plug-ins also keep every promise made for hosts that break a rule.
TEST_P(BuiltPluginsPass, EveryCheckBothLevelsBothModes) {
  // Taken from the same list that the listing test compares with --list, so a newly added check is
  // expected in the report without a change here.
  const std::size_t checks = aihost::ValidationChecks().size();
  // The first round uses the default, a child process for each check; the second runs the checks
  // inside ai-host itself.
  for (const bool inProcess : {false, true}) {
    // The seed is fixed so that randomised checks do the same on every run. The level matters for
    // the exit status: at the default level a failed robustness check is reported but still ends
    // in status 0.
    std::vector<std::string> arguments = {"validate", GetParam().path, "--seed",
                                          "7",        "--level",       "robustness"};
    if (inProcess) arguments.push_back("--in-process");
    const ProgramResult result = RunAiHost(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    const auto results = Results(result);
    // Without this count, a report with missing lines, or none at all, would pass, since the loop
    // below judges only the names it finds.
    EXPECT_EQ(results.size(), checks);
    std::size_t skipped = 0;
    for (const auto& [name, outcome] : results) {
      const bool skip = SkipExpected(GetParam().configuration, name);
      // Counts the skips that are expected, not those that happened, so the tally below is checked
      // against an independent number. For turn-once that is one skip and checks - 1 passes.
      skipped += skip ? 1 : 0;
      EXPECT_EQ(outcome, skip ? "SKIP" : "PASS") << name;
    }
    // The whole line is compared, so a trailing note about robustness checks that were reported
    // only would fail here too.
    EXPECT_EQ(LastLine(result), "SUCCESS: " + std::to_string(checks - skipped) +
                                    " passed, 0 failed, 0 crashed, 0 timed out, " +
                                    std::to_string(skipped) + " skipped");
  }
}

// The empty first argument leaves the test names without an instantiation prefix.
INSTANTIATE_TEST_SUITE_P(, BuiltPluginsPass, testing::ValuesIn(BuiltPlugins()),
                         [](const testing::TestParamInfo<BuiltPlugin>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name and needs the names to be unique, so the
                           // configuration name is converted rather than used as it is.
                           return TestNameOf(info.param.configuration);
                         });

// One row of the table below. Rows are aggregates, so a row may stop after the detail and take the
// defaults: not alone, and no fix text to look for.
struct KnownBad {
  // Names the library for FixturePlugin and also, with its dashes replaced, the test, so a fixture
  // can have only one row.
  const char* fixture;
  // Must equal the name of a check in ValidationChecks(). Several rows may share one check, as
  // those for plan-text-two-call-protocol do.
  const char* check;
  // The exact result word at the start of the check's line, as Results() reads it: FAIL where the
  // check judged the plug-in, CRASH where the plug-in brought its process down.
  const char* result;
  // A piece of text that must occur somewhere in the report, not necessarily the whole message.
  // Null means that only the result word is asserted, for faults whose way of ending depends on
  // the build.
  const char* detail;
  // The fixture's fault breaks no rule but the one of its check, so every other check passes.
  bool alone = false;
  // More of the report: how to fix the fault.
  const char* fix = nullptr;
};

// GoogleTest finds this overload through the namespace of KnownBad. Without it, a failure would
// print the struct as raw bytes, mostly pointers that tell a reader nothing.
void PrintTo(const KnownBad& bad, std::ostream* out) { *out << bad.fixture; }

// Each check with a plug-in whose one fault it must catch. A fault that is not alone breaks more
// rules than its check's; the report of each check is asserted only for the check named.
const KnownBad kKnownBad[] = {
    {"extra-export", "exports-only-entry-point", "FAIL",
     "exports more than IPCProcessMsg: fixture::Helper(int)", true,
     "Compile with hidden visibility (-fvisibility=hidden -fvisibility-inlines-hidden) and mark "
     "only IPCProcessMsg for export, or link with a version script"},
    {"runs-code-at-load", "no-load-time-code", "FAIL",
     "loading or unloading runs code of the plug-in's own: a .init_array entry: "
     "(anonymous namespace)::CountLoad()",
     true},
    {"never-replies", "init-replies-three", "FAIL",
     "IPC_MSG_INIT number 1 left its reply slot unwritten; it must write 3"},
    {"no-instance-without-reply-slot", "init-without-reply-slot", "FAIL",
     "after IPC_MSG_INIT with null outputs, IPC_MSG_UPDATE_WORLD made no host call; the instance "
     "should be ready",
     true},
    {"keeps-callback-before-init", "callback-before-init-ignored", "FAIL",
     "with the callback sent before IPC_MSG_INIT, IPC_MSG_PLAN and IPC_MSG_UPDATE_WORLD still "
     "called the host (first: IPC_MSG_GET_PLAN_TEXT)",
     true},
    {"keeps-callback-on-null", "requests-need-a-callback", "FAIL",
     "after IPC_MSG_SET_CALLBACK with a null callback, IPC_MSG_PLAN and IPC_MSG_UPDATE_WORLD still "
     "called the host",
     true},
    {"stops-after-destroy-without-instance", "destroy-twice", "FAIL",
     "after destroying twice and starting again, IPC_MSG_UPDATE_WORLD made no host call", true},
    {"keeps-instance-after-destroy", "requests-after-destroy-ignored", "FAIL",
     "after IPC_MSG_DESTROY, IPC_MSG_PLAN and IPC_MSG_UPDATE_WORLD still called the host", true},
    {"keeps-instance-on-repeated-init", "repeated-init", "FAIL",
     "after a repeated IPC_MSG_INIT (the new instance has no callback yet), IPC_MSG_PLAN and "
     "IPC_MSG_UPDATE_WORLD still called the host",
     true},
    {"answers-unknown-messages", "unknown-messages-ignored", "FAIL",
     "message 512, which is not of this protocol, made the host call IPC_MSG_GET_PLAN_TEXT", true},
    {"never-releases-plan-text", "plan-text-two-call-protocol", "FAIL",
     "IPC_MSG_GET_PLAN_TEXT was called once; a request reads the plan text at most once, in two "
     "calls",
     true},
    {"releases-with-other-arrays", "plan-text-two-call-protocol", "FAIL",
     "run 1, request 1 (status 3, plan text ''): the second IPC_MSG_GET_PLAN_TEXT call used other "
     "arrays than the first",
     true},
    // With no flag the host stores no text, so the plug-in also answers what it never read.
    {"reads-plan-text-without-flag", "plan-text-two-call-protocol", "FAIL",
     "run 1, request 1 (status 3, plan text ''): the two IPC_MSG_GET_PLAN_TEXT calls must carry "
     "the flag 1, then 0"},
    {"reads-plan-text-without-text-slot", "plan-text-two-call-protocol", "FAIL",
     "run 1, request 1 (status 3, plan text ''): IPC_MSG_GET_PLAN_TEXT had no text slot"},
    {"releases-with-flag-1", "plan-text-two-call-protocol", "FAIL",
     "run 1, request 1 (status 3, plan text ''): the two IPC_MSG_GET_PLAN_TEXT calls must carry "
     "the flag 1, then 0",
     true},
    {"null-empty-edit-text", "edit-text-applies", "FAIL",
     "run 1, request 2 (status 2, plan text 'Kick(\"a, b)\")'): IPC_MSG_EDIT_PLAN carried a null "
     "text"},
    {"two-edit-texts", "one-edit-per-plan-request", "FAIL",
     "2 IPC_MSG_EDIT_PLAN calls; a request sends at most one"},
    {"malformed-edit-text", "edit-text-applies", "FAIL",
     "does not apply: command 1 at offset 0: expected ', ' before the next command"},
    {"no-answer-on-null-plan-text", "plan-request-answers-once", "FAIL",
     "run 1, request 2 (plan text null, status 2): 0 IPC_MSG_EDIT_PLAN calls; a request whose "
     "plan text names no skill is answered exactly once",
     true},
    {"answers-refused-text", "no-answer-after-refused-text", "FAIL",
     "request 1 (plan text 'Dribble(\"1\")', status 3): 1 IPC_MSG_EDIT_PLAN call after reading a "
     "plan text with an unknown skill name",
     true},
    {"logs-at-wrong-level", "plan-request-slot-rules", "FAIL", "IPC_MSG_LOG must carry the level 2",
     true},
    {"calls-host-with-unknown-message", "plan-request-slot-rules", "FAIL",
     "run 1, request 1 (status 3, plan text ''): the host was called with message 1027, which is "
     "not of this protocol",
     true},
    {"inserts-unknown-skill", "own-edits-give-accepted-plan", "FAIL",
     "request 2 (status 3) refused the plan text 'Shoot(\"1\")', which the plug-in's own edit "
     "texts made from ''",
     true},
    {"refuses-line-break-in-parameter", "accepted-plan-stays-accepted", "FAIL",
     "the plug-in refused the plan text 'GoToPoint(\"\\x09\", \"\\x09\"), Kick(\"\\x09\")', though "
     "it "
     "accepted 'GoToPoint(\"1.5\", \"-2\"), Kick(\"10\")'",
     true},
    {"reads-text-after-release", "text-not-read-after-release", "CRASH",
     "while the plug-in handled IPC_MSG_PLAN (plan text 'GoToPoint(\"1.5\", \"-2\"), "
     "Kick(\"10\")', status 3), after its host call 2 (IPC_MSG_GET_PLAN_TEXT): it read the plan "
     "text after the flag-0 IPC_MSG_GET_PLAN_TEXT call",
     true},
    {"skips-second-player-ids-call", "world-refresh-call-order", "FAIL",
     "call 2 was IPC_MSG_GET_FLAGS, expected IPC_MSG_GET_PLAYER_IDS"},
    {"skips-second-flags-call", "world-refresh-call-order", "FAIL",
     "world (team [7, 9], opponents [4], 2 flags), refresh 1: 6 calls, expected 7; the next one "
     "missing is IPC_MSG_GET_FLAGS",
     true},
    {"logs-in-world-refresh", "world-refresh-call-order", "FAIL",
     "world (team [], opponents [], 0 flags), refresh 1: 1 call more than expected, the first "
     "IPC_MSG_LOG",
     true},
    {"player-query-without-vector-b", "world-refresh-slot-rules", "FAIL",
     "refresh 1, call 3 IPC_MSG_GET_PLAYER(team=1, id=7): the value and vector slots must be "
     "non-null",
     true},
    {"null-id-array-for-empty-list", "world-refresh-slot-rules", "FAIL",
     "world (team [], opponents [], 0 flags), refresh 1, call 2 IPC_MSG_GET_PLAYER_IDS: the id "
     "arrays must be non-null, also for size 0",
     true},
    // The call-order check names it too: team=-1.
    {"player-query-without-team-flag", "world-refresh-slot-rules", "FAIL",
     "refresh 1, call 3 IPC_MSG_GET_PLAYER(team=-1, id=7) had no teamFlag or id slot"},
    {"flag-vectors-not-zeroed", "world-refresh-slot-rules", "FAIL",
     "a flag vector was not zeroed before the host wrote it", true},
    {"throws", "no-exception-escapes", "FAIL",
     "an exception escaped IPCProcessMsg(IPC_MSG_PLAN): planning failed"},
    // Also out of the destroy every other check's session ends with.
    {"throws-unknown-type-on-destroy", "no-exception-escapes", "FAIL",
     "an exception escaped IPCProcessMsg(IPC_MSG_DESTROY)\n"},
    {"asks-flags-again-on-negative-count", "hostile-negative-counts", "FAIL",
     "with a negative flag count, the plug-in asked for the flags a second time", true},
    {"walks-first-count", "lowered-counts", "FAIL",
     "with the sizes 3 and 2 changed to 1 and 0 in the second call, the plug-in queried 3 and 2 "
     "players"},
    {"walks-one-past-allocation", "hostile-changing-counts", "FAIL",
     "with the sizes 3 and 2 changed to 100 and 50 in the second call, the plug-in queried 4 and "
     "3 players",
     true},
    // Killed by the signal, or, under a sanitizer, its exit after the report.
    {"crashes-on-null-plan-text", "hostile-null-plan-text", "CRASH", nullptr},
    {"aborts-on-unanswered-player", "hostile-unwritten-answers", "CRASH",
     "after its host call 3 (IPC_MSG_GET_PLAYER)"},
    {"breaks-on-long-plan-text", "long-plan-text", "FAIL",
     "after very long plan texts, a world request made no host call any more"},
    {"recurses-on-parentheses", "hostile-long-plan-text", "CRASH", nullptr, true},
    {"stops-on-control-character", "hostile-random-plan-text", "FAIL",
     "after random plan texts, a world request made no host call any more", true},
    {"reentry-unsafe", "reentrant-calls-harmless", "FAIL",
     "IPC_MSG_PLAN sent from inside the host's answer to call 1 (IPC_MSG_GET_PLAN_TEXT) of a plan "
     "request: the request's call 3 was IPC_MSG_EDIT_PLAN text '', undisturbed IPC_MSG_EDIT_PLAN "
     "text 'insert -1",
     true},
    {"takes-callback-mid-request", "reentrant-calls-harmless", "FAIL",
     "IPC_MSG_SET_CALLBACK with another callback sent from inside the host's answer to call 1 "
     "(IPC_MSG_GET_PLAN_TEXT) of a plan request: the request made 1 call, undisturbed 3; 2 calls "
     "went to the callback set from inside it, which the request did not start with",
     true},
    {"throws-when-called-back-in", "reentrant-calls-harmless", "FAIL",
     "IPC_MSG_INIT sent from inside the host's answer to call 1 (IPC_MSG_GET_PLAN_TEXT) of a plan "
     "request: an exception escaped the nested IPCProcessMsg: an exception escaped "
     "IPCProcessMsg(IPC_MSG_INIT): called back in",
     true},
    {"leaks-every-request", "heap-returns-to-baseline", "FAIL",
     "the heap grew in each of 3 blocks of 150 cycles", true},
    {"keeps-every-world", "world-refresh-memory-bounded", "FAIL",
     "the heap grew in each of 3 blocks of 150 rounds of four world refreshes without "
     "IPC_MSG_DESTROY",
     true},
};

// An unknown name throws, which GoogleTest reports as a failure of the test that asked, so a
// renamed check cannot go unnoticed here.
const aihost::ValidationCheck& CheckNamed(const std::string& name) {
  for (const aihost::ValidationCheck& check : aihost::ValidationChecks()) {
    if (name == check.name) return check;
  }
  throw std::invalid_argument("no check " + name);
}

// A check that no fixture fails could pass everything unnoticed.
TEST(ValidateCommand, EveryCheckHasAKnownBadPluginThatFailsIt) {
  // This covers one direction only, from the checks to the table. The other, a row naming a check
  // that does not exist, is caught by KnownBadPlugin, which requires the named check in the
  // report.
  for (const aihost::ValidationCheck& check : aihost::ValidationChecks()) {
    bool covered = false;
    // The conversion to std::string makes this a comparison of the characters; two C strings would
    // be compared by address.
    for (const KnownBad& bad : kKnownBad) covered = covered || check.name == std::string(bad.check);
    EXPECT_TRUE(covered) << check.name << " has no known-bad fixture in kKnownBad";
  }
}

// One test for each row of kKnownBad, so that a single fixture can be run by name with a test
// filter.
class KnownBadPlugin : public testing::TestWithParam<KnownBad> {};

TEST_P(KnownBadPlugin, FailsItsFaultsCheck) {
  const KnownBad& bad = GetParam();
  // At the default level the fixtures for robustness checks, such as reentry-unsafe, would end
  // with status 0 and fail the assertion on the next line. All checks are run, not just the named
  // one, because the rows marked alone are also judged on the others.
  const ProgramResult result =
      RunAiHost({"validate", FixturePlugin(bad.fixture), "--seed", "42", "--level", "robustness"});
  EXPECT_EQ(result.exitStatus, 1) << result.out;
  const auto results = Results(result);
  // Has to stop the test when the check is missing, because at() below would throw for an absent
  // name and hide the report.
  ASSERT_EQ(results.count(bad.check), 1u) << result.out;
  EXPECT_EQ(results.at(bad.check), bad.result) << result.out;
  // The text is searched in the whole output and is not tied to the named check's lines. The
  // details therefore quote enough of the message to be recognised, such as the run, the request
  // and the plan text.
  if (bad.detail != nullptr) {
    EXPECT_NE(result.out.find(bad.detail), std::string::npos) << result.out;
  }
  if (bad.fix != nullptr) {
    EXPECT_NE(result.out.find(bad.fix), std::string::npos) << result.out;
  }
  // For a row marked alone even SKIP is wrong for the other checks: the fixture must give each of
  // them something to judge and then pass it. For the remaining rows the other results are left
  // open.
  for (const auto& [name, outcome] : results) {
    if (bad.alone && name != bad.check) {
      EXPECT_EQ(outcome, "PASS") << name << "\n" << result.out;
    }
  }
  // Only the start is compared, since the counts after it differ from fixture to fixture.
  EXPECT_EQ(LastLine(result).rfind("FAILURE: ", 0), 0u) << LastLine(result);
}

INSTANTIATE_TEST_SUITE_P(, KnownBadPlugin, testing::ValuesIn(kKnownBad),
                         [](const testing::TestParamInfo<KnownBad>& info) {
                           // Test names may not contain dashes: "extra-export" becomes
                           // "extra_export". Two fixtures that differ only in a dash and an
                           // underscore would collide.
                           std::string name = info.param.fixture;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// A plug-in that keeps the protocol but not a robustness promise gets SUCCESS by default, with
// the failure reported and said not to count.
TEST(ValidateCommand, RobustnessFailuresAreReportedOnlyUnlessTheLevelAsks) {
  // The table above marks this fixture as alone, so exactly one check fails. That is what makes
  // the count of passes in the tally below the number of checks minus one.
  const std::string plugin = FixturePlugin("reentry-unsafe");
  const ProgramResult lenient = RunAiHost({"validate", plugin, "--seed", "1"});
  EXPECT_EQ(lenient.exitStatus, 0) << lenient.out;
  // Indexing the map gives an empty string for a missing check, so its absence shows up as an
  // ordinary mismatch and not as an exception.
  EXPECT_EQ(Results(lenient)["reentrant-calls-harmless"], "FAIL") << lenient.out;
  EXPECT_EQ(LastLine(lenient),
            "SUCCESS: " + std::to_string(aihost::ValidationChecks().size() - 1) +
                " passed, 1 failed, 0 crashed, 0 timed out, 0 skipped; 1 robustness check did not "
                "pass, reported only (--level robustness makes them count)");
  // The command carries --level robustness although this run did not, because without it the rerun
  // would report the failure and still end with status 0.
  EXPECT_NE(lenient.out.find("to rerun: ai-host validate " + plugin +
                             " --include reentrant-calls-harmless --seed 1 --in-process --level "
                             "robustness"),
            std::string::npos)
      << lenient.out;
  // The same run as JSON: the level is contract by default, the failure is counted under
  // reported_only, and the result stays SUCCESS to agree with the exit status.
  const ProgramResult json = RunAiHost({"validate", plugin, "--seed", "1", "--json"});
  EXPECT_EQ(json.exitStatus, 0);
  EXPECT_NE(json.out.find(R"("level":"contract")"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(R"("reported_only":1,"result":"SUCCESS"})"), std::string::npos)
      << json.out;
  // A contract failure fails the run at either level.
  for (const char* level : {"contract", "robustness"}) {
    // The failing check, init-replies-three, is not among the robustness checks, so the level must
    // make no difference to it.
    const ProgramResult strict =
        RunAiHost({"validate", FixturePlugin("never-replies"), "--level", level});
    EXPECT_EQ(strict.exitStatus, 1) << level;
  }
}

// Parallel or not, the report is the same, in the order of the list.
TEST(ValidateCommand, JobsChangeNothingButTheHeading) {
  // A plug-in with a failing check is used so that the compared reports hold detail and rerun
  // lines too, not just a column of passes.
  const std::string plugin = FixturePlugin("throws");
  std::vector<std::string> reports;
  // The first value, one check at a time, gives the reference that the two parallel runs are
  // compared with. The seed is the same for all three, or randomised checks could differ for a
  // reason of their own.
  for (const char* jobs : {"1", "4", "16"}) {
    const ProgramResult result = RunAiHost({"validate", plugin, "--seed", "3", "--jobs", jobs});
    EXPECT_EQ(result.exitStatus, 1);
    auto lines = result.OutLines();
    // Guards the access to lines[0] and the erase below, both of which need at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(std::string(", ") + jobs + " at a time)"), std::string::npos)
        << lines[0];
    // The heading names the number of jobs, as in ", 4 at a time)", so it is checked on its own
    // above and taken out before the comparison.
    lines.erase(lines.begin());
    std::string report;
    for (const std::string& line : lines) report += line + "\n";
    reports.push_back(report);
  }
  // All three reports are there at this point, because a failed ASSERT in the loop would have left
  // the test.
  EXPECT_EQ(reports[1], reports[0]);
  EXPECT_EQ(reports[2], reports[0]);
}

TEST(ValidateCommand, TheFaultlessFixturePassesSoEachFaultAloneFails) {
  // The counterpart of the known-bad table, run at the default level, so only contract failures
  // can turn the exit status to 1. Comparing just the start of the tally leaves room for
  // robustness results that do not count.
  const ProgramResult result = RunAiHost({"validate", FixturePlugin("faultless")});
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  EXPECT_EQ(LastLine(result).rfind("SUCCESS: ", 0), 0u) << result.out;
}

// A plug-in whose planning step never reads the plan text breaks no rule, but gives the checks of
// what it accepts nothing to judge: they say so instead of passing.
TEST(ValidateCommand, ChecksWithNothingToJudgeSkipAndSayWhy) {
  // The patterns add up to four checks. "*-accepted*" selects own-edits-give-accepted-plan and
  // also accepted-plan-stays-accepted, the latter through its last word, since the pattern needs a
  // dash before "accepted". The other two patterns select one check each.
  const ProgramResult result =
      RunAiHost({"validate", FixturePlugin("never-reads-plan-text"), "--include", "*-accepted*",
                 "--include", "no-answer-*", "--include", "plan-text-*"});
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  const std::map<std::string, std::string> expected = {{"plan-text-two-call-protocol", "PASS"},
                                                       {"no-answer-after-refused-text", "SKIP"},
                                                       {"own-edits-give-accepted-plan", "SKIP"},
                                                       {"accepted-plan-stays-accepted", "SKIP"}};
  // Comparing the whole map also shows that the patterns selected nothing beyond these four
  // checks.
  EXPECT_EQ(Results(result), expected) << result.out;
  for (const char* why : {"the plug-in read none of the plan texts, so it refused none",
                          "no request read a plan that the plug-in's own edit texts had changed",
                          "the plug-in accepted none of the plans tried"}) {
    // The line breaks on both sides and the nine spaces make sure that the reason stands alone on
    // an indented line of its own, not merely somewhere in a longer message.
    EXPECT_NE(result.out.find("\n         " + std::string(why) + "\n"), std::string::npos)
        << why << "\n"
        << result.out;
  }
  // Skips have their own count and do not turn the run into a failure: one pass and three skips
  // still give SUCCESS.
  EXPECT_EQ(LastLine(result), "SUCCESS: 1 passed, 0 failed, 0 crashed, 0 timed out, 3 skipped");
}

// A failure says how to run the check again alone and in this process, for a debugger, and
// that command reproduces it.
TEST(ValidateCommand, FailuresPrintTheCommandThatRerunsThem) {
  const std::string plugin = FixturePlugin("answers-refused-text");
  const ProgramResult result =
      RunAiHost({"validate", plugin, "--include", "no-answer-*", "--seed", "5"});
  const auto lines = result.OutLines();
  // The five lines are the heading, the result line, its detail, the rerun command and the tally.
  // The indexes below rely on this order.
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_EQ(lines[0].rfind("validating " + plugin + ": 1 check, each in a child process", 0), 0u)
      << lines[0];
  // The pattern no-answer-* has been replaced by the full name of the check, and the seed of this
  // run is carried over, so the command selects only what failed and repeats the same random
  // choices.
  const std::string rerun = "ai-host validate " + plugin +
                            " --include no-answer-after-refused-text --seed 5 --in-process";
  EXPECT_EQ(lines[3], "         to rerun: " + rerun);
  // These arguments spell out the rerun command above as a list and must be kept in step with it,
  // or the test no longer shows that the printed command works.
  const ProgramResult again =
      RunAiHost({"validate", plugin, "--include", "no-answer-after-refused-text", "--seed", "5",
                 "--in-process"});
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_EQ(again.OutLines().at(2), lines[2]);
}

TEST(ValidateCommand, CrashesNameWhatWasInFlightAndHowToRerun) {
  const std::string plugin = FixturePlugin("crashes-on-null-plan-text");
  // The crash happens in a child process, so ai-host survives to print which message the plug-in
  // was handling, with the plan text and status, and the command to run it again.
  const ProgramResult result =
      RunAiHost({"validate", plugin, "--include", "hostile-null-plan-text", "--seed", "9"});
  EXPECT_EQ(Results(result)["hostile-null-plan-text"], "CRASH") << result.out;
  EXPECT_NE(result.out.find("while the plug-in handled IPC_MSG_PLAN (plan text null, status 3)"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("to rerun: ai-host validate " + plugin +
                            " --include hostile-null-plan-text --seed 9 --in-process"),
            std::string::npos)
      << result.out;
}

// What does not crash but a memory checker sees: each check once more under valgrind. Not in a
// sanitizer build, whose ai-host valgrind cannot run; not where valgrind is missing.
TEST(ValidateCommand, MemcheckRunsEachCheckOnceMoreUnderValgrind) {
#if defined(__SANITIZE_ADDRESS__)
  // The compiler sets the macro for this test, so it speaks for ai-host only as long as both are
  // built with the same flags. The skip returns from the test at once, and the rest is compiled
  // but not run.
  GTEST_SKIP() << "ai-host is built with a sanitizer";
#endif
  // A shell that cannot find the command returns a non-zero status, so a missing valgrind leads to
  // a skip and not to a failure.
  if (std::system("valgrind --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no valgrind";
  const std::string plugin = FixturePlugin("reads-uninitialised-memory");
  // The fault of this fixture changes no answer to the host. The check therefore passes in the
  // plain run, and only the second run under valgrind can fail.
  const ProgramResult result = RunAiHost(
      {"validate", plugin, "--include", "plan-request-answers-once", "--seed", "1", "--memcheck"});
  EXPECT_EQ(result.exitStatus, 1);
  const auto lines = result.OutLines();
  // The seven lines are the heading and the PASS of the plain run, the memcheck heading, then
  // FAIL, its detail and the rerun command, and last the tally.
  ASSERT_EQ(lines.size(), 7u) << result.out;
  EXPECT_EQ(lines[1].rfind("PASS     plan-request-answers-once", 0), 0u) << result.out;
  EXPECT_EQ(lines[2], "once more under valgrind's memcheck, each check alone:");
  EXPECT_EQ(lines[3].rfind("FAIL     plan-request-answers-once", 0), 0u) << result.out;
  EXPECT_EQ(lines[4],
            "         valgrind's memcheck found memory errors or leaks (its report is on standard "
            "error)");
  EXPECT_EQ(lines[5], "         to rerun: valgrind ai-host validate " + plugin +
                          " --include plan-request-answers-once --seed 1 --in-process");
  // One selected check gives two results here, because the tally counts the plain run and the run
  // under valgrind separately.
  EXPECT_EQ(LastLine(result), "FAILURE: 1 passed, 1 failed, 0 crashed, 0 timed out, 0 skipped");

  // A plug-in without the fault must pass both rounds, so one selected check gives "passed":2. The
  // second round is listed in a "memcheck" array of its own.
  const ProgramResult clean = RunAiHost({"validate", FixturePlugin("faultless"), "--include",
                                         "plan-request-answers-once", "--memcheck", "--json"});
  EXPECT_EQ(clean.exitStatus, 0) << clean.out << clean.err;
  EXPECT_NE(clean.out.find(R"("memcheck":[{"name":"plan-request-answers-once",)"),
            std::string::npos)
      << clean.out;
  EXPECT_NE(clean.out.find(R"("passed":2,)"), std::string::npos) << clean.out;
}

// Each way the run under valgrind can end, told by a stand-in for valgrind on PATH: what the
// check said (its detail, not the rerun line), valgrind failing to start, a crash, a hang past
// 50 times the check timeout, no result at all, and no valgrind installed.
TEST(ValidateCommand, MemcheckTellsHowTheRunUnderValgrindEnded) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "ai-host is built with a sanitizer, which --memcheck refuses";
#endif
  // This plug-in fails the check in the plain run already, so each case has a detail line to
  // compare with and ends with status 1, however the run under valgrind ends.
  const std::string plugin = FixturePlugin("answers-refused-text");
  const std::string check = "no-answer-after-refused-text";
  const std::string rerun = "         to rerun: valgrind ai-host validate " + plugin +
                            " --include " + check + " --seed 5 --in-process";
  // PATH will hold no system folders, so the scripts use only what the shell has built in, and
  // sleep by its full path. With exec the command takes over the shell's process, so killing that
  // process on a timeout leaves no sleep behind.
  const struct {
    const char* name;
    const char* script;               // the stand-in's body; null: no valgrind on PATH
    // Each entry is the beginning of a line. "DETAIL" is replaced further down by the detail that
    // the same run printed before the memcheck heading.
    std::vector<std::string> report;  // the lines after the memcheck heading, the tally left out
  } cases[] = {
      // Runs the command valgrind is given, past its own five options.
      {"passes-through", "shift 5; exec \"$@\"", {"FAIL     " + check, "DETAIL", rerun}},
      {"cannot-start",
       "exit 127",
       {"FAIL     " + check, "         valgrind could not be started", rerun}},
      {"crashes",
       "kill -SEGV $$",
       {"CRASH    " + check,
        "         killed by signal 11 under valgrind (its report is on standard error)", rerun}},
      {"hangs",
       "exec /bin/sleep 60",
       {"TIMEOUT  " + check,
        "         no result under valgrind within 0.5 s; the process was killed", rerun}},
      {"says-nothing",
       "exit 0",
       {"FAIL     " + check, "         the run under valgrind printed no result", rerun}},
      {"missing", nullptr, {}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    if (c.script != nullptr) {
      const std::string valgrind =
          folder.Write("valgrind", std::string("#!/bin/sh\n") + c.script + "\n");
      // The file must be executable to be found and started through PATH as a command.
      std::filesystem::permissions(valgrind, std::filesystem::perms::owner_all);
    }
    ProgramSetting setting;
    // The empty entry is the working folder, which holds no valgrind either.
    setting.environment = {"PATH=" + folder.path() + "::"};
    // In this process, so that only the run under valgrind has the short timeout (0.5 s there).
    const ProgramResult result = RunAiHost({"validate", plugin, "--include", check, "--seed", "5",
                                            "--memcheck", "--in-process", "--timeout", "0.01"},
                                           setting);
    // In the case without valgrind the status is 1 because the check itself failed, not because
    // the tool was missing.
    EXPECT_EQ(result.exitStatus, 1) << c.name << "\n" << result.out << result.err;
    auto lines = result.OutLines();
    // Enough lines for lines[2] to be the check's detail with the tally still after it.
    ASSERT_GE(lines.size(), 4u) << c.name << "\n" << result.out;
    const std::string detail = lines[2];  // the check's own, in this process
    EXPECT_EQ(lines.back().rfind("FAILURE: ", 0), 0u) << c.name << "\n" << result.out;
    const std::string heading = "once more under valgrind's memcheck, each check alone:";
    // Points to the end when there was no second round, which is what the case without valgrind
    // expects. In the other cases the lines after the heading, except the tally, are the report to
    // compare.
    const auto memcheck = std::find(lines.begin(), lines.end(), heading);
    if (c.script == nullptr) {
      EXPECT_EQ(memcheck, lines.end()) << result.out;
      // All of standard error is compared, so the run must say exactly once that valgrind is
      // missing and print no other message.
      EXPECT_EQ(result.err,
                "ai-host: --memcheck: valgrind is not installed, so the checks ran once\n");
      continue;
    }
    ASSERT_NE(memcheck, lines.end()) << c.name << "\n" << result.out;
    // Each line begins as expected: the result line goes on with the check's description.
    const std::vector<std::string> report(memcheck + 1, lines.end() - 1);
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(report.size(), c.report.size()) << c.name << "\n" << result.out;
    for (std::size_t i = 0; i < report.size(); ++i) {
      const std::string& expected = c.report[i] == "DETAIL" ? detail : c.report[i];
      // A line shorter than the expected text is simply compared as it is and found unequal.
      // Longer lines are cut, because a result line goes on after the name of the check.
      EXPECT_EQ(report[i].substr(0, expected.size()), expected) << c.name << "\n" << result.out;
    }
  }
}

// When the page cannot be put in place at the end (here a folder took its path while the run
// under valgrind waited), the run fails saying so, and the temporary file beside it is gone.
TEST(ValidateCommand, AReportThatCannotBePutInPlaceFailsTheRun) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "ai-host is built with a sanitizer, which --memcheck refuses";
#endif
  ScratchFolder folder;
  const std::string go = folder.path() + "/go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  // The stand-in for valgrind waits until it is told to go on, then prints nothing.
  const std::string valgrind = folder.Write("valgrind", "#!/bin/sh\nread line < " + go + "\n");
  std::filesystem::permissions(valgrind, std::filesystem::perms::owner_all);
  const std::string page = folder.path() + "/v.html";
  // Names the contents of the folder in sorted order, because a directory iterator promises no
  // order. It serves twice: to see that the temporary page has appeared, and at the end to see
  // that it is gone.
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ProgramSetting setting;
  setting.environment = {"PATH=" + folder.path()};
  setting.signalWhen = [&] {
    if (entries().size() < 3) return false;  // the temporary page is not there yet
    // Creates a folder with a file in it at the path of the page. This must come before the write
    // to the pipe, or the run could finish and put its page in place first.
    folder.Write("v.html/in-the-way", "");
    // Without O_NONBLOCK this would block the test until a reader came. With it, open fails at
    // once while nobody reads, the expression below gives false, and the next call tries again.
    const int fd = open(go.c_str(), O_WRONLY | O_NONBLOCK);  // fails until the stand-in reads it
    return fd >= 0 && write(fd, "\n", 1) == 1 && close(fd) == 0;
  };
  // Signal 0 delivers nothing under POSIX, so signalWhen is used only for what it does to the
  // folder, and ai-host runs on to its end.
  setting.signal = 0;
  const ProgramResult result = RunAiHost({"validate", FixturePlugin("faultless"), "--include",
                                          "init-replies-three", "--memcheck", "--report", page},
                                         setting);
  EXPECT_EQ(result.exitStatus, 1) << result.out << result.err;
  // Between this beginning and the ending below stands the system's reason, which is left open.
  const std::string prefix = "ai-host: --report " + page + ": cannot put the page in place: ";
  const std::string suffix = "; an earlier page there is left as it was\n";
  EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
  // The minimum keeps the start from wrapping round when the output is shorter than the suffix:
  // with 10 characters it is 10 - 10 = 0, so the whole text is compared and the mismatch is shown.
  EXPECT_EQ(result.err.substr(result.err.size() - std::min(result.err.size(), suffix.size())),
            suffix)
      << result.err;
  // Exactly the three expected names: v.html is now the folder created above, and a leftover
  // temporary page would be a fourth entry.
  EXPECT_EQ(entries(), (std::vector<std::string>{"go", "v.html", "valgrind"}));
}

TEST(ValidateCommand, RandomisedFailuresNameTheSeed) {
  // The seed is given here so that the text is known in advance. The message must name it even
  // though the failure line is read without the command that caused it.
  const ProgramResult result = RunAiHost(
      {"validate", FixturePlugin("malformed-edit-text"), "--include", "edit-*", "--seed", "1234"});
  EXPECT_NE(result.out.find("(seed 1234; rerun with --seed 1234)"), std::string::npos)
      << result.out;
}

TEST(ValidateCommand, TakesEverySeedUpTo2To64Minus1) {
  // The seed is the greatest 64-bit unsigned number, which a signed type could not hold, and the
  // heading must show it digit for digit. The selected check is a robustness check, so at this
  // level status 0 says that the seed was accepted and the run finished, not that the check
  // passed.
  const ProgramResult result = RunAiHost({"validate", "lstest-once", "--include",
                                          "hostile-random-*", "--seed", "18446744073709551615"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find(", seed 18446744073709551615\n"), std::string::npos) << result.out;
}

TEST(ValidateCommand, JsonReportForCi) {
  const ProgramResult result = RunAiHost(
      {"validate", FixturePlugin("never-replies"), "--json", "--include", "init-*", "--seed", "3"});
  EXPECT_EQ(result.exitStatus, 1);
  const auto lines = result.OutLines();
  // With --json the whole report is one line, so a reader can take standard output line by line.
  // Only pieces of it are compared below, since the path of the plug-in differs between machines.
  ASSERT_EQ(lines.size(), 1u) << result.out;
  const std::string& json = lines[0];
  EXPECT_EQ(json.rfind(R"({"plugin":")", 0), 0u) << json;
  // The seed is written as a string because it can go up to 2^64 - 1, while a reader that keeps
  // JSON numbers as doubles is exact only up to 2^53.
  EXPECT_NE(json.find(R"("seed":"3","mode":"child-process")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"({"name":"init-replies-three",)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("result":"FAIL","detail":"IPC_MSG_INIT number 1 left)"), std::string::npos)
      << json;
  EXPECT_NE(json.find(R"(; it must write 3","rerun":"ai-host validate )"), std::string::npos)
      << json;
  // The pattern init-* selects two checks: init-replies-three fails and init-without-reply-slot
  // passes, hence one of each. A name such as repeated-init does not match, because the pattern
  // has to fit from the start.
  EXPECT_NE(
      json.find(
          R"("passed":1,"failed":1,"crashed":0,"timed_out":0,"skipped":0,"reported_only":0,"result":"FAILURE"})"),
      std::string::npos)
      << json;
}

TEST(ValidateCommand, ListsAndSelectsChecksByName) {
  const ProgramResult all = RunAiHost({"validate", "--list"});
  EXPECT_EQ(all.exitStatus, 0);
  // One line for each check and no heading, so the lines can be counted and cut at the first space
  // to get the names.
  ASSERT_EQ(all.OutLines().size(), aihost::ValidationChecks().size());
  std::vector<std::string> robustness;
  for (const std::string& line : all.OutLines()) {
    const std::string mark = " [robustness]";
    // The length is tested first because the subtraction is unsigned: for a line shorter than the
    // 13 characters of the mark it would wrap round, and compare would throw.
    if (line.size() > mark.size() &&
        line.compare(line.size() - mark.size(), mark.size(), mark) == 0)
      robustness.push_back(line.substr(0, line.find(' ')));
  }
  // The complete set, in the order of the list. A check that is added to this level, or moved to
  // or from it, has to be entered here on purpose, since its failures do not count by default.
  EXPECT_EQ(robustness,
            (std::vector<std::string>{"hostile-changing-counts", "hostile-long-plan-text",
                                      "hostile-random-plan-text", "reentrant-calls-harmless"}));
  const ProgramResult json =
      RunAiHost({"validate", "--list", "--json", "--include", "reentrant-*"});
  EXPECT_NE(json.out.find(R"("randomised":false,"level":"robustness"})"), std::string::npos)
      << json.out;
  // The exclusion takes away from what --include selected: hostile-negative-counts and
  // hostile-changing-counts drop out, and four names remain. They keep the order of the list of
  // checks.
  const ProgramResult hostile =
      RunAiHost({"validate", "--list", "--include", "hostile-*", "--exclude", "*-counts"});
  std::vector<std::string> names;
  for (const std::string& line : hostile.OutLines())
    names.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(names,
            (std::vector<std::string>{"hostile-null-plan-text", "hostile-unwritten-answers",
                                      "hostile-long-plan-text", "hostile-random-plan-text"}));
  // Ties the mark in the printed list to the level stored with the check itself.
  EXPECT_EQ(CheckNamed("hostile-changing-counts").level, aihost::CheckLevel::Robustness);
}

TEST(ValidateCommand, RefusesWhatCannotRun) {
  const struct {
    std::vector<std::string> arguments;
    // Status 2 is for a command line that makes no sense, such as a bad number or an empty
    // selection. Status 1 is for a well-formed command whose plug-in cannot be found, loaded or
    // started.
    int exitStatus;
    // A piece of the single line on standard error. The seeds refused include
    // 18446744073709551616, one more than the greatest, and that greatest value with a 0 appended,
    // which overflows at the last digit.
    const char* message;
  } cases[] = {
      {{"validate", "lstest-once", "--include", "init-*", "--exclude", "init-*"},
       2,
       "nothing selected"},
      {{"validate", "lstest-once", "--include", "no-such-check"},
       2,
       "--include no-such-check matches no check; see the names with --list"},
      {{"validate"}, 2, "validate needs PLUGIN"},
      {{"validate", "lstest-once", "--timeout", "0"}, 2, "--timeout must be"},
      {{"validate", "lstest-once", "--timeout", "86401"}, 2, "--timeout must be"},
      {{"validate", "lstest-once", "--timeout", "nan"}, 2, "--timeout must be"},
      {{"validate", "no-such-configuration"}, 1, "unknown configuration 'no-such-configuration'"},
      {{"validate", "/no/such/libAI.so"}, 1, "/no/such/libAI.so: no such file"},
      {{"validate", "lstest-once", "--seed", "-1"},
       2,
       "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"validate", "lstest-once", "--seed", "18446744073709551616"}, 2, "--seed takes"},
      {{"validate", "lstest-once", "--seed", "0x10"}, 2, "--seed takes"},
      {{"validate", "lstest-once", "--seed", ""},
       2,
       "--seed takes a whole number from 0 to 18446744073709551615, not ''"},
      {{"validate", "lstest-once", "--seed", "184467440737095516150"}, 2, "--seed takes"},
      // One error for a library that cannot be validated at all, whatever the selection.
      {{"validate", "/etc/passwd", "--include", "exports-only-entry-point"},
       1,
       "/etc/passwd: cannot load: "},
      {{"validate", FixturePlugin("no-entry-point")},
       1,
       ": no IPCProcessMsg exported (is this a plug-in of this protocol?)"},
      // A library that crashes or hangs as it starts is one error, not one for each check.
      {{"validate", FixturePlugin("crashes-in-init")},
       1,
       ": loading and starting it crashed: killed by signal 6 (Aborted) while the plug-in handled "
       "IPC_MSG_INIT (every check but exports-only-entry-point and no-load-time-code needs"},
      {{"validate", FixturePlugin("hangs-in-init"), "--timeout", "0.2"},
       1,
       ": loading and starting it did not finish: no result within 0.2 s; the child process was "
       "killed while the plug-in handled IPC_MSG_INIT"},
      {{"validate", "lstest-once", "--jobs", "0"}, 2, "--jobs"},
      {{"validate", "lstest-once", "--level", "strict"}, 2, "--level"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunAiHost(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.message;
    // A refusal must come before any part of the report is printed, so that a reader of standard
    // output never gets half a report.
    EXPECT_EQ(result.out, "") << c.message;
    // One line even where every check was selected: a plug-in that crashes or hangs as it starts
    // is reported once and not again for each check.
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
