// The three traces fed by hand, as the runner feeds them: what each writes of every event of a
// cycle and of its expectations, and that none repeats the whole plan in every cycle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/plan/EditText.h"
#include "host/trace/HtmlReport.h"
#include "host/trace/Trace.h"

namespace {

using namespace aihost;

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

Cycle PlanCycle(int number) {
  Cycle cycle;
  cycle.number = number;
  cycle.line = number * 3;
  cycle.sends = {Send::Plan};
  return cycle;
}

// A match of `cycles` cycles whose plan grows by a skill a cycle, played into `trace`; the
// first cycle states two expectations, one met and one missed. Returns how many bytes `out`
// held after each cycle ended.
std::vector<std::size_t> PlayGrowingMatch(Trace& trace, const std::ostringstream& out, int cycles) {
  Scenario scenario;
  scenario.file = "growing.toml";
  scenario.plan = {{"Kick", {"start"}}};
  trace.Begin(scenario, "libAI.so");
  HostPlan plan = scenario.plan;
  std::vector<std::size_t> sizes;
  for (int number = 1; number <= cycles; ++number) {
    CycleReport report;
    report.cycle = number;
    report.planRequests = 1;
    report.planBefore = plan;
    plan.push_back({"Turn", {std::to_string(number)}});
    report.hostPlan = plan;
    report.edits = {{"insert -1 Turn(\"" + std::to_string(number) + "\")", true, "", {}, {}}};
    if (number == 1) {
      // The values as the runner gives them: written as a scenario writes them.
      report.expectations = {{"expect_edit_text", 5, true, "'insert -1 Turn(\"1\")'", ""},
                             {"expect_log", 6, false, "[\"it's done\"]", "[]"}};
    }
    trace.CycleBegin(PlanCycle(number));
    trace.CycleEnd(report);
    sizes.push_back(out.str().size());
  }
  RunSummary summary;
  summary.cycles = cycles;
  summary.hostPlan = plan;
  trace.End(summary);
  return sizes;
}

TEST(TraceOutput, EachTraceShowsEachExpectationOutcome) {
  std::ostringstream text;
  PlayGrowingMatch(*MakeTextTrace(text), text, 1);
  EXPECT_NE(text.str().find("  expect_edit_text (line 5): met\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("  expect_log (line 6): missed: expected [\"it's done\"], came []\n"),
            std::string::npos)
      << text.str();

  std::ostringstream json;
  PlayGrowingMatch(*MakeJsonTrace(json), json, 1);
  EXPECT_NE(
      json.str().find(
          R"~("expectations":[{"key":"expect_edit_text","line":5,"met":true,)~"
          R"~("expected":"'insert -1 Turn(\"1\")'","actual":""},{"key":"expect_log","line":6,)~"
          R"~("met":false,"expected":"[\"it's done\"]","actual":"[]"}])~"),
      std::string::npos)
      << json.str();

  std::ostringstream page;
  HtmlReport report(page);
  PlayGrowingMatch(report, page, 1);
  report.Finish();
  EXPECT_NE(page.str().find(R"~("expectations":[{"key":"expect_edit_text","line":5,"met":true,)~"),
            std::string::npos);
}

// The plan at the start appears at the start and at the end only, however long the match: each
// cycle carries its change, so the output grows with the cycles, not with cycles times plan.
TEST(TraceOutput, NoTraceRepeatsTheWholePlanEveryCycle) {
  const std::string firstSkill = R"~(Kick(\"start\"))~";  // as JSON writes it
  std::ostringstream text;
  PlayGrowingMatch(*MakeTextTrace(text), text, 200);
  EXPECT_EQ(Occurrences(text.str(), "Kick(\"start\")"), 2);  // the start, the summary

  std::ostringstream json;
  PlayGrowingMatch(*MakeJsonTrace(json), json, 200);
  EXPECT_EQ(Occurrences(json.str(), firstSkill), 2);  // the plan texts of the start and the end

  std::ostringstream page;
  HtmlReport report(page);
  const std::vector<std::size_t> sizes = PlayGrowingMatch(report, page, 200);
  report.Finish();
  EXPECT_EQ(Occurrences(page.str(), firstSkill), 3);  // the start's text and skills, the end's text
  // Written as the cycles end, each about as long as the one before.
  EXPECT_GT(sizes[0], 0u);
  EXPECT_LT(sizes[199] - sizes[198], 2 * (sizes[1] - sizes[0]));
}

}  // namespace

// A rejected edit text's error quotes the command, bytes and all: the text trace escapes it, so
// that a line break in a plug-in's parameter cannot start a line of its own (found by fuzzing).
TEST(TraceOutput, TheTextTraceEscapesTheErrorOfARejectedEditText) {
  HostPlan plan;
  const std::string editText = "set 4 Kick(\"a\nb\x01\")";
  EditOutcome edit;
  edit.text = editText;
  try {
    ApplyEditText(plan, editText);
    FAIL() << "the applier took an edit outside the plan";
  } catch (const EditTextError& error) {
    edit.error = error.what();
  }
  std::ostringstream text;
  auto trace = MakeTextTrace(text);
  Scenario scenario;
  scenario.file = "rejected.toml";
  trace->Begin(scenario, "libAI.so");
  trace->CycleBegin(PlanCycle(1));
  CycleReport report;
  report.cycle = 1;
  report.edits = {edit};
  trace->CycleEnd(report);
  const std::string written = text.str();
  const std::size_t rejected = written.find("rejected: ");
  ASSERT_NE(rejected, std::string::npos) << written;
  const std::string line = written.substr(rejected, written.find('\n', rejected) - rejected);
  EXPECT_NE(line.find("a\\x0ab\\x01"), std::string::npos) << line;
  EXPECT_NE(line.find("; host plan unchanged"), std::string::npos) << line;
}

