// `ai-host compare` end to end: the same plug-in twice differs nowhere; two configurations part
// at the first cycle where their calls or edit texts differ, shown on screen and on the page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/HostToolPaths.h"
#include "host/Program.h"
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

TEST_F(CompareCommand, ASideThatFailsIsShownWithWhy) {
  const ProgramResult result = RunAiHost(
      {"compare", kKickoff, "--plugin", "lstest-once", "--plugin", FixturePlugin("throws")});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(Has(result.out, "first difference: cycle 1")) << result.out;
  EXPECT_TRUE(Has(result.out, "the plug-in let an exception pass out of IPCProcessMsg"))
      << result.out;
}

TEST_F(CompareCommand, NeedsExactlyTwoPlugIns) {
  const ProgramResult result = RunAiHost({"compare", kKickoff, "--plugin", "lstest-once"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_TRUE(Has(result.err, "compare needs --plugin twice")) << result.err;
}

}  // namespace
