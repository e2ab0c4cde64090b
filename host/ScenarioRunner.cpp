/*
 * Plays a scenario against a loaded plug-in: init and callback, the sends of each cycle, then a
 * final destroy. Messages go out through one lambda in Play, which keeps the current message for
 * the trace and turns an escaped exception into a RunError. What the plug-in sends back gathers in
 * the RecordingHost; after each send of a cycle, TakeOutputs applies the edits to the host plan,
 * which carries over to the next cycle. Run wraps Play and destroys the instance when a RunError
 * ends it early.
 */
#include "host/ScenarioRunner.h"

#include <exception>
#include <optional>
#include <utility>

#include "ai/ipc.h"
#include "host/CallDescription.h"
#include "host/EditText.h"
#include "host/RecordingHost.h"

namespace aihost {
namespace {

// Without a cycle the message belongs to the opening or the closing, so destroy reads "at the end"
// and anything else "at the start".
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
  for (std::size_t i = first; i < host.calls.size(); ++i) {
    const CallRecord& call = host.calls[i];
    // A log call with a null text still counts, as an empty line.
    if (call.message == IPC_MSG_LOG) report.logLines.push_back(call.text.value_or(""));
    if (call.message != IPC_MSG_EDIT_PLAN) continue;
    EditOutcome outcome;
    if (!call.text) {
      outcome.error = "the edit text slot was null";
    } else {
      outcome.text = *call.text;
      try {
        ApplyEditText(plan, outcome.text);
        outcome.applied = true;
      } catch (const EditTextError& error) {
        // A rejected edit keeps its reason and the loop goes on, so later edits are still tried.
        outcome.error = error.what();
      }
    }
    report.edits.push_back(std::move(outcome));
  }
}

// An edit with a null or rejected text counts too: this tells whether the plug-in answered, not
// whether the plan changed.
bool SentAnEdit(const RecordingHost& host, std::size_t first) {
  for (std::size_t i = first; i < host.calls.size(); ++i) {
    if (host.calls[i].message == IPC_MSG_EDIT_PLAN) return true;
  }
  return false;
}

void AddToSummary(const CycleReport& report, RunSummary& summary) {
  ++summary.cycles;
  summary.planRequests += report.planRequests;
  summary.requestsWithoutEdit += report.requestsWithoutEdit;
  // The conditional picks the counter to raise: two applied edits and one rejected add 2 and 1.
  for (const EditOutcome& edit : report.edits)
    ++(edit.applied ? summary.editsApplied : summary.editsRejected);
  summary.logLines += static_cast<int>(report.logLines.size());
}

}  // namespace

ScenarioRunner::ScenarioRunner(const Scenario& scenario, PluginLibrary library, Trace& trace)
    : scenario_(scenario), session_(std::move(library)), trace_(trace) {}

RunSummary ScenarioRunner::Run() {
  try {
    return Play();
  } catch (const RunError&) {
    // As a host shutting down would: the instance goes, whatever state the plug-in is in.
    try {
      // A failure here is swallowed, so that the RunError already caught is the one passed on.
      session_.Destroy();
    } catch (...) {
    }
    throw;
  }
}

RunSummary ScenarioRunner::Play() {
  RecordingHost host;
  SentMessage current;
  host.observer = [&](const CallRecord& call) {
    trace_.Called(DescribeCall(call, host.script), current);
  };

  // Sends one message; the trace shows it first, except IPC_MSG_INIT, shown with its reply.
  const auto send = [&](std::optional<int> cycle, int message) {
    // Set before the call, because the observer traces calls made during the message under it.
    current = SentMessage{cycle, message, std::nullopt};
    if (onActivity) onActivity(Where(current));
    if (message != IPC_MSG_INIT) trace_.Sent(current);
    try {
      switch (message) {
        case IPC_MSG_INIT: {
          const std::int32_t reply = session_.Init();
          // With kNoReply the reply stays empty, which keeps it apart from a real number.
          if (reply != PluginSession::kNoReply) current.reply = reply;
          trace_.Sent(current);
          break;
        }
        case IPC_MSG_SET_CALLBACK: session_.SetCallback(&RecordingHost::Callback); break;
        default: session_.Send(message); break;
      }
    } catch (const std::exception& error) {
      throw RunError("the plug-in let an exception pass out of IPCProcessMsg (" + Where(current) +
                     "): " + error.what() +
                     "; a plug-in must stop every failure at its entry point");
    } catch (...) {
      throw RunError("the plug-in let an exception pass out of IPCProcessMsg (" + Where(current) +
                     "); a plug-in must stop every failure at its entry point");
    }
  };
  const auto start = [&](std::optional<int> cycle) {
    send(cycle, IPC_MSG_INIT);
    send(cycle, IPC_MSG_SET_CALLBACK);
  };

  trace_.Begin(scenario_, session_.library().path());
  HostPlan plan = scenario_.plan;
  RunSummary summary;
  start(std::nullopt);
  for (const Cycle& cycle : scenario_.cycles) {
    trace_.CycleBegin(cycle);
    // A cycle without a plan of its own goes on with the plan as earlier edits left it.
    if (cycle.plan) plan = *cycle.plan;
    host.script = cycle.answers;
    CycleReport report;
    report.cycle = cycle.number;
    for (const Send what : cycle.sends) {
      // Calls pile up until the cycle ends, so this marks where those of this send begin: with
      // three recorded already it is 3, and no edit is applied twice.
      const std::size_t first = host.calls.size();
      switch (what) {
        case Send::Plan:
          // Written anew for each request, so a second Plan in one cycle shows the edits made
          // after the first.
          host.script.planText = WritePlanText(plan);
          ++report.planRequests;
          send(cycle.number, IPC_MSG_PLAN);
          if (!SentAnEdit(host, first)) ++report.requestsWithoutEdit;
          break;
        case Send::World: send(cycle.number, IPC_MSG_UPDATE_WORLD); break;
        case Send::Destroy: send(cycle.number, IPC_MSG_DESTROY); break;
        case Send::Init: start(cycle.number); break;
      }
      TakeOutputs(host, first, plan, report);
    }
    host.ClearCalls();
    report.hostPlan = plan;
    trace_.CycleEnd(report);
    AddToSummary(report, summary);
  }
  // Comes after the last report, so edits and log lines sent during it change neither the plan nor
  // the summary.
  send(std::nullopt, IPC_MSG_DESTROY);
  summary.hostPlan = plan;
  trace_.End(summary);
  return summary;
}

}  // namespace aihost
