// `ai-host compare` end to end: the same plug-in twice differs nowhere; two configurations part
// at the first cycle where their calls or edit texts differ, shown on screen and on the page.
// And the page made from two recordings fed by hand, with a side that failed or ended early.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/trace/ComparisonPage.h"
#include "support/BuiltPlugins.h"

namespace {

const std::string kKickoff = std::string(AI_EXAMPLES_DIR) + "/kickoff.toml";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CompareCommand : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"lstest-once", "lstest-on-status"}) {
      if (BuiltPluginPath(name).empty()) GTEST_SKIP() << name << " is not part of this build";
    }
  }
};

TEST_F(CompareCommand, ThePlugInAgainstItselfDiffersNowhere) {
  const ProgramResult result =
      RunAiHost({"compare", kKickoff, "--plugin", "lstest-once", "--plugin", "lstest-once"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "no difference: 5 cycles, the same calls and edit texts\n");
}

TEST_F(CompareCommand, ShowsTheFirstCycleWhereTwoStepsPartAndHowManyDo) {
  ScratchFolder folder;
  const std::string page = folder.path() + "/compare.html";
  const ProgramResult result = RunAiHost({"compare", kKickoff, "--plugin", "lstest-once",
                                          "--plugin", "lstest-on-status", "--report", page});
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  // lstest-once inserts at status 2; lstest-on-status waits for 3, and the plans part from there.
  EXPECT_EQ(result.out.rfind("first difference: cycle 1 (line 13): before the whistle", 0), 0u)
      << result.out;
  EXPECT_TRUE(Has(result.out, "  A: " + BuiltPluginPath("lstest-once") + "\n")) << result.out;
  EXPECT_TRUE(
      Has(result.out, "    ! IPC_MSG_EDIT_PLAN(text='insert -1 LSTest(\"start\", \"1000\")')\n"))
      << result.out;
  EXPECT_TRUE(Has(result.out, "      IPC_MSG_GET_PLAYER_IDS(sizes=[0, 0], ids=[null, null])"))
      << "calls both made stay unmarked\n"
      << result.out;
  EXPECT_TRUE(
      Has(result.out, "      edit text: 'insert -1 LSTest(\"start\", \"1000\")' applied\n"));
  EXPECT_TRUE(Has(result.out, "\ncycles that differ: 5 of 5 cycles\n")) << result.out;

  std::ifstream in(page);
  std::ostringstream html;
  html << in.rdbuf();
  EXPECT_TRUE(Has(html.str(), "5 of 5 cycles differ; the first: <a href=\"#cycle-1\">cycle 1</a>"));
  EXPECT_TRUE(Has(html.str(), "<section id=\"cycle-1\" class=\"differs\">"));
  EXPECT_TRUE(Has(html.str(),
                  "<li class=\"differs\">IPC_MSG_EDIT_PLAN(text='insert -1 LSTest("
                  "&quot;start&quot;, &quot;1000&quot;)')</li>"))
      << html.str();
}

// A side that failed in the cycle shows how far it came and why it ended; one that failed before
// it, why it never got there, while the other's calls are all its own. A side that ends the cycle
// with an empty plan but no failure shows no end.
TEST_F(CompareCommand, ASideThatFailsIsShownWithWhy) {
  const struct {
    const char* a;
    const char* b;
    std::vector<std::string> lines;
  } cases[] = {
      {"throws",
       "lstest-on-status",
       {"      ended: the plug-in let an exception pass out of IPCProcessMsg (IPC_MSG_PLAN in "
        "cycle 1): planning failed; a plug-in must stop every failure at its entry point",
        "    ! IPC_MSG_GET_STATUS(status=0) -> status=unwritten"}},
      {"throws-non-standard",
       "lstest-once",
       {"      not reached: the plug-in let an exception pass out of IPCProcessMsg (IPC_MSG_INIT "
        "at the start); a plug-in must stop every failure at its entry point",
        "    ! IPC_MSG_GET_PLAN_TEXT(flag=0, text=set)"}},
  };
  ScratchFolder folder;
  const std::string scenario = folder.Write("s.toml", "[[cycle]]\nsend = ['plan']\n");
  for (const auto& c : cases) {
    const ProgramResult result =
        RunAiHost({"compare", scenario, "--plugin", FixturePlugin(c.a), "--plugin", c.b});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.out.rfind("first difference: cycle 1 (line 1)\n", 0), 0u) << result.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(result.out, line + "\n")) << result.out;
    EXPECT_EQ(result.out.find("ended: "), result.out.rfind("ended: ")) << result.out;
  }
}

