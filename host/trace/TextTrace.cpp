// The trace for people: one line per message sent and per callback call, and a few lines at the
// end of each cycle.
#include <string>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "host/trace/PlanDiff.h"
#include "host/trace/Trace.h"

namespace aihost {
namespace {

// A text shown without quotes: UTF-8 and printable bytes as they are, the others escaped.
std::string Printable(const std::string& text) { return PrintableText(text); }

// An empty plan is spelled out, so that the line does not end in nothing after its label.
std::string PlanLine(const HostPlan& plan) {
  return plan.empty() ? "(empty)" : Printable(WritePlanText(plan));
}

// Any count type, so that a count is shown as it is kept.
template <typename Count>
std::string Counted(Count n, const char* one, const char* many) {
  // Only exactly 1 takes the singular: "1 cycle", but "0 cycles" and "2 cycles".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

template <typename List>
std::string ListAnswer(const std::optional<List>& list, const char* one, const char* many,
                       const char* name) {
  // A missing list and an empty one read differently: no value gives "flags unwritten", an empty
  // list gives "0 flags".
  return list ? Counted(list->size(), one, many) : std::string(name) + " unwritten";
}

// For example, status 0, two team ids, no opponent list and an empty flag list read "status 0, 2
// team players, opponents unwritten, 0 flags".
std::string Answers(const HostScript& answers) {
  std::string text = answers.status ? "status " + std::to_string(*answers.status)
                                    : std::string("status unwritten");
  text += ", " + ListAnswer(answers.teamIds, "team player", "team players", "team");
  text += ", " + ListAnswer(answers.otherIds, "opponent", "opponents", "opponents");
  text += ", " + ListAnswer(answers.flags, "flag", "flags", "flags");
  return text;
}

// "  expect_plan (line 14): met", or missed with what was expected and what came.
std::string ExpectationLine(const ExpectationOutcome& outcome) {
  std::string line = "  " + outcome.key + " (line " + std::to_string(outcome.line) + "): ";
  if (outcome.met) return line + "met";
  return line + "missed: expected " + Printable(outcome.expected) + ", came " +
         Printable(outcome.actual);
}

// Writes each event as lines straight away and keeps no state between events. Indentation shows
// the level: messages start with "> ", call lines are indented by four spaces, and a cycle's notes
// and results by two.
class TextTrace : public Trace {
 public:
  TextTrace(std::ostream& out, TraceOptions options) : out_(out), options_(options) {}

  void Begin(const Scenario& scenario, const std::string& plugin) override {
    Line("scenario: " + scenario.file +
         (scenario.description.empty() ? "" : " (" + Printable(scenario.description) + ")"));
    Line("plug-in: " + plugin);
    Line("host plan: " + PlanLine(scenario.plan));
  }

  void CycleBegin(const Cycle& cycle) override {
    std::string sends;
    for (const Send send : cycle.sends)
      sends += (sends.empty() ? "" : ", ") + std::string(SendName(send));
    Line("");
    Line("cycle " + std::to_string(cycle.number) + " (line " + std::to_string(cycle.line) +
         "): send " + sends + "; answers: " + Answers(cycle.answers));
    if (!cycle.note.empty()) Line("  note: " + Printable(cycle.note));
    if (cycle.plan) Line("  host plan replaced: " + PlanLine(*cycle.plan));
  }

  void Sent(const SentMessage& sent) override {
    std::string line = "> " + MessageName(sent.message);
    // Only the init message shows a reply; "unwritten" keeps a plug-in that wrote nothing apart
    // from one that wrote 0.
    if (sent.message == IPC_MSG_INIT) {
      line += sent.reply ? " reply=" + std::to_string(*sent.reply) : " reply=unwritten";
    }
    Line(line);
  }

  // The surrounding message is not named on the line, unlike in the JSON trace.
  void Called(const CallDescription& call, const SentMessage&) override {
    Line("    " + CallText(call));
  }

  void CycleEnd(const CycleReport& report) override {
    for (const EditOutcome& edit : report.edits) {
      Line("  edit text: " + QuotedText(edit.text) +
           (edit.applied ? " applied"
                         : " rejected: " + Printable(edit.error) + "; host plan unchanged"));
    }
    // Requests that brought no edit text have no entry in the edits above, so they are reported by
    // count, and only when there are some.
    if (report.requestsWithoutEdit > 0) {
      Line("  edit text: none (" +
           Counted(report.requestsWithoutEdit, "plan request", "plan requests") +
           " ended without IPC_MSG_EDIT_PLAN)");
    }
    for (const std::string& log : report.logLines) Line("  log: " + Printable(log));
    // The description skips kept skills anyway, so passing only the changes gives the same text
    // without listing the whole plan. No changes at all reads "unchanged".
    Line("  plan diff: " +
         Printable(DescribePlanDiff(report.planBefore, report.hostPlan,
                                    PlanChanges(report.planBefore, report.hostPlan))));
    // With wholePlanEvery at 5 this line appears after cycles 5 and 10; at 0 it never does.
    if (options_.WholePlanAfter(report.cycle)) Line("  host plan: " + PlanLine(report.hostPlan));
    for (const ExpectationOutcome& outcome : report.expectations) Line(ExpectationLine(outcome));
  }

  // The whole plan is written here whatever the options say, so the final state can be read
  // without adding up the diffs.
  void End(const RunSummary& summary) override {
    Line("summary: " + Counted(summary.cycles, "cycle", "cycles") + ", " +
         Counted(summary.planRequests, "plan request", "plan requests") + " (" +
         Counted(summary.editsApplied, "edit text", "edit texts") + " applied, " +
         std::to_string(summary.editsRejected) + " rejected, " +
         std::to_string(summary.requestsWithoutEdit) + " without an edit text), " +
         Counted(summary.logLines, "log line", "log lines") +
         "; host plan: " + PlanLine(summary.hostPlan));
  }

 private:
  // Flushes after every line, so that a crash in the plug-in does not take already reported lines
  // with it.
  void Line(const std::string& text) { out_ << text << '\n' << std::flush; }

  // The stream is borrowed and must outlive the trace.
  std::ostream& out_;
  TraceOptions options_;
};

}  // namespace

std::unique_ptr<Trace> MakeTextTrace(std::ostream& out, TraceOptions options) {
  return std::make_unique<TextTrace>(out, options);
}

}  // namespace aihost