namespace {

using namespace aihost;

// A run with one of each thing a trace shows: a description and a note with control bytes, the
// replies of two IPC_MSG_INIT (one unwritten), a cycle that replaces the plan and refreshes a
// world with an unanswered player, a rejected edit text beside an applied one, plan requests
// without an edit text, a log line, a skill added and one removed, and a second cycle the run
// ends in. `fail` is called where the run fails (in the second cycle, before it ends).
template <typename Fail>
void PlayEveryEvent(Trace& trace, Fail fail) {
  Scenario scenario;
  scenario.file = "every.toml";
  scenario.description = "all\x01";
  trace.Begin(scenario, "libAI.so");
  SentMessage init;
  init.message = IPC_MSG_INIT;
  init.reply = 0;
  trace.Sent(init);

  Cycle cycle = PlanCycle(1);
  cycle.sends = {Send::Init, Send::World, Send::Plan};
  cycle.note = "note\n";
  cycle.plan = HostPlan{{"Kick", {"9"}}, {"Turn", {"0"}}};
  cycle.answers.teamIds = {{4, 5}};
  cycle.answers.teamPlayers[4] = {std::nullopt, VectorValue{1, 2, 3, 4}, std::nullopt};
  cycle.answers.flags = {{{11, std::nullopt, VectorValue{5, 6, 7, 8}}}};
  trace.CycleBegin(cycle);
  SentMessage unwritten;
  unwritten.cycle = 1;
  unwritten.message = IPC_MSG_INIT;
  trace.Sent(unwritten);
  CallDescription log;
  log.message = "IPC_MSG_LOG";
  log.number = IPC_MSG_LOG;
  log.slots = {{"level", TraceValue::Int(2)}, {"text", TraceValue::Text("hi")}};
  trace.Called(log, unwritten);

  CycleReport report;
  report.cycle = 1;
  report.planRequests = 3;
  report.requestsWithoutEdit = 2;
  report.planBefore = *cycle.plan;
  report.hostPlan = {{"Kick", {"1"}}, {"Kick", {"9"}}};
  report.edits = {{"bad", false, "why", 1, 0},
                  {"", false, "the edit text slot was null", {}, {}},
                  {"insert 0 Kick(\"1\")", true, "", {}, {}}};
  report.logLines = {"hi"};
  trace.CycleEnd(report);

  Cycle second = PlanCycle(2);
  trace.CycleBegin(second);
  SentMessage plan;
  plan.cycle = 2;
  plan.message = IPC_MSG_PLAN;
  trace.Sent(plan);
  fail();
  RunSummary summary;
  summary.cycles = 1;
  summary.planRequests = 1;
  summary.editsApplied = 1;
  summary.editsRejected = 2;
  summary.logLines = 1;
  summary.hostPlan = report.hostPlan;
  trace.End(summary);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TraceOutput, TheTextTraceShowsEveryEventOfACycle) {
  std::ostringstream text;
  TraceOptions options;
  options.wholePlanEvery = 1;
  PlayEveryEvent(*MakeTextTrace(text, options), [] {});
  const std::vector<std::string> expected = {
      R"~(scenario: every.toml (all\x01))~",
      "plug-in: libAI.so",
      "host plan: (empty)",
      "> IPC_MSG_INIT reply=0",
      "",
      "cycle 1 (line 3): send init, world, plan; answers: status unwritten, 2 team players, "
      "opponents unwritten, 1 flag",
      R"~(  note: note\x0a)~",
      R"~(  host plan replaced: Kick("9"), Turn("0"))~",
      "> IPC_MSG_INIT reply=unwritten",
      "    IPC_MSG_LOG(level=2, text='hi')",
      "  edit text: 'bad' rejected: why; host plan unchanged",
      "  edit text: '' rejected: the edit text slot was null; host plan unchanged",
      R"~(  edit text: 'insert 0 Kick("1")' applied)~",
      "  edit text: none (2 plan requests ended without IPC_MSG_EDIT_PLAN)",
      "  log: hi",
      R"~(  plan diff: added 0 Kick("1"); removed 1 Turn("0"))~",
      R"~(  host plan: Kick("1"), Kick("9"))~",
      "",
      "cycle 2 (line 6): send plan; answers: status unwritten, team unwritten, opponents "
      "unwritten, flags unwritten",
      "> IPC_MSG_PLAN",
      "summary: 1 cycle, 1 plan request (1 edit text applied, 2 rejected, 0 without an edit "
      R"~(text), 1 log line; host plan: Kick("1"), Kick("9"))~",
  };
  EXPECT_EQ(Lines(text.str()), expected);
}

TEST(TraceOutput, TheJsonTraceCarriesEveryEventOfACycle) {
  std::ostringstream json;
  TraceOptions options;
  options.wholePlanEvery = 1;
  PlayEveryEvent(*MakeJsonTrace(json, options), [] {});
  const std::vector<std::string> lines = Lines(json.str());
  ASSERT_EQ(lines.size(), 9u) << json.str();
  EXPECT_EQ(lines[0],
            R"~({"event":"begin","format_version":2,"scenario":"every.toml","description":)~"
            R"~("all\u0001","plugin":"libAI.so","host_plan":"","host_plan_skills":[]})~");
  EXPECT_EQ(lines[1],
            R"~({"event":"send","cycle":null,"message":"IPC_MSG_INIT","number":257,"reply":0})~");
  EXPECT_EQ(lines[2],
            R"~({"event":"cycle_begin","cycle":1,"line":3,"sends":["init","world","plan"],)~"
            R"~("note":"note\n","host_plan_replaced":"Kick(\"9\"), Turn(\"0\")"})~");
  EXPECT_EQ(lines[3],
            R"~({"event":"send","cycle":1,"message":"IPC_MSG_INIT","number":257,"reply":null})~");
  EXPECT_EQ(lines[4],
            R"~({"event":"call","cycle":1,"during":"IPC_MSG_INIT","message":"IPC_MSG_LOG",)~"
            R"~("number":2049,"slots":{"level":2,"text":"hi"},"answer":{}})~");
  EXPECT_EQ(lines[5],
            R"~({"event":"cycle_end","cycle":1,"plan_requests":3,"requests_without_edit":2,)~"
            R"~("edits":[{"text":"bad","applied":false,"error":"why","command":1,"offset":0},)~"
            R"~({"text":"","applied":false,"error":"the edit text slot was null","command":null,)~"
            R"~("offset":null},{"text":"insert 0 Kick(\"1\")","applied":true}],"log":["hi"],)~"
            R"~("expectations":[],"plan_diff":[{"change":"added","after_index":0,)~"
            R"~("after":"Kick(\"1\")"},{"change":"removed","before_index":1,)~"
            R"~("before":"Turn(\"0\")"}],"host_plan_size":2,"host_plan":"Kick(\"1\"), )~"
            R"~(Kick(\"9\")","host_plan_skills":[{"name":"Kick","params":["1"]},)~"
            R"~({"name":"Kick","params":["9"]}]})~");
  EXPECT_EQ(lines[8].rfind(R"~({"event":"summary","cycles":1,"plan_requests":1,)~", 0), 0u);
  EXPECT_EQ(JsonErrorEvent("no \"plug-in\""),
            R"~({"event":"error","format_version":2,"message":"no \"plug-in\""})~");
}

