/*
 * Writes a run as one HTML page with a single JSON object inside it, piece by piece while the run
 * goes on. The head is held back until the first cycle begins or the report finishes, so that
 * events from before the cycles can go into it. Each cycle is collected in memory and written when
 * it ends or the run fails; the summary, the error and the late events follow at the finish.
 * Because the object is put together from text fragments, the order of the calls and the commas
 * and braces at the joints must fit each other. The helpers at the top turn host data into trace
 * values, with null for what is absent.
 */
#include "host/trace/HtmlReport.h"

#include <utility>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "host/trace/PlanDiff.h"
#include "host/trace/ReportPage.h"

namespace aihost {
namespace {

using V = TraceValue;

V OptionalVector(const std::optional<VectorValue>& vector) {
  if (!vector) return V::Null();
  return V::Object({{"x", V::Double(vector->x)},
                    {"y", V::Double(vector->y)},
                    {"z", V::Double(vector->z)},
                    {"tag", V::Int(vector->tag)}});
}

// A player list as the host answers it: the ids in order, each with its answer, if any.
V Players(const std::optional<std::vector<std::int32_t>>& ids,
          const std::map<std::int32_t, PlayerAnswer>& answers) {
  // Null means that the scenario gives no list, while a list without ids becomes an empty list.
  if (!ids) return V::Null();
  std::vector<V> players;
  for (const std::int32_t id : *ids) {
    const auto found = answers.find(id);
    // An id without an answer is still listed, marked as not answered and without the value and
    // vector members, so the page can tell it from an answer whose parts are null.
    if (found == answers.end()) {
      players.push_back(V::Object({{"id", V::Int(id)}, {"answered", V::Bool(false)}}));
      continue;
    }
    const PlayerAnswer& answer = found->second;
    players.push_back(V::Object({{"id", V::Int(id)},
                                 {"answered", V::Bool(true)},
                                 {"value", answer.value ? V::Double(*answer.value) : V::Null()},
                                 {"a", OptionalVector(answer.vectorA)},
                                 {"b", OptionalVector(answer.vectorB)}}));
  }
  return V::List(std::move(players));
}

V Flags(const std::optional<std::vector<FlagAnswer>>& flags) {
  if (!flags) return V::Null();
  std::vector<V> items;
  for (const FlagAnswer& flag : *flags) {
    items.push_back(V::Object({{"id", V::Int(flag.id)},
                               {"a", OptionalVector(flag.vectorA)},
                               {"b", OptionalVector(flag.vectorB)}}));
  }
  return V::List(std::move(items));
}

V SkillTexts(const HostPlan& plan) {
  std::vector<V> skills;
  for (const HostSkill& skill : plan) skills.push_back(V::Text(WriteSkill(skill)));
  return V::List(std::move(skills));
}

// Keeps position 0 apart from no position: the first becomes 0, the second null.
V OptionalIndex(const std::optional<std::size_t>& index) {
  return index ? V::Int(static_cast<std::int64_t>(*index)) : V::Null();
}

// What a cycle changed, with the text of each skill it put in: with the plan before, all the
// page needs to rebuild the plan after.
V Changes(const HostPlan& before, const HostPlan& after) {
  std::vector<V> entries;
  for (const PlanDiffEntry& entry : PlanChanges(before, after)) {
    TraceFields fields = {{"change", V::Word(PlanChangeName(entry.change))},
                          {"before_index", OptionalIndex(entry.beforeIndex)},
                          {"after_index", OptionalIndex(entry.afterIndex)}};
    // An entry without an index into the plan after has no skill there to quote, so it carries no
    // text. The index is valid only for the plan passed as after.
    if (entry.afterIndex)
      fields.emplace_back("after", V::Text(WriteSkill(after[*entry.afterIndex])));
    entries.push_back(V::Object(std::move(fields)));
  }
  return V::List(std::move(entries));
}

V Edits(const std::vector<EditOutcome>& edits) {
  std::vector<V> items;
  for (const EditOutcome& edit : edits) {
    items.push_back(V::Object({{"text", V::Text(edit.text)},
                               {"applied", V::Bool(edit.applied)},
                               {"error", V::Text(edit.error)},
                               {"command", OptionalIndex(edit.command)},
                               {"offset", OptionalIndex(edit.offset)}}));
  }
  return V::List(std::move(items));
}

V Texts(const std::vector<std::string>& texts) {
  std::vector<V> items;
  for (const std::string& text : texts) items.push_back(V::Text(text));
  return V::List(std::move(items));
}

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

bool RefreshesTheWorld(const Cycle& cycle) {
  for (const Send send : cycle.sends) {
    if (send == Send::World) return true;
  }
  return false;
}

// The world the host answers, kept only for a cycle that refreshes the plug-in's world: in the
// others the page shows the world as last refreshed.
V World(const Cycle& cycle) {
  // Null here stands for a cycle that sends no world, not for an empty world.
  if (!RefreshesTheWorld(cycle)) return V::Null();
  const HostScript& answers = cycle.answers;
  return V::Object({{"team", Players(answers.teamIds, answers.teamPlayers)},
                    {"opponents", Players(answers.otherIds, answers.otherPlayers)},
                    {"flags", Flags(answers.flags)}});
}

}  // namespace

// Only stores the title and the run's fields; nothing is written until StartCycles. The plan goes
// in twice, as one text and as a list with the text of each skill.
void HtmlReport::Begin(const Scenario& scenario, const std::string& plugin) {
  title_ = "ai-host run " + scenario.file;
  run_ = {{"kind", V::Word("run")},
          {"scenario", V::Text(scenario.file)},
          {"description", V::Text(scenario.description)},
          {"plugin", V::Text(plugin)},
          {"host_plan", V::Text(WritePlanText(scenario.plan))},
          {"start_plan", SkillTexts(scenario.plan)}};
}

// Writes the head once, whichever of CycleBegin and Finish comes first, and leaves the cycles
// array open. The result has the form {"kind":"run",...,"start_events":[...],"cycles":[ and the
// later calls continue from there.
void HtmlReport::StartCycles() {
  if (cyclesStarted_) return;
  cyclesStarted_ = true;
  std::string head;
  // Without a Begin the object still needs one member, because the text added after it starts with
  // a comma.
  AppendJsonObject(head, run_.empty() ? TraceFields{{"kind", V::Word("run")}} : run_);
  head.pop_back();  // the closing brace: the lists follow
  std::string page = ReportPageHead(title_);
  // Only the head is made script-safe here: the start events went through the same step when they
  // were added.
  AppendScriptSafe(page, head);
  page += ",\"start_events\":[" + startEvents_ + "],\"cycles\":[";
  startEvents_.clear();
  run_.clear();
  out_ << page;
}

void HtmlReport::CycleBegin(const Cycle& cycle) {
  StartCycles();
  std::vector<V> sends;
  for (const Send send : cycle.sends) sends.push_back(V::Word(SendName(send)));
  // From here until CloseCycle the set open_ marks a running cycle and steers events into it. A
  // plan_replaced of null means the cycle keeps the plan it has.
  open_ = TraceFields{{"cycle", V::Int(cycle.number)},
                      {"line", V::Int(cycle.line)},
                      {"sends", V::List(std::move(sends))},
                      {"note", V::Text(cycle.note)},
                      {"status", cycle.answers.status ? V::Int(*cycle.answers.status) : V::Null()},
                      {"world", World(cycle)},
                      {"plan_replaced", cycle.plan ? SkillTexts(*cycle.plan) : V::Null()}};
  openEvents_.clear();
}

void HtmlReport::AddEvent(const TraceValue& event) {
  // An open cycle comes first. Outside one, an event belongs to the start until the head is
  // written and to the end afterwards, so one that arrives between two cycles is also listed at
  // the end.
  std::string& events = open_ ? openEvents_ : cyclesStarted_ ? endEvents_ : startEvents_;
  if (!events.empty()) events += ',';
  AppendScriptSafe(events, event.ToJson());
}

void HtmlReport::Sent(const SentMessage& sent) {
  TraceFields fields = {{"kind", V::Word("send")}, {"message", V::Word(MessageName(sent.message))}};
  // Only the init message has a reply member; null there means that no reply was recorded.
  if (sent.message == IPC_MSG_INIT)
    fields.emplace_back("reply", sent.reply ? V::Int(*sent.reply) : V::Null());
  AddEvent(V::Object(std::move(fields)));
}

void HtmlReport::Called(const CallDescription& call, const SentMessage&) {
  std::string slots;
  AppendTextFields(slots, call.slots);
  std::string answer;
  AppendTextFields(answer, call.answer);
  // Slots and answer are flattened into text, as in the text trace. Empty slots stay an empty
  // text, but an empty answer becomes null.
  AddEvent(V::Object({{"kind", V::Word("call")},
                      {"message", V::Word(call.message)},
                      {"slots", V::Text(slots)},
                      {"answer", answer.empty() ? V::Null() : V::Text(answer)}}));
}

// Joins the fields from the cycle's begin with those of its end and writes them with the events as
// one array element. Requires an open cycle, as open_ is read without a check; both callers make
// sure of it.
void HtmlReport::CloseCycle(TraceFields fields) {
  TraceFields all = std::move(*open_);
  open_.reset();
  for (auto& field : fields) all.push_back(std::move(field));
  std::string json;
  AppendJsonObject(json, all);
  json.pop_back();  // the closing brace: the events follow
  // The comma goes before each cycle but the first, since it is not known at the end of a cycle
  // whether another follows: {...} and then ,{...}.
  std::string text = firstCycle_ ? "" : ",";
  firstCycle_ = false;
  AppendScriptSafe(text, json);
  text += ",\"events\":[" + openEvents_ + "]}\n";
  openEvents_.clear();
  out_ << text;
}

void HtmlReport::CycleEnd(const CycleReport& report) {
  // The runner ends only a cycle it began; the guard keeps a misused trace from reading nothing.
  if (!open_) return;  // GCOVR_EXCL_BR_LINE
  TraceFields fields;
  fields.emplace_back("changes", Changes(report.planBefore, report.hostPlan));
  fields.emplace_back("plan_size", V::Int(static_cast<std::int64_t>(report.hostPlan.size())));
  fields.emplace_back("plan_requests", V::Int(report.planRequests));
  fields.emplace_back("requests_without_edit", V::Int(report.requestsWithoutEdit));
  fields.emplace_back("edits", Edits(report.edits));
  fields.emplace_back("log", Texts(report.logLines));
  fields.emplace_back("expectations", Expectations(report.expectations));
  CloseCycle(std::move(fields));
}

void HtmlReport::End(const RunSummary& summary) {
  // Kept for Finish, because the cycles array is still open in the output at this point. If End is
  // not called, the summary is written as null.
  summary_ = V::Object({{"cycles", V::Int(summary.cycles)},
                        {"plan_requests", V::Int(summary.planRequests)},
                        {"edits_applied", V::Int(summary.editsApplied)},
                        {"edits_rejected", V::Int(summary.editsRejected)},
                        {"requests_without_edit", V::Int(summary.requestsWithoutEdit)},
                        {"log_lines", V::Int(summary.logLines)},
                        {"host_plan", V::Text(WritePlanText(summary.hostPlan))}});
}

void HtmlReport::Fail(const std::string& message) {
  error_ = message;
  // Between cycles the message alone is kept, and Finish writes it.
  if (!open_) return;
  // The cycle the run ended in, with the calls made so far; its edit texts were not taken in,
  // so the plan is as it began.
  TraceFields fields;
  // The same members as in CycleEnd, so that both kinds of cycle have one shape; a member added
  // there belongs here too. The null plan size and the incomplete mark tell this cycle from one
  // that ended.
  fields.emplace_back("changes", V::List({}));
  fields.emplace_back("plan_size", V::Null());
  fields.emplace_back("plan_requests", V::Int(0));
  fields.emplace_back("requests_without_edit", V::Int(0));
  fields.emplace_back("edits", V::List({}));
  fields.emplace_back("log", V::List({}));
  fields.emplace_back("expectations", V::List({}));
  fields.emplace_back("incomplete", V::Bool(true));
  CloseCycle(std::move(fields));
}

// Must come last and once, as it closes the object and the page. A run without cycles gets its
// head here and an empty cycles array. A cycle still open is not written, so CycleEnd or Fail has
// to come first.
void HtmlReport::Finish() {
  StartCycles();
  std::string tail = "],\"end_events\":[" + endEvents_ + "]";
  endEvents_.clear();
  TraceFields fields = {{"summary", summary_ ? *summary_ : V::Null()},
                        {"error", error_ ? V::Text(*error_) : V::Null()}};
  std::string rest;
  AppendJsonObject(rest, fields);
  // Turns {"summary":null,"error":null} into ,"summary":null,"error":null} whose last brace closes
  // the object opened in StartCycles.
  rest.front() = ',';  // the members join the object the page began
  AppendScriptSafe(tail, rest);
  out_ << tail << ReportPageTail() << std::flush;
}

}  // namespace aihost
