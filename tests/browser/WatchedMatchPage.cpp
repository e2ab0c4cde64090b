// Writes the page of a three-cycle match whose cycle reports are filled by hand, for the browser
// test: expectations met and missed, a rejected edit text, a log line of UTF-8 with a byte that
// is none, so that each has its mark on the timeline and its place in the cycle's view, and a
// plan that the scenario replaces.
// Usage: ai-watched-match-page OUT.html
#include <fstream>
#include <iostream>

#include "host/trace/HtmlReport.h"

namespace {

using namespace aihost;

Cycle PlanCycle(int number, int line, bool world) {
  Cycle cycle;
  cycle.number = number;
  cycle.line = line;
  cycle.sends = world ? std::vector<Send>{Send::Plan, Send::World} : std::vector<Send>{Send::Plan};
  cycle.answers.status = 3;
  if (world) {
    cycle.answers.teamIds = std::vector<std::int32_t>{7};
    cycle.answers.teamPlayers[7] = PlayerAnswer{0.5, VectorValue{-10.0, 5.0, 0.0, 1}, std::nullopt};
    cycle.answers.otherIds = std::vector<std::int32_t>{};
    cycle.answers.flags = std::vector<FlagAnswer>{};
  }
  return cycle;
}

void Play(HtmlReport& report) {
  Scenario scenario;
  scenario.file = "watched.toml";
  scenario.description = "hand-filled reports: expectations, a rejected edit text, UTF-8";
  scenario.plan = {{"Kick", {"1"}}};
  report.Begin(scenario, "/fixture/libAI.so");

  CycleReport first;
  first.cycle = 1;
  first.planRequests = 1;
  first.planBefore = scenario.plan;
  first.hostPlan = {{"Kick", {"1"}}, {"Turn", {"\xc3\xbc"}}};
  first.edits = {{"insert -1 Turn(\"\xc3\xbc\")", true, "", std::nullopt, std::nullopt}};
  first.logLines = {
      "gr\xc3\xbc\xc3\x9f"
      "e \xff end"};
  first.expectations = {{"expect_edit_text", 6, true, "insert -1 Turn(\"\xc3\xbc\")", ""}};
  report.CycleBegin(PlanCycle(1, 4, true));
  report.CycleEnd(first);

  CycleReport second;
  second.cycle = 2;
  second.planRequests = 1;
  second.planBefore = first.hostPlan;
  second.hostPlan = first.hostPlan;
  second.edits = {{"delete 7", false,
                   "command 1 at offset 0: index 7 is out of range: the plan has 2 skills", 1u,
                   7u}};
  second.expectations = {{"expect_no_edit_text", 10, false, "no edit text", "delete 7"}};
  report.CycleBegin(PlanCycle(2, 8, false));
  report.CycleEnd(second);

  // The scenario replaces the plan before cycle 3, whose empty edit text keeps it.
  Cycle replacing = PlanCycle(3, 12, false);
  replacing.plan = HostPlan{{"GoToPoint", {"0", "0"}}};
  CycleReport third;
  third.cycle = 3;
  third.planRequests = 1;
  third.planBefore = *replacing.plan;
  third.hostPlan = *replacing.plan;
  third.edits = {{"", true, "", std::nullopt, std::nullopt}};
  report.CycleBegin(replacing);
  report.CycleEnd(third);

  RunSummary summary;
  summary.cycles = 3;
  summary.planRequests = 3;
  summary.editsApplied = 2;
  summary.editsRejected = 1;
  summary.logLines = 1;
  summary.hostPlan = third.hostPlan;
  report.End(summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ai-watched-match-page OUT.html\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  HtmlReport report(out);
  Play(report);
  report.Finish();
  out.close();
  return out ? 0 : 1;
}