// The page of a run that fails in its second cycle: the world of the first, the events before
// the first cycle and in the failed one, and the error; and the page of a run that fails before
// it begins, which still says what it is.
TEST(TraceOutput, TheReportPageKeepsTheWorldAndTheFailedCycle) {
  std::ostringstream page;
  HtmlReport report(page);
  PlayEveryEvent(report, [&report] { report.Fail("the plug-in crashed"); });
  report.Finish();
  const std::string written = page.str();
  const char* const parts[] = {
      R"~("start_events":[{"kind":"send","message":"IPC_MSG_INIT","reply":0}])~",
      (R"~("status":null,"world":{"team":[{"id":4,"answered":true,"value":null,)~"
       R"~("a":{"x":1,"y":2,"z":3,"tag":4},"b":null},{"id":5,"answered":false}],)~"
       R"~("opponents":null,"flags":[{"id":11,"a":null,"b":{"x":5,"y":6,"z":7,"tag":8}}]})~"),
      R"~("plan_replaced":["Kick(\"9\")","Turn(\"0\")"])~",
      R"~({"kind":"call","message":"IPC_MSG_LOG","slots":"level=2, text='hi'","answer":null})~",
      (R"~("changes":[{"change":"added","before_index":null,"after_index":0,)~"
       R"~("after":"Kick(\"1\")"},{"change":"removed","before_index":1,"after_index":null}],)~"),
      R"~("edits":[{"text":"bad","applied":false,"error":"why","command":1,"offset":0})~",
      R"~("world":null,"plan_replaced":null,"changes":[],"plan_size":null,)~",
      R"~("incomplete":true,"events":[{"kind":"send","message":"IPC_MSG_PLAN"}]})~",
      R"~("error":"the plug-in crashed")~",
  };
  for (const char* part : parts) {
    EXPECT_NE(written.find(part), std::string::npos) << part;
  }

  std::ostringstream early;
  HtmlReport unstarted(early);
  unstarted.Fail("no such plug-in");
  unstarted.Finish();
  EXPECT_NE(early.str().find(R"~({"kind":"run","start_events":[],"cycles":[],"end_events":[],)~"
                             R"~("summary":null,"error":"no such plug-in"})~"),
            std::string::npos)
      << early.str();
}

}  // namespace
