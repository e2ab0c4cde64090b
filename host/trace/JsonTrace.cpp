// The trace for tools: JSON Lines, one object per event.
#include <string>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "host/trace/PlanDiff.h"
#include "host/trace/Trace.h"

namespace aihost {
namespace {

using V = TraceValue;

// A message sent before the first cycle or after the last has no cycle number; its event carries
// an explicit null, so the "cycle" key is there in either case.
V OptionalCycle(const std::optional<int>& cycle) { return cycle ? V::Int(*cycle) : V::Null(); }

// The plan as structured data beside its one-text form: each skill keeps its parameters as
// separate strings, so a tool can read them without parsing skill syntax. Order is plan order, and
// an empty plan gives an empty list.
V Skills(const HostPlan& plan) {
  std::vector<V> skills;
  for (const HostSkill& skill : plan) {
    std::vector<V> params;
    for (const std::string& param : skill.params) params.push_back(V::Text(param));
    skills.push_back(
        V::Object({{"name", V::Text(skill.name)}, {"params", V::List(std::move(params))}}));
  }
  return V::List(std::move(skills));
}

// The changes only: what a tool needs to mark a plan, with the skill texts it would show.
V PlanDiffList(const HostPlan& before, const HostPlan& after) {
  std::vector<V> changes;
  // PlanChanges leaves out kept skills, so two equal plans give an empty list. The indexes in its
  // entries point into the very plans passed here, which is what makes the lookups below valid.
  for (const PlanDiffEntry& entry : PlanChanges(before, after)) {
    TraceFields fields = {{"change", V::Word(PlanChangeName(entry.change))}};
    // Which keys appear depends on the change: a removed skill has only the before pair, an added
    // one only the after pair, a replaced one both. With A, B before and A, C after, the single
    // entry is "replaced" with before_index 1 and after_index 1, counted from 0.
    if (entry.beforeIndex) {
      fields.emplace_back("before_index", V::Int(static_cast<std::int64_t>(*entry.beforeIndex)));
      fields.emplace_back("before", V::Text(WriteSkill(before[*entry.beforeIndex])));
    }
    if (entry.afterIndex) {
      fields.emplace_back("after_index", V::Int(static_cast<std::int64_t>(*entry.afterIndex)));
      fields.emplace_back("after", V::Text(WriteSkill(after[*entry.afterIndex])));
    }
    changes.push_back(V::Object(std::move(fields)));
  }
  return V::List(std::move(changes));
}

// Expected and actual are written for met expectations too, so each item has the same five keys.
V Expectations(const std::vector<ExpectationOutcome>& outcomes) {
  std::vector<V> items;
  for (const ExpectationOutcome& outcome : outcomes) {
    items.push_back(V::Object({{"key", V::Text(outcome.key)},
                               {"line", V::Int(outcome.line)},
                               {"met", V::Bool(outcome.met)},
                               {"expected", V::Text(outcome.expected)},
                               {"actual", V::Text(outcome.actual)}}));
  }
  return V::List(std::move(items));
}

// Widens a count to the signed type used for JSON integers, and keeps "none" apart from 0 by
// writing null.
V OptionalSize(const std::optional<std::size_t>& n) {
  return n ? V::Int(static_cast<std::int64_t>(*n)) : V::Null();
}

// Each callback turns its argument into fields and ends in one Emit, so one event is one line.
// Nothing is carried over from one event to the next.
class JsonTrace : public Trace {
 public:
  JsonTrace(std::ostream& out, TraceOptions options) : out_(out), options_(options) {}

  void Begin(const Scenario& scenario, const std::string& plugin) override {
    Emit({{"event", V::Word("begin")},
          {"format_version", V::Int(kJsonTraceFormatVersion)},
          {"scenario", V::Text(scenario.file)},
          {"description", V::Text(scenario.description)},
          {"plugin", V::Text(plugin)},
          {"host_plan", V::Text(WritePlanText(scenario.plan))},
          {"host_plan_skills", Skills(scenario.plan)}});
  }

  void CycleBegin(const Cycle& cycle) override {
    std::vector<V> sends;
    for (const Send send : cycle.sends) sends.push_back(V::Word(SendName(send)));
    TraceFields fields = {{"event", V::Word("cycle_begin")},
                          {"cycle", V::Int(cycle.number)},
                          {"line", V::Int(cycle.line)},
                          {"sends", V::List(std::move(sends))},
                          {"note", V::Text(cycle.note)}};
    // This key is present only when the cycle replaces the plan, so its absence means the host
    // went on with the plan it had.
    if (cycle.plan) fields.emplace_back("host_plan_replaced", V::Text(WritePlanText(*cycle.plan)));
    Emit(fields);
  }

