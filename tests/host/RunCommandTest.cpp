// `ai-host run` end to end: the examples against each built configuration, the traces, and the
// one-line errors with their exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/trace/TraceValue.h"
#include "support/BuiltPlugins.h"

namespace {

// The string constants below build on one another, so their order matters: within one source file
// such globals are initialised from top to bottom, and kKickoff needs a finished kExamples. The
// folder is joined with "/" here and in the tests.
const std::string kExamples = AI_EXAMPLES_DIR;
const std::string kKickoff = kExamples + "/kickoff.toml";
// This one is a plain C string, so it can't be joined to another literal with +. One side of each
// + below has to be a std::string, which is why the Turn text is wrapped in one and the LSTest
// texts are declared as one.
const char* const kKickoffPlan = R"~(GoToPoint("1.5", "-2"), Kick("10"))~";

// Compares whole lines, indentation included. A line with anything before or after the expected
// text doesn't count, so callers spell out the leading spaces of the trace.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& each : lines) {
    if (each == line) return true;
  }
  return false;
}

// Calling rfind with position 0 lets a match begin only at the first character, so this is a
// prefix test that doesn't search the rest of the line. Indentation is part of the prefix: "  host
// plan: " doesn't count an unindented "host plan: " line.
int CountStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  int n = 0;
  for (const std::string& line : lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

// One row per plug-in configuration, with what five cycles of kickoff.toml should leave behind.
// editsApplied counts edit texts the host accepted, not skills added: lstest-once has 5 applied
// although its plan gains a single LSTest.
struct Decision {
  const char* configuration;
  std::string finalPlan;
  int editsApplied;
  bool logsItsLine;
};

// GoogleTest finds this through the namespace of Decision, so it has to stay beside the struct.
// Without it a failing case would print its parameter as raw bytes instead of the configuration
// name.
void PrintTo(const Decision& decision, std::ostream* out) { *out << decision.configuration; }

class Kickoff : public testing::TestWithParam<Decision> {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests of this suite can use the
  // configuration without checking for it again.
  void SetUp() override {
    if (BuiltPluginPath(GetParam().configuration).empty()) {
      GTEST_SKIP() << GetParam().configuration << " is not part of this build";
    }
  }
};

TEST_P(Kickoff, EachConfigurationGrowsTheHostPlanItsOwnWay) {
  const Decision& decision = GetParam();
  // By name, as docs/ai-host.md does: ai-host finds the plug-in in the build tree it belongs to.
  const ProgramResult result = RunAiHost({"run", kKickoff, "--plugin", decision.configuration});
  // A fatal check, because the lines read below mean nothing if the run failed. The stderr text is
  // attached, since that is where the reason would be.
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = result.OutLines();
  ASSERT_FALSE(lines.empty());
  // Puts the summary together from the row and compares the whole line, so a changed counter,
  // plural or plan fails here. The singular forms matter: one log line must read "1 log line",
  // none "0 log lines".
  EXPECT_EQ(lines.back(), "summary: 5 cycles, 5 plan requests (" +
                              std::to_string(decision.editsApplied) + " edit text" +
                              (decision.editsApplied == 1 ? "" : "s") +
                              " applied, 0 rejected, 0 without an edit text), " +
                              (decision.logsItsLine ? "1 log line" : "0 log lines") +
                              "; host plan: " + decision.finalPlan);
  // Compared with the row's flag instead of just expected to be true, so the test also fails when
  // a configuration that should stay silent logs the line.
  EXPECT_EQ(Contains(lines, "  log: Planning action ~!"), decision.logsItsLine);
  EXPECT_EQ(lines.front(), "scenario: " + kKickoff +
                               " (kick-off: the status code changes from cycle to cycle and the "
                               "plan grows)");
}

// Checks the frame of the trace without parsing it: each line must open with an "event" field and
// close with a brace. The fields that matter are then looked up as text, which makes their order
// part of what is tested.
TEST_P(Kickoff, JsonTraceIsOneObjectPerLineEndingInTheSummary) {
  const ProgramResult result =
      RunAiHost({"run", kKickoff, "--plugin", GetParam().configuration, "--trace", "json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> lines = result.OutLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("{\"event\":\"", 0), 0u) << line;
    EXPECT_EQ(line.back(), '}') << line;
  }
  EXPECT_EQ(CountStartingWith(lines, R"({"event":"cycle_end")"), 5);
  const std::string& summary = lines.back();
  EXPECT_EQ(summary.rfind(R"({"event":"summary","cycles":5,"plan_requests":5,)", 0), 0u) << summary;
  // The plan has quotes of its own, so the expected text goes through the same JSON quoting as the
  // trace. Kick("10") has to be searched for as Kick(\"10\"), with quotes around the whole plan.
  EXPECT_NE(summary.find("\"host_plan\":" + aihost::JsonString(GetParam().finalPlan)),
            std::string::npos)
      << summary;
}

// Both texts begin with the ", " that separates skills, so they can be appended to kKickoffPlan as
// often as a row needs. The lstest-on-status row appends kLSTest100 three times, once for each
// cycle with status 3.
const std::string kLSTest1000 = R"~(, LSTest("start", "1000"))~";
const std::string kLSTest100 = R"~(, LSTest("start", "100.0"))~";

INSTANTIATE_TEST_SUITE_P(
    , Kickoff,
    testing::Values(
        // Inserts once, on the first plan request after loading; the restart keeps it done.
        Decision{"lstest-once", kKickoffPlan + kLSTest1000, 5, false},
        // Inserts on every request with status 3: cycles 2, 3 and 4.
        Decision{"lstest-on-status", kKickoffPlan + kLSTest100 + kLSTest100 + kLSTest100, 5, false},
        // Inserts once, on the first request with status 3, and logs its line then.
        Decision{"turn-once", kKickoffPlan + std::string(R"~(, Turn("75.0"))~"), 5, true}),
    [](const testing::TestParamInfo<Decision>& info) {
      // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
      // test, and the configuration names hold hyphens. They have to be converted before they can
      // serve as test names.
      return TestNameOf(info.param.configuration);
    });

// No --plugin is given, so the plug-in comes from the scenario file itself. The skip has to name
// the configuration that file relies on and must change along with it.
TEST(RunCommand, WorldExampleTracesEveryQueryOfAFullMatch) {
  if (BuiltPluginPath("lstest-on-status").empty()) GTEST_SKIP() << "lstest-on-status not built";
  const ProgramResult result = RunAiHost({"run", kExamples + "/world.toml"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> lines = result.OutLines();
  EXPECT_EQ(CountStartingWith(lines, "    IPC_MSG_GET_PLAYER_IDS("), 2);
  // The comma and space after the team number end the match there, so the two teams are counted
  // apart. Eleven lines for each team means one query for each of the ids listed below, 22 in all.
  EXPECT_EQ(CountStartingWith(lines, "    IPC_MSG_GET_PLAYER(team=1, "), 11);
  EXPECT_EQ(CountStartingWith(lines, "    IPC_MSG_GET_PLAYER(team=0, "), 11);
  EXPECT_EQ(CountStartingWith(lines, "    IPC_MSG_GET_FLAGS("), 2);
  EXPECT_TRUE(Contains(lines,
                       "    IPC_MSG_GET_PLAYER_IDS(sizes=[11, 11], ids=[set, set]) -> "
                       "team=[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "
                       "opponents=[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]"));
  // The scenario's missing vector is traced as "unwritten", not as zeros. A reader can thus tell a
  // slot the host left alone from one it filled with (0, 0, 0).
  EXPECT_TRUE(Contains(lines,
                       "    IPC_MSG_GET_PLAYER(team=0, id=10) -> value=0.7, "
                       "vector_a=(x=9.15, y=0, z=0, tag=2), vector_b=unwritten"));
  // The flags with their vectors, so that a tool can draw the world from the trace alone.
  const std::string corner =
      "(x=-52.5, y=-34, z=0, tag=1), (x=-52.5, y=34, z=0, tag=1), "
      "(x=52.5, y=-34, z=0, tag=1), (x=52.5, y=34, z=0, tag=1), ";
  // Unlike the corner text this one has no separator at its end, because it closes the vector_a
  // list. Four corners and four goal flags give the eight entries that count=8 asks for.
  const std::string goal =
      "(x=-52.5, y=-7, z=0, tag=2), (x=-52.5, y=7, z=0, tag=2), "
      "(x=52.5, y=-7, z=0, tag=2), (x=52.5, y=7, z=0, tag=2)";
  // This entry carries its own separator and the one below doesn't, so the expected list adds ", "
  // between the last four by hand. Four still vectors and four raised ones match the eight ids in
  // order.
  const std::string still = "(x=0, y=0, z=0, tag=0), ";
  const std::string up = "(x=0, y=0, z=0.8, tag=0)";
  EXPECT_TRUE(Contains(lines,
                       "    IPC_MSG_GET_FLAGS(count=8, arrays=set) -> "
                       "ids=[1, 2, 3, 4, 5, 6, 7, 8], vector_a=[" +
                           corner + goal + "], vector_b=[" + still + still + still + still + up +
                           ", " + up + ", " + up + ", " + up + "]"));
  EXPECT_TRUE(Contains(lines, "  plan diff: unchanged"));
}

// What the plug-in did to the host's plan, one line per cycle in the text trace and a list of
// changes in the JSON trace, with the skill texts to show.
TEST(RunCommand, PlanDiffShowsWhatEachCycleChanged) {
  // Covers both forms of the diff: first an insertion in the text trace, then a replacement in the
  // JSON trace.
  if (BuiltPluginPath("lstest-once").empty()) GTEST_SKIP() << "lstest-once not built";
  const ProgramResult text = RunAiHost({"run", kKickoff, "--plugin", "lstest-once"});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  const std::vector<std::string> lines = text.OutLines();
  // The five diff lines must split into one addition and four "unchanged". In "added 2" the number
  // is the index in the new plan: GoToPoint is at 0 and Kick at 1, so the LSTest comes at 2.
  EXPECT_EQ(CountStartingWith(lines, "  plan diff: "), 5);
  EXPECT_TRUE(Contains(lines, R"~(  plan diff: added 2 LSTest("start", "1000"))~"));
  EXPECT_EQ(CountStartingWith(lines, "  plan diff: unchanged"), 4);

  ScratchFolder folder;
  // Two skills, so that replacing the first leaves one untouched. The diff should then list a
  // single change while the plan size stays at 2.
  const std::string scenario =
      folder.Write("s.toml", "plan = 'Kick(\"1\"), Kick(\"2\")'\n[[cycle]]\nsend = [\"plan\"]\n");
  const ProgramResult json =
      RunAiHost({"run", scenario, "--plugin", BuiltPluginPath("replace-first"), "--trace", "json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  // Keeps the last cycle_end event it meets. The scenario has one cycle, so that is the one
  // wanted; with more cycles the earlier ones would be overwritten.
  std::string cycleEnd;
  for (const std::string& line : json.OutLines()) {
    if (line.rfind(R"({"event":"cycle_end")", 0) == 0) cycleEnd = line;
  }
  // The expected text runs to the closing brace of the event, right after host_plan_size. It
  // therefore also shows that the whole plan isn't added to the end of the event when nobody asked
  // for it.
  EXPECT_NE(
      cycleEnd.find(R"~("plan_diff":[)~"
                    R"~({"change":"replaced","before_index":0,"before":"Kick(\"1\")",)~"
                    R"~("after_index":0,"after":"GoToPoint(\"0\", \"0\")"}],"host_plan_size":2})~"),
      std::string::npos)
      << cycleEnd;
}

// A trace says each cycle's change; the whole plan only at the start, the end and where asked,
// so that a match whose plan grows each cycle gives a trace that grows with the match.
TEST(RunCommand, TracesShowTheWholePlanOnlyWhereAsked) {
  ScratchFolder folder;
  std::string scenario = "plan = 'Kick(\"1\")'\n";
  // Status 3 makes lstest-on-status insert on each request, so the plan grows in all four cycles.
  // The counts below depend on that: four "added" lines, whatever the options are.
  for (int i = 0; i < 4; ++i) scenario += "[[cycle]]\nsend = [\"plan\"]\nstatus = 3\n";
  const std::string file = folder.Write("s.toml", scenario);
  const std::string plugin = BuiltPluginPath("lstest-on-status");
  if (plugin.empty()) GTEST_SKIP() << "lstest-on-status not built";
  // With four cycles, an interval of 2 gives two whole plans and an interval of 1 gives four. The
  // first row passes no option and expects none, which pins the default.
  const struct {
    std::vector<std::string> options;
    int textPlans;  // "  host plan: " lines after cycles
    int jsonPlans;  // cycle_end events with "host_plan"
  } cases[] = {
      {{}, 0, 0}, {{"--whole-plan-every", "2"}, 2, 2}, {{"--whole-plan-every", "1"}, 4, 4}};
  for (const auto& c : cases) {
    std::vector<std::string> text = {"run", file, "--plugin", plugin};
    text.insert(text.end(), c.options.begin(), c.options.end());
    const ProgramResult textRun = RunAiHost(text);
    ASSERT_EQ(textRun.exitStatus, 0) << textRun.err;
    // The two leading spaces separate the plans shown after cycles from the unindented plan line,
    // which would otherwise raise the count.
    EXPECT_EQ(CountStartingWith(textRun.OutLines(), "  host plan: "), c.textPlans);
    EXPECT_EQ(CountStartingWith(textRun.OutLines(), "  plan diff: added "), 4);
    // Copied from the text run's arguments after the options were added, so both formats run the
    // same scenario with the same interval and differ only in --trace.
    std::vector<std::string> json = text;
    json.insert(json.end(), {"--trace", "json"});
    const ProgramResult jsonRun = RunAiHost(json);
    ASSERT_EQ(jsonRun.exitStatus, 0) << jsonRun.err;
    int plans = 0;
    for (const std::string& line : jsonRun.OutLines()) {
      // The closing quote and colon belong to the search text. Without them "host_plan_size",
      // which a cycle_end event also carries, would be counted as a whole plan.
      if (line.rfind(R"({"event":"cycle_end")", 0) == 0 &&
          line.find(R"("host_plan":)") != std::string::npos)
        ++plans;
    }
    EXPECT_EQ(plans, c.jsonPlans);
    // The start and the end carry the whole plan in every case.
    EXPECT_NE(jsonRun.OutLines().front().find(R"~("host_plan":"Kick(\"1\")")~"), std::string::npos);
    // Stops after the first inserted skill's name. That is enough to show that the last event
    // holds the grown plan, while the start event must still show Kick("1") alone.
    EXPECT_NE(jsonRun.OutLines().back().find(R"~("host_plan":"Kick(\"1\"), LSTest)~"),
              std::string::npos);
  }
  // The plan text a plug-in reads is the whole plan too: a long one is given by its length.
  std::string longPlan;
  // Builds Kick("0"), Kick("1") and so on up to Kick("39"), with no separator before the first.
  // That is 10 texts of 9 bytes, 30 of 10 and 39 separators of 2: 90 + 300 + 78 = 468 bytes.
  for (int i = 0; i < 40; ++i)
    longPlan += std::string(i ? ", " : "") + "Kick(\"" + std::to_string(i) + "\")";
  const std::string longFile = folder.Write(
      "long.toml", "plan = '" + longPlan + "'\n[[cycle]]\nsend = [\"plan\"]\nstatus = 3\n");
  const ProgramResult longRun = RunAiHost({"run", longFile, "--plugin", plugin});
  ASSERT_EQ(longRun.exitStatus, 0) << longRun.err;
  // The expected number comes from the text itself, so the loop above can be changed freely as
  // long as the plan stays long enough to be given by its length.
  EXPECT_TRUE(
      Contains(longRun.OutLines(), "    IPC_MSG_GET_PLAN_TEXT(flag=1, text=null) -> text_bytes=" +
                                       std::to_string(longPlan.size())))
      << longRun.out;
}

// Texts keep their UTF-8, and the quote that delimits a text is escaped inside it: a parameter
// cannot end its text early and pass what follows for fields of the trace.
TEST(RunCommand, TextTraceQuotesTextsSafelyAndKeepsUtf8) {
  if (BuiltPluginPath("lstest-once").empty()) GTEST_SKIP() << "lstest-once not built";
  ScratchFolder folder;
  // The plan passes through two layers of escaping. C++ turns \\\" into \", and TOML turns that
  // into a plain quote, which leaves Kick("a', forged='x"). That parameter tries to end the traced
  // text and add a field of its own.
  const std::string file =
      folder.Write("s.toml",
                   "plan = \"Kick(\\\"a', forged='x\\\"), Turn(\\\"M\u00fcller \u26bd\\\")\"\n"
                   "[[cycle]]\nsend = [\"plan\"]\n");
  const ProgramResult result = RunAiHost({"run", file, "--plugin", "lstest-once"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // What the trace should hold: each single quote has a backslash before it, while the double
  // quotes stay as they are. The non-ASCII letters are written as UTF-8 bytes, so the comparison
  // is byte for byte.
  const std::string plan = "Kick(\"a\\', forged=\\'x\"), Turn(\"M\xc3\xbcller \xe2\x9a\xbd\")";
  EXPECT_TRUE(Contains(result.OutLines(),
                       "    IPC_MSG_GET_PLAN_TEXT(flag=1, text=null) -> text='" + plan + "'"))
      << result.out;
  // Unquoted, as the host plan line is, the quote needs no escape.
  EXPECT_TRUE(Contains(result.OutLines(),
                       "host plan: Kick(\"a', forged='x\"), Turn(\"M\xc3\xbcller \xe2\x9a\xbd\")"))
      << result.out;
}

TEST(RunCommand, JsonTraceStartsWithItsFormatVersion) {
  if (BuiltPluginPath("lstest-once").empty()) GTEST_SKIP() << "lstest-once not built";
  const ProgramResult result = RunAiHost({"run", kKickoff, "--trace", "json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Looks at the first line only and from its first character, so the version must come directly
  // after the event name. The comma after the 2 keeps a number such as 20 from passing.
  EXPECT_EQ(result.OutLines().front().rfind(R"({"event":"begin","format_version":2,)", 0), 0u)
      << result.OutLines().front();
}

TEST(RunCommand, RejectedEditTextLeavesTheHostPlanAsItWas) {
  ScratchFolder folder;
  // Two cycles give two requests. The summary below expects one edit text applied and one
  // rejected, with Kick("0") still the whole plan at the end.
  const std::string scenario = folder.Write(
      "s.toml",
      "plan = 'Kick(\"0\")'\n[[cycle]]\nsend = [\"plan\"]\n[[cycle]]\nsend = [\"plan\"]\n");
  const ProgramResult result =
      RunAiHost({"run", scenario, "--plugin", FixturePlugin("malformed-edit-text")});
  // A rejected edit text is part of a normal run: it is reported in the trace and counted in the
  // summary, but the exit status stays 0.
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> lines = result.OutLines();
  // The offset counts bytes from 0: "insert -1 " fills 0 to 9 and Kick("1") fills 10 to 18, so the
  // comma is at 19. It is refused because the space that must follow it is missing. The command
  // itself is number 1 and starts at offset 0.
  EXPECT_TRUE(Contains(
      lines, R"~(  edit text: 'insert -1 Kick("1"),delete 0' rejected: command 1 at offset 0: )~"
             R"~(expected ', ' before the next command, or the end of the text, found ',' )~"
             R"~((at offset 19); host plan unchanged)~"));
  EXPECT_EQ(lines.back(),
            "summary: 2 cycles, 2 plan requests (1 edit text applied, 1 rejected, 0 without an "
            "edit text), 0 log lines; host plan: Kick(\"0\")");
  // A tool finds the command and the offset as fields of their own.
  const ProgramResult json = RunAiHost(
      {"run", scenario, "--plugin", FixturePlugin("malformed-edit-text"), "--trace", "json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  EXPECT_NE(json.out.find(R"("applied":false,"error":"command 1 at offset 0: expected ', ' )"),
            std::string::npos)
      << json.out;
  // The ~ in the raw string's delimiter is needed, because the message ends in a parenthesis
  // followed by a quote, which would close a plain raw string.
  EXPECT_NE(json.out.find(R"~((at offset 19)","command":1,"offset":19})~"), std::string::npos)
      << json.out;
}

// An edit text message without a text (here the second, empty, one) is rejected like a malformed
// one, with the reason, and the JSON trace says it has no command or offset to point at.
TEST(RunCommand, ANullEditTextIsRejectedAndLeavesTheHostPlan) {
  // Uses the same two-cycle plan as the malformed case, so the two kinds of rejection can be
  // compared: one has a position in the text, the other doesn't.
  ScratchFolder folder;
  const std::string scenario = folder.Write(
      "s.toml",
      "plan = 'Kick(\"0\")'\n[[cycle]]\nsend = [\"plan\"]\n[[cycle]]\nsend = [\"plan\"]\n");
  const std::string plugin = FixturePlugin("null-empty-edit-text");
  const ProgramResult text = RunAiHost({"run", scenario, "--plugin", plugin});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  // The message line shows the null as such, while the rejection below shows it as an empty text.
  // Only the first tells a missing text from an empty one; the second relies on its reason to do
  // so.
  EXPECT_TRUE(Contains(text.OutLines(), "    IPC_MSG_EDIT_PLAN(text=null)")) << text.out;
  EXPECT_TRUE(
      Contains(text.OutLines(),
               "  edit text: '' rejected: the edit text slot was null; host plan unchanged"))
      << text.out;
  // The edit text that was applied stays in the plan: the later rejection doesn't undo it. Its
  // parameter, "a, b)", holds a comma and a parenthesis, which mustn't be taken for the end of the
  // skill.
  EXPECT_EQ(text.OutLines().back(),
            "summary: 2 cycles, 2 plan requests (1 edit text applied, 1 rejected, 0 without an "
            "edit text), 0 log lines; host plan: Kick(\"0\"), Kick(\"a, b)\")");
  const ProgramResult json = RunAiHost({"run", scenario, "--plugin", plugin, "--trace", "json"});
  // Command and offset are still present but null, where the malformed text gave 1 and 19. A tool
  // can read both fields from either kind of rejection.
  EXPECT_NE(json.out.find(R"("edits":[{"text":"","applied":false,"error":"the edit text slot )"
                          R"(was null","command":null,"offset":null}])"),
            std::string::npos)
      << json.out;
}

// One failing command line. The name becomes the test's name, so it must be unique and made of
// letters and digits, and the message is a part of stderr that has to be found, not the whole of
// it.
struct BadRun {
  const char* name;
  std::vector<std::string> arguments;
  int exitStatus;
  std::string message;
  bool tracesFirst = false;  // the error comes after the trace has begun
};

void PrintTo(const BadRun& bad, std::ostream* out) { *out << bad.name; }

class RunFailure : public testing::TestWithParam<BadRun> {
 protected:
  // A local static, created on first use and shared by the cases that run in one process. They can
  // share it because each case writes the same files with the same contents before it starts.
  static ScratchFolder& Folder() {
    static ScratchFolder folder;
    return folder;
  }
};

// Placeholders in the arguments and the message: @ is the scratch folder.
std::string Expanded(std::string text, const std::string& folder) {
  // Searches from the start again after each replacement until no @ is left. The folder's path
  // must therefore hold no @ itself, or the loop would keep finding the one it has just put in.
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

TEST_P(RunFailure, IsOneLineWithTheFixAndTheExitStatus) {
  const std::string folder = Folder().path();
  // The second line is 8 characters long and lacks a closing bracket, so the parser stops at
  // column 9, just past its end. The TomlSyntax row expects exactly that position, 2:9.
  Folder().Write("syntax.toml", "plugin = 'lstest-once'\n[[cycle]\n");
  Folder().Write("unknown.toml", "plugin = 'nope'\n[[cycle]]\nsend = ['plan']\n");
  Folder().Write("none.toml", "[[cycle]]\nsend = ['plan']\n");
  // This file exists but is no library, so the run gets past finding the plug-in and fails on
  // loading it, which is a different message.
  Folder().Write("not-a-library.so", "text");
  Folder().Write("path.toml", "plugin = 'not-a-library.so'\n[[cycle]]\nsend = ['plan']\n");
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(Expanded(argument, folder));
  const ProgramResult result = RunAiHost(arguments);
  EXPECT_EQ(result.exitStatus, GetParam().exitStatus) << result.err;
  // Failures before the first cycle must leave stdout empty in the text format. Rows with
  // tracesFirst fail while the plug-in is running, and there the trace so far has to be kept.
  EXPECT_EQ(result.out.empty(), !GetParam().tracesFirst) << result.out;
  // Counts before it compares, so a second line on stderr fails the case even when the expected
  // message is there.
  ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
  const std::string expected = Expanded(GetParam().message, folder);
  EXPECT_NE(result.err.find(expected), std::string::npos) << result.err << "expected: " << expected;
}

// Status 1 stands for a scenario, plug-in or run that failed, and 2 for a command line that can't
// be used. Messages are cut off where the rest depends on the system, as after "cannot load: ".
// The NonStandardThrow text ends in a line break to show that nothing follows it.
INSTANTIATE_TEST_SUITE_P(
    , RunFailure,
    testing::Values(
        BadRun{"MissingFile",
               {"run", "@/missing.toml"},
               1,
               "ai-host: @/missing.toml: no such file; check the path"},
        BadRun{"TomlSyntax",
               {"run", "@/syntax.toml"},
               1,
               "ai-host: @/syntax.toml:2:9: TOML syntax error:"},
        BadRun{"UnknownConfiguration",
               {"run", "@/unknown.toml"},
               1,
               "ai-host: @/unknown.toml:1: 'plugin': unknown configuration 'nope' (tried "},
        BadRun{"UnknownPluginOption",
               {"run", "@/none.toml", "--plugin", "nope"},
               1,
               "ai-host: --plugin: unknown configuration 'nope'"},
        BadRun{"NoPlugin",
               {"run", "@/none.toml"},
               1,
               "ai-host: @/none.toml: names no plug-in; add plugin = \"lstest-once\""},
        // A path in the scenario is relative to the scenario's folder.
        BadRun{
            "CannotLoad", {"run", "@/path.toml"}, 1, "ai-host: @/not-a-library.so: cannot load: "},
        BadRun{
            "NoEntryPoint",
            {"run", "@/none.toml", "--plugin", FixturePlugin("no-entry-point")},
            1,
            "no IPCProcessMsg exported (is this a plug-in of this protocol?) (given by --plugin)"},
        BadRun{"ExceptionOutOfThePlugin",
               {"run", "@/none.toml", "--plugin", FixturePlugin("throws")},
               1,
               "ai-host: the plug-in let an exception pass out of IPCProcessMsg (IPC_MSG_PLAN in "
               "cycle 1): planning failed",
               true},
        // Thrown at the start, and again by the destroy that ends the run: one line all the same.
        BadRun{"NonStandardThrow",
               {"run", "@/none.toml", "--plugin", FixturePlugin("throws-non-standard")},
               1,
               "ai-host: the plug-in let an exception pass out of IPCProcessMsg (IPC_MSG_INIT at "
               "the start); a plug-in must stop every failure at its entry point\n",
               true},
        BadRun{"NoScenario", {"run"}, 2, "ai-host: SCENARIO is required (see ai-host run --help)"},
        BadRun{"BadTrace", {"run", "@/none.toml", "--trace", "xml"}, 2, "--trace"},
        BadRun{"UnknownOption", {"run", "@/none.toml", "--fast"}, 2, "--fast"},
        BadRun{"NoCommand", {"frobnicate"}, 2, "frobnicate"}),
    [](const testing::TestParamInfo<BadRun>& info) { return info.param.name; });

// Under --trace json a tool reads why the run ended from the trace itself: one "error" event,
// the last line, with the message that also goes to stderr.
TEST(RunCommand, JsonTraceEndsInOneErrorEvent) {
  ScratchFolder folder;
  folder.Write("not-a-library.so", "text");
  const std::string none = folder.Write("none.toml", "[[cycle]]\nsend = ['plan']\n");
  // Three stages at which a run can end: reading the scenario, loading the plug-in, and calling
  // it. The first two fail before any cycle, and even then the JSON trace has to hold an event.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {"scenario", {"run", folder.path() + "/missing.toml"}, "no such file; check the path"},
      {"load", {"run", none, "--plugin", folder.path() + "/not-a-library.so"}, "cannot load: "},
      {"run",
       {"run", none, "--plugin", FixturePlugin("throws")},
       "the plug-in let an exception pass out of IPCProcessMsg (IPC_MSG_PLAN in cycle 1)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--trace", "json"});
    const ProgramResult result = RunAiHost(arguments);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    const std::vector<std::string> lines = result.OutLines();
    ASSERT_FALSE(lines.empty()) << c.name;
    // Together with the check on the last line below, this shows that the error is reported once
    // and that nothing comes after it, not even a summary.
    EXPECT_EQ(CountStartingWith(lines, R"({"event":"error")"), 1) << c.name;
    EXPECT_EQ(lines.back().rfind(R"({"event":"error","format_version":2,"message":")", 0), 0u)
        << lines.back();
    EXPECT_NE(lines.back().find(c.message), std::string::npos) << lines.back();
    // The JSON event comes in addition to the line on stderr and doesn't replace it, so the same
    // message is looked for in both places.
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// Without a command: the overall help on stderr, then what to do, and the usage status.
TEST(RunCommand, WithoutACommandShowsTheHelpAndExits2) {
  // With no arguments the help counts as the answer to a mistake: it goes to stderr and stdout
  // stays empty. Help that was asked for, in the next test, goes to stdout with status 0.
  const ProgramResult result = RunAiHost({});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Subcommands:"), std::string::npos) << result.err;
  EXPECT_EQ(result.ErrLines().back(), "ai-host: name a command: run, test, compare or validate");
}

TEST(RunCommand, HelpDescribesScenariosAndWherePluginsAreFound) {
  const ProgramResult result = RunAiHost({"run", "--help"});
  EXPECT_EQ(result.exitStatus, 0);
  // Looks for landmarks instead of the full text, so the wording can change while the options, the
  // scenario keys and the search places stay documented.
  for (const char* part : {"--plugin PATH|CONFIGURATION", "--trace text|json", "--report FILE.html",
                           "[[cycle]]", "send = [\"plan\", \"world\"]", "[[cycle.team]]",
                           "/lib/ai/NAME/libAI.so", "/NAME/libAI.so", "Exit status"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
}

// `run` shows each expectation of a cycle as met or missed, and still exits 0: judging is `test`'s.
TEST(RunCommand, ShowsEachExpectationAsMetOrMissed) {
  if (BuiltPluginPath("turn-once").empty()) GTEST_SKIP() << "turn-once not built";
  ScratchFolder folder;
  const std::string scenario =
      folder.Write("s.toml",
                   "plugin = \"turn-once\"\n[[cycle]]\nsend = [\"plan\"]\nstatus = 3\n"
                   "expect_log = [\"Planning action ~!\"]\nexpect_no_edit_text = true\n");
  const ProgramResult result = RunAiHost({"run", scenario});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(Contains(result.OutLines(), "  expect_log (line 5): met")) << result.out;
  // Both expectations sit in the same cycle, one met and one missed. A missed one also says what
  // came instead, here the edit text that turn-once sent.
  EXPECT_TRUE(Contains(result.OutLines(),
                       "  expect_no_edit_text (line 6): missed: expected no edit text, came "
                       "'insert -1 Turn(\"75.0\")'"))
      << result.out;
}

}  // namespace
