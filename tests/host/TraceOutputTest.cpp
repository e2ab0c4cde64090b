// The three traces fed by hand, as the runner feeds them: what each writes of a cycle's
// expectations, and that none repeats the whole plan in every cycle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
