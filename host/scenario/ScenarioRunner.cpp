/*
 * Drives a plug-in through a scenario: Run wraps Play, which starts the plug-in, plays the cycles
 * in order and sends a last destroy message. Each send goes through SendToPlugin, while
 * RecordingHost collects the calls the plug-in makes back. After each send the new calls are taken
 * from host_.calls and their edits applied to plan_, so the next request, in this cycle or a later
 * one, carries the changed plan. current_ ties those calls to the message being handled and must
 * be set before the plug-in gets control. At the end of a cycle the calls are compared with the
 * expectations, then cleared.
 */
#include "host/scenario/ScenarioRunner.h"

#include <exception>
#include <optional>
#include <utility>

#include "ai/ipc.h"
#include "host/plan/EditText.h"
#include "host/session/RecordingHost.h"
#include "host/trace/CallDescription.h"

namespace aihost {
namespace {

// Outside a cycle the runner sends just the opening pair and the final destroy, so the message
// alone tells start from end.
std::string Where(const SentMessage& sent) {
  return MessageName(sent.message) +
         (sent.cycle
              ? " in cycle " + std::to_string(*sent.cycle)
              : std::string(sent.message == IPC_MSG_DESTROY ? " at the end" : " at the start"));
}

// Takes in what the plug-in sent back since `first`: edit texts (applied to the host plan in the
// order they came) and log lines.
void TakeOutputs(const RecordingHost& host, std::size_t first, HostPlan& plan,
                 CycleReport& report) {
  // Calls before `first` belong to earlier sends of the same cycle and were taken in then;
  // starting at 0 would apply their edits twice.
  for (std::size_t i = first; i < host.calls.size(); ++i) {
    const CallRecord& call = host.calls[i];
    if (call.message == IPC_MSG_LOG) report.logLines.push_back(call.text.value_or(""));
    if (call.message != IPC_MSG_EDIT_PLAN) continue;
    EditOutcome outcome;
    if (!call.text) {
      outcome.error = "the edit text slot was null";
    } else {
      outcome.text = *call.text;
      // A bad edit text does not end the run: its error, command and offset go into the report,
      // and the calls after it are still handled.
      try {
        ApplyEditText(plan, outcome.text);
        outcome.applied = true;
      } catch (const EditTextError& error) {
        outcome.error = error.what();
        outcome.command = error.command();
        outcome.offset = error.problemOffset();
      }
    }
    report.edits.push_back(std::move(outcome));
  }
}

// Looks at the kind of message alone, so an edit with a null or malformed text still counts as an
// answer to the request.
bool SentAnEdit(const RecordingHost& host, std::size_t first) {
  for (std::size_t i = first; i < host.calls.size(); ++i) {
    if (host.calls[i].message == IPC_MSG_EDIT_PLAN) return true;
  }
  return false;
}

// What came in the cycle, in the terms a scenario's expectations use.
CycleObservation Observe(const RecordingHost& host, const CycleReport& report) {
  CycleObservation observed;
  // Rejected edits are listed too: expectations concern what the plug-in sent, not what could be
  // applied.
  for (const EditOutcome& edit : report.edits) observed.editTexts.push_back(edit.text);
  observed.planText = WritePlanText(report.hostPlan);
  observed.logLines = report.logLines;
  // Takes all the recorded calls, queries and log lines included, so it must run before PlayCycle
  // clears them.
  for (const CallRecord& call : host.calls) observed.messages.push_back(MessageName(call.message));
  return observed;
}

void AddToSummary(const CycleReport& report, RunSummary& summary) {
  ++summary.cycles;
  summary.planRequests += report.planRequests;
  summary.requestsWithoutEdit += report.requestsWithoutEdit;
  for (const EditOutcome& edit : report.edits)
    ++(edit.applied ? summary.editsApplied : summary.editsRejected);
  summary.logLines += static_cast<int>(report.logLines.size());
}

}  // namespace

ScenarioRunner::ScenarioRunner(const Scenario& scenario, PluginLibrary library, Trace& trace)
    : scenario_(scenario), session_(std::move(library)), trace_(trace) {
  // The lambda holds `this`, so the runner must stay at the same address while host_ can call it.
  // It reads current_ and the script at the time of the call, which gives the trace the state the
  // plug-in was answered from.
  host_.observer = [this](const CallRecord& call) {
    trace_.Called(DescribeCall(call, host_.script), current_);
  };
}

RunSummary ScenarioRunner::Run() {
  try {
    return Play();
  } catch (const RunError&) {
    // As a host shutting down would: the instance goes, whatever state the plug-in is in.
    try {
      // A second failure here is swallowed so that the throw below passes on the first one, which
      // tells where the plug-in broke.
      session_.Destroy();
    } catch (...) {
    }
    throw;
  }
}

RunSummary ScenarioRunner::Play() {
  host_.Activate();
  trace_.Begin(scenario_, session_.library().path());
  plan_ = scenario_.plan;
  RunSummary summary;
  Start(std::nullopt);
  for (const Cycle& cycle : scenario_.cycles) AddToSummary(PlayCycle(cycle), summary);
  SendToPlugin(std::nullopt, IPC_MSG_DESTROY);
  summary.hostPlan = plan_;
  trace_.End(summary);
  return summary;
}

CycleReport ScenarioRunner::PlayCycle(const Cycle& cycle) {
  trace_.CycleBegin(cycle);
  // Without a plan of its own the cycle goes on with the plan the previous one left. planBefore is
  // taken after this, so it shows the plan that the cycle really starts from.
  if (cycle.plan) plan_ = *cycle.plan;
  host_.script = cycle.answers;
  CycleReport report;
  report.cycle = cycle.number;
  report.planBefore = plan_;
  for (const Send what : cycle.sends) PlaySend(cycle.number, what, report);
  report.hostPlan = plan_;
  // A long match states few expectations: what came is only gathered where it is needed.
  if (keepObservations || !cycle.expect.empty()) {
    CycleObservation observed = Observe(host_, report);
    report.expectations = CheckExpectations(cycle.expect, observed);
    if (keepObservations) observations_.push_back(std::move(observed));
  }
  // PlaySend measures from the current number of calls, but Observe reads from the start, so calls
  // left here would show up in the next cycle's messages.
  host_.ClearCalls();
  trace_.CycleEnd(report);
  return report;
}

void ScenarioRunner::PlaySend(int cycle, Send what, CycleReport& report) {
  const std::size_t first = host_.calls.size();
  switch (what) {
    case Send::Plan:
      // Written anew for each request: with ["plan", "plan"] the second one already contains the
      // edits made in answer to the first.
      host_.script.planText = WritePlanText(plan_);
      ++report.planRequests;
      SendToPlugin(cycle, IPC_MSG_PLAN);
      if (!SentAnEdit(host_, first)) ++report.requestsWithoutEdit;
      break;
    case Send::World: SendToPlugin(cycle, IPC_MSG_UPDATE_WORLD); break;
    case Send::Destroy: SendToPlugin(cycle, IPC_MSG_DESTROY); break;
    case Send::Init: Start(cycle); break;
  }
  // Runs after every kind of send, so an edit that arrives during a world update or an init is
  // applied as well.
  TakeOutputs(host_, first, plan_, report);
}

void ScenarioRunner::Start(std::optional<int> cycle) {
  SendToPlugin(cycle, IPC_MSG_INIT);
  SendToPlugin(cycle, IPC_MSG_SET_CALLBACK);
}

// The trace shows a message before it is sent, except IPC_MSG_INIT, shown after with its reply.
void ScenarioRunner::SendToPlugin(std::optional<int> cycle, int message) {
  current_ = SentMessage{cycle, message, std::nullopt};
  if (onActivity) onActivity(Where(current_));
  if (message != IPC_MSG_INIT) trace_.Sent(current_);
  try {
    switch (message) {
      case IPC_MSG_INIT: {
        const std::int32_t reply = session_.Init();
        // kNoReply means there is no value to show, so the reply stays unset instead of appearing
        // in the trace as a number.
        if (reply != PluginSession::kNoReply) current_.reply = reply;
        trace_.Sent(current_);
        break;
      }
      case IPC_MSG_SET_CALLBACK: session_.SetCallback(&RecordingHost::Callback); break;
      default: session_.Send(message); break;
    }
  } catch (const std::exception& error) {
    throw RunError("the plug-in let an exception pass out of IPCProcessMsg (" + Where(current_) +
                   "): " + error.what() + "; a plug-in must stop every failure at its entry point");
  } catch (...) {
    throw RunError("the plug-in let an exception pass out of IPCProcessMsg (" + Where(current_) +
                   "); a plug-in must stop every failure at its entry point");
  }
}

}  // namespace aihost
