// `ai-host validate` end to end: the built plug-ins pass, each known-bad plug-in fails the check
// that catches its fault, and the selection, listing and JSON output behave.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/validation/ValidationCheck.h"
#include "support/BuiltPlugins.h"

namespace {

// The result of every check by name, read from the text report.
std::map<std::string, std::string> Results(const ProgramResult& result) {
  std::map<std::string, std::string> results;
  for (const std::string& line : result.OutLines()) {
    for (const char* word : {"PASS", "FAIL", "CRASH", "TIMEOUT", "SKIP"}) {
      const std::string prefix = std::string(word) + " ";
      if (line.rfind(prefix, 0) != 0) continue;
      const std::size_t name = line.find_first_not_of(' ', prefix.size());
      results[line.substr(name, line.find(' ', name) - name)] = word;
    }
  }
  return results;
}

std::string LastLine(const ProgramResult& result) {
  const auto lines = result.OutLines();
  return lines.empty() ? "" : lines.back();
}

class BuiltPluginsPass : public testing::TestWithParam<BuiltPlugin> {};

TEST_P(BuiltPluginsPass, EveryCheckInChildProcessesAndInProcess) {
  const std::size_t checks = aihost::ValidationChecks().size();
  for (const bool inProcess : {false, true}) {
    std::vector<std::string> arguments = {"validate", GetParam().path, "--seed", "7"};
    if (inProcess) arguments.push_back("--in-process");
    const ProgramResult result = RunAiHost(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    const auto results = Results(result);
    EXPECT_EQ(results.size(), checks);
    for (const auto& [name, outcome] : results) EXPECT_EQ(outcome, "PASS") << name;
    EXPECT_EQ(LastLine(result), "SUCCESS: " + std::to_string(checks) +
                                    " passed, 0 failed, 0 crashed, 0 timed out, 0 skipped");
  }
}

INSTANTIATE_TEST_SUITE_P(Built, BuiltPluginsPass, testing::ValuesIn(BuiltPlugins()),
                         [](const testing::TestParamInfo<BuiltPlugin>& info) {
                           return TestNameOf(info.param.configuration);
                         });

struct KnownBad {
  const char* fixture;
  const char* check;
  const char* result;
  const char* detail;
};

void PrintTo(const KnownBad& bad, std::ostream* out) { *out << bad.fixture; }

class KnownBadPlugin : public testing::TestWithParam<KnownBad> {};

TEST_P(KnownBadPlugin, FailsTheCheckThatCatchesItsFault) {
  const KnownBad& bad = GetParam();
  const ProgramResult result = RunAiHost({"validate", FixturePlugin(bad.fixture), "--seed", "42"});
  EXPECT_EQ(result.exitStatus, 1) << result.out;
  EXPECT_EQ(Results(result)[bad.check], bad.result) << result.out;
  if (bad.detail != nullptr) {
    EXPECT_NE(result.out.find(bad.detail), std::string::npos) << result.out;
  }
  EXPECT_EQ(LastLine(result).rfind("FAILURE: ", 0), 0u) << LastLine(result);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, KnownBadPlugin,
    testing::Values(
        KnownBad{"throws", "no-exception-escapes", "FAIL",
                 "an exception escaped IPCProcessMsg(IPC_MSG_PLAN): planning failed"},
        KnownBad{"two-edit-texts", "one-edit-per-plan-request", "FAIL",
                 "2 IPC_MSG_EDIT_PLAN calls; a request sends at most one"},
        KnownBad{"skips-second-player-ids-call", "world-refresh-call-order", "FAIL",
                 "call 2 was IPC_MSG_GET_FLAGS, expected IPC_MSG_GET_PLAYER_IDS"},
        // Killed by the signal, or, under a sanitizer, its exit after the report.
        KnownBad{"crashes-on-null-plan-text", "hostile-null-plan-text", "CRASH", nullptr},
        KnownBad{"never-replies", "init-replies-three", "FAIL",
                 "IPC_MSG_INIT number 1 left its reply slot unwritten; it must write 3"},
        KnownBad{"malformed-edit-text", "edit-text-applies", "FAIL",
                 "does not apply: command 1 at offset 0: expected ', ' before the next command"},
        KnownBad{"no-entry-point", "exports-only-entry-point", "FAIL",
                 "IPCProcessMsg is not exported"}),
    [](const testing::TestParamInfo<KnownBad>& info) {
      std::string name = info.param.fixture;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

TEST(ValidateCommand, TheFaultlessFixturePassesSoEachFaultAloneFails) {
  const ProgramResult result = RunAiHost({"validate", FixturePlugin("faultless")});
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  EXPECT_EQ(LastLine(result).rfind("SUCCESS: ", 0), 0u) << result.out;
}

TEST(ValidateCommand, RandomisedFailuresNameTheSeed) {
  const ProgramResult result = RunAiHost(
      {"validate", FixturePlugin("malformed-edit-text"), "--include", "edit-*", "--seed", "1234"});
  EXPECT_NE(result.out.find("(seed 1234; rerun with --seed 1234)"), std::string::npos)
      << result.out;
}

TEST(ValidateCommand, JsonReportForCi) {
  const ProgramResult result = RunAiHost(
      {"validate", FixturePlugin("never-replies"), "--json", "--include", "init-*", "--seed", "3"});
  EXPECT_EQ(result.exitStatus, 1);
  const auto lines = result.OutLines();
  ASSERT_EQ(lines.size(), 1u) << result.out;
  const std::string& json = lines[0];
  EXPECT_EQ(json.rfind(R"({"plugin":")", 0), 0u) << json;
  EXPECT_NE(json.find(R"("seed":"3","mode":"child-process")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"({"name":"init-replies-three",)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("result":"FAIL","detail":"IPC_MSG_INIT number 1 left)"), std::string::npos)
      << json;
  EXPECT_NE(
      json.find(
          R"("passed":1,"failed":1,"crashed":0,"timed_out":0,"skipped":0,"result":"FAILURE"})"),
      std::string::npos)
      << json;
}

TEST(ValidateCommand, ListsAndSelectsChecksByName) {
  const ProgramResult all = RunAiHost({"validate", "--list"});
  EXPECT_EQ(all.exitStatus, 0);
  EXPECT_EQ(all.OutLines().size(), aihost::ValidationChecks().size());
  const ProgramResult hostile =
      RunAiHost({"validate", "--list", "--include", "hostile-*", "--exclude", "*-counts"});
  std::vector<std::string> names;
  for (const std::string& line : hostile.OutLines())
    names.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(names,
            (std::vector<std::string>{"hostile-null-plan-text", "hostile-unwritten-answers",
                                      "hostile-long-plan-text", "hostile-random-plan-text"}));
}

TEST(ValidateCommand, RefusesWhatCannotRun) {
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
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
      {{"validate", "no-such-configuration"}, 1, "unknown configuration 'no-such-configuration'"},
      {{"validate", "/no/such/libAI.so"}, 1, "/no/such/libAI.so: no such file"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunAiHost(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