  void Sent(const SentMessage& sent) override {
    TraceFields fields = {{"event", V::Word("send")},
                          {"cycle", OptionalCycle(sent.cycle)},
                          {"message", V::Word(MessageName(sent.message))},
                          {"number", V::Int(sent.message)}};
    // Only the init message carries a reply. For it the key is written in either case, with null
    // when the plug-in wrote nothing; for other messages the key is left out.
    if (sent.message == IPC_MSG_INIT) {
      fields.emplace_back("reply", sent.reply ? V::Int(*sent.reply) : V::Null());
    }
    Emit(fields);
  }

  void Called(const CallDescription& call, const SentMessage& during) override {
    // The cycle and the "during" name come from the message being handled, while "message" and
    // "number" describe the callback call itself.
    Emit({{"event", V::Word("call")},
          {"cycle", OptionalCycle(during.cycle)},
          {"during", V::Word(MessageName(during.message))},
          {"message", V::Word(call.message)},
          {"number", V::Int(call.number)},
          {"slots", V::Object(call.slots)},
          {"answer", V::Object(call.answer)}});
  }

  void CycleEnd(const CycleReport& report) override {
    std::vector<V> edits;
    for (const EditOutcome& edit : report.edits) {
      TraceFields fields = {{"text", V::Text(edit.text)}, {"applied", V::Bool(edit.applied)}};
      // An applied edit has just text and applied. A rejected one adds all three keys below, with
      // command and offset as null where no position is known.
      if (!edit.applied) {
        fields.emplace_back("error", V::Text(edit.error));
        fields.emplace_back("command", OptionalSize(edit.command));
        fields.emplace_back("offset", OptionalSize(edit.offset));
      }
      edits.push_back(V::Object(std::move(fields)));
    }
    std::vector<V> logs;
    for (const std::string& log : report.logLines) logs.push_back(V::Text(log));
    TraceFields fields = {
        {"event", V::Word("cycle_end")},
        {"cycle", V::Int(report.cycle)},
        {"plan_requests", V::Int(report.planRequests)},
        {"requests_without_edit", V::Int(report.requestsWithoutEdit)},
        {"edits", V::List(std::move(edits))},
        {"log", V::List(std::move(logs))},
        {"expectations", Expectations(report.expectations)},
        {"plan_diff", PlanDiffList(report.planBefore, report.hostPlan)},
        {"host_plan_size", V::Int(static_cast<std::int64_t>(report.hostPlan.size()))}};
    // With wholePlanEvery at 3, cycles 3, 6 and 9 carry the whole plan; at 0 none does, and a
    // reader follows the plan through plan_diff.
    if (options_.WholePlanAfter(report.cycle)) {
      fields.emplace_back("host_plan", V::Text(WritePlanText(report.hostPlan)));
      fields.emplace_back("host_plan_skills", Skills(report.hostPlan));
    }
    Emit(fields);
  }

  void End(const RunSummary& summary) override {
    Emit({{"event", V::Word("summary")},
          {"cycles", V::Int(summary.cycles)},
          {"plan_requests", V::Int(summary.planRequests)},
          {"edits_applied", V::Int(summary.editsApplied)},
          {"edits_rejected", V::Int(summary.editsRejected)},
          {"requests_without_edit", V::Int(summary.requestsWithoutEdit)},
          {"log_lines", V::Int(summary.logLines)},
          {"host_plan", V::Text(WritePlanText(summary.hostPlan))},
          {"host_plan_skills", Skills(summary.hostPlan)}});
  }

 private:
  // Builds the complete line first, then writes it with its line break and flushes, so the event
  // has left the stream's buffer before control returns to the run. Text still buffered would be
  // lost if the plug-in crashed.
  void Emit(const TraceFields& fields) {
    std::string line;
    AppendJsonObject(line, fields);
    out_ << line << '\n' << std::flush;
  }

  // Held by reference, so the stream must outlive the trace.
  std::ostream& out_;
  TraceOptions options_;
};

}  // namespace

std::unique_ptr<Trace> MakeJsonTrace(std::ostream& out, TraceOptions options) {
  return std::make_unique<JsonTrace>(out, options);
}

// Returns the object without adding a line break, unlike Emit; writing it out is left to the
// caller.
std::string JsonErrorEvent(const std::string& message) {
  std::string line;
  AppendJsonObject(line, {{"event", V::Word("error")},
                          {"format_version", V::Int(kJsonTraceFormatVersion)},
                          {"message", V::Text(message)}});
  return line;
}

}  // namespace aihost
