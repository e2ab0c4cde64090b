// What a scenario run reports as it goes: the messages the host sends, every callback call,
// each cycle's outcome, and the summary. A trace writes each event as soon as it happens, so
// what the plug-in did before a crash is on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/plan/HostPlan.h"
#include "host/scenario/Expectation.h"
#include "host/scenario/Scenario.h"
#include "host/trace/CallDescription.h"

namespace aihost {

struct SentMessage {
  std::optional<int> cycle;  // none before the first cycle and after the last
  int message = 0;
  std::optional<std::int32_t> reply;  // IPC_MSG_INIT: what the plug-in wrote
};

struct EditOutcome {
  std::string text;
  bool applied = false;
  std::string error;  // why it was rejected
  // A rejected edit text's command (from 1) and the byte offset of the problem in the text;
  // none when the edit text slot was null.
  std::optional<std::size_t> command;
  std::optional<std::size_t> offset;
};

struct CycleReport {
  int cycle = 0;
  int planRequests = 0;
  // Plan requests that ended without an IPC_MSG_EDIT_PLAN.
  int requestsWithoutEdit = 0;
  std::vector<EditOutcome> edits;
  std::vector<std::string> logLines;
  // The traces show each cycle's change from these two, and either plan whole only where a
  // reader needs it (the start, the end, a replacement, and when asked), so that a trace grows
  // with the match, not with the match times its plan.
  HostPlan planBefore;  // as the cycle began, after a replacement the cycle asked for
  HostPlan hostPlan;
  // One per expectation the cycle states, in the scenario's order; empty when it states none.
  std::vector<ExpectationOutcome> expectations;
};

struct RunSummary {
  int cycles = 0;
  int planRequests = 0;
  int requestsWithoutEdit = 0;
  int editsApplied = 0;
  int editsRejected = 0;
  int logLines = 0;
  HostPlan hostPlan;
};

class Trace {
 public:
  virtual ~Trace() = default;
  virtual void Begin(const Scenario& scenario, const std::string& plugin) = 0;
  virtual void CycleBegin(const Cycle& cycle) = 0;
  virtual void Sent(const SentMessage& sent) = 0;
  virtual void Called(const CallDescription& call, const SentMessage& during) = 0;
  virtual void CycleEnd(const CycleReport& report) = 0;
  virtual void End(const RunSummary& summary) = 0;
};

// What a trace writes beyond each cycle's change.
struct TraceOptions {
  // The host's whole plan after every this many cycles too (0: only at the start and the end).
  int wholePlanEvery = 0;

  bool WholePlanAfter(int cycle) const { return wholePlanEvery > 0 && cycle % wholePlanEvery == 0; }
};

// One line per event, for people.
std::unique_ptr<Trace> MakeTextTrace(std::ostream& out, TraceOptions options = {});
// JSON Lines: one object per event, with an "event" member saying which (docs/trace-format.md).
std::unique_ptr<Trace> MakeJsonTrace(std::ostream& out, TraceOptions options = {});

// The version of the JSON trace's events, in the first event of every JSON trace. 2: a cycle
// says its change and the whole plan only when asked; texts carry UTF-8 as UTF-8.
constexpr int kJsonTraceFormatVersion = 2;
// The one "error" event of a JSON trace that ends early (a scenario, plug-in or run error), as
// a line. It carries the format version too, since it is the first event when nothing ran.
std::string JsonErrorEvent(const std::string& message);

}  // namespace aihost