// Each refusal before the runs: one line naming the cause, nothing on standard output, and exit 2
// for a usage error, 1 for a file or a plug-in.
TEST_F(CompareCommand, RefusesWhatItCannotCompareWithOneLine) {
  ScratchFolder folder;
  const std::string notALibrary = folder.Write("not-a-library.so", "text");
  const std::string missing = folder.path() + "/missing.toml";
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string start;
    std::string end = "";
  } cases[] = {
      {{"compare", kKickoff, "--plugin", "lstest-once"},
       2,
       "ai-host: compare needs --plugin twice"},
      {{"compare", kKickoff, "--plugin", "lstest-once", "--plugin", "lstest-once", "--plugin",
        "lstest-once"},
       2,
       "ai-host: compare needs --plugin twice, A then B (see ai-host compare --help)"},
      {{"compare", kKickoff}, 2, "ai-host: --plugin is required (see ai-host compare --help)"},
      {{"compare", missing, "--plugin", "lstest-once", "--plugin", "lstest-once"},
       1,
       "ai-host: " + missing + ": no such file; check the path"},
      {{"compare", kKickoff, "--plugin", "nope", "--plugin", "lstest-once"},
       1,
       "ai-host: --plugin: unknown configuration 'nope'"},
      {{"compare", kKickoff, "--plugin", "lstest-once", "--plugin", notALibrary},
       1,
       "ai-host: " + notALibrary + ": cannot load: ",
       "; build the plug-in, or name another"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunAiHost(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind(c.start, 0), 0u) << result.err;
    EXPECT_TRUE(Has(result.err, c.end + "\n")) << result.err;
  }
}

// Recordings fed as the runner feeds them: A plays three cycles, B the same first cycle and then
// fails in its second. The page marks the cycles that differ and says why B has none of the third.
aihost::RunRecording Recorded(int cycles, bool ending) {
  using namespace aihost;
  RunRecording run;
  Scenario scenario;
  run.Begin(scenario, ending ? "A.so" : "B.so");
  CallDescription status;
  status.message = "IPC_MSG_GET_STATUS";
  status.slots = {{"status", TraceValue::Int(0)}};
  SentMessage before;  // a call outside the cycles is left out
  run.Called(status, before);
  for (int number = 1; number <= cycles; ++number) {
    Cycle cycle;
    cycle.number = number;
    cycle.line = 10 * number;
    cycle.note = number == 1 ? "a <b>" : "";
    run.CycleBegin(cycle);
    SentMessage during;
    during.cycle = number;
    run.Called(status, during);
    if (number == 2 && !ending) break;  // B fails in its second cycle
    CycleReport report;
    report.cycle = number;
    if (number == 2) report.edits = {{"bad", false, "why", 1, 0}};
    report.hostPlan = {{"Kick", {std::to_string(number)}}};
    run.CycleEnd(report);
  }
  return run;
}

TEST(ComparisonPage, MarksTheCyclesThatDifferAndTheOnesASideDidNotReach) {
  const aihost::RunRecording a = Recorded(3, true);
  aihost::RunRecording b = Recorded(3, false);
  b.error = "it crashed";
  ASSERT_EQ(a.cycles.size(), 3u);
  ASSERT_EQ(a.cycles[0].calls, std::vector<std::string>{"IPC_MSG_GET_STATUS(status=0)"});
  ASSERT_EQ(a.cycles[1].editTexts, std::vector<std::string>{"'bad' rejected: why"});

  const std::string page = aihost::ComparisonPage(aihost::CompareRuns("s.toml", a, b));
  for (const char* part : {
           "2 of 3 cycles differ; the first: <a href=\"#cycle-2\">cycle 2</a>",
           "<section id=\"cycle-1\" class=\"same\"><h2>cycle 1 (line 10) <span "
           "class=\"mark\">same</span></h2><p>note: a &lt;b&gt;</p>",
           "<p>edit text: none</p><p>host plan: <code>Kick(&quot;1&quot;)</code></p>",
           "<p>edit text: <code>'bad' rejected: why</code></p>",
           // B's second cycle ended with the run; its third was never reached.
           "<h3>B</h3><ol class=\"calls\"><li>IPC_MSG_GET_STATUS(status=0)</li></ol><p>edit text: "
           "none</p><p class=\"error\">it crashed</p>",
           "<h3>B</h3><p class=\"error\">not reached: it crashed</p>",
       }) {
    EXPECT_TRUE(Has(page, part)) << part << "\n" << page;
  }
  b.error.reset();
  EXPECT_TRUE(Has(aihost::ComparisonPage(aihost::CompareRuns("s.toml", b, a)),
                  "<h3>A</h3><p class=\"error\">not reached: the run ended earlier</p>"));
  EXPECT_TRUE(Has(aihost::ComparisonPage(aihost::CompareRuns("s.toml", a, a)),
                  "<p class=\"verdict\">no cycle differs</p>"));
}

}  // namespace
