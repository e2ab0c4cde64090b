/*
 * Runs the host through planning requests and world refreshes and turns its answers into verdicts.
 * Each request does its callbacks inside StopFailures, then checks what happened around it, then
 * announces progress, so a throwing callback costs the rest of its request but not the checks
 * after it. Verdicts go through Record into the table and from there to the host's log, which is
 * itself a callback that can throw. The entry point hands in running totals of ignored calls; the
 * "seen" members hold what was already reported. Finish picks up what is left and writes the
 * report.
 */
#include "HostCheckRun.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CheckNames.h"
#include "CountedNoun.h"
#include "FailureBoundary.h"
#include "HostTextCopy.h"
#include "HostWorldAnswerCheck.h"
#include "WriteReportFile.h"

namespace hostcheck {
namespace {

// Put into the status slot before the call: finding it there afterwards counts as the host having
// written nothing.
constexpr std::int32_t kUnwrittenStatus = INT32_MIN + 19;
// A plan text is copied up to this many bytes; a longer one (or one without its NUL in reach)
// is refused rather than read without bound.
constexpr std::size_t kLongestPlanText = std::size_t{1} << 20;

// "18 planning requests and 1 world refresh"
std::string Requests(int planningRequests, int worldRefreshes) {
  return Counted(planningRequests, "planning request", "planning requests") + " and " +
         Counted(worldRefreshes, "world refresh", "world refreshes");
}

std::string Figure(double microseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", microseconds);
  return text;
}

}  // namespace

// Does not pass on a throw from the host, so verdicts can be recorded anywhere without ending the
// work around them. The throw is still noted in throws_, where the next CheckCallbacksReturned
// finds it.
void HostCheckRun::Log(const std::string& line) const {
  if (line.empty() || callback_ == nullptr) return;
  StopFailures([&] { Host().Log(line); });
}

void HostCheckRun::Record(const std::string& check, Verdict verdict, const std::string& reason) {
  Log(table_.Record(check, verdict, reason));
}

// The threads come first: if the host throws at the log lines of CheckThreads,
// CheckCallbacksReturned still sees it in the same request.
void HostCheckRun::CheckRequest(const EntryEvents& events, int message) {
  CheckThreads(events, message);
  CheckCallbacksReturned();
}

// The counts in events are totals since loading, taken before the request began. Calls made during
// a request therefore show up at the next one, or in Finish. With 5 concurrent calls now and 3
// seen before, the reason speaks of 2 such calls.
void HostCheckRun::CheckThreads(const EntryEvents& events, int message) {
  if (events.concurrentCalls > concurrentSeen_) {
    Record(kOneThread, Verdict::Fail,
           "IPCProcessMsg was called from a second thread while a call was running (" +
               Counted(events.concurrentCalls - concurrentSeen_, "such call", "such calls") +
               ", all ignored)");
  } else if (std::this_thread::get_id() != startedOn_) {
    Record(kOneThread, Verdict::Warn,
           CallbackMessageName(message) +
               " came on another thread than IPC_MSG_INIT (allowed: the protocol asks for one "
               "thread at a time, and every callback then runs on the thread of the call)");
  } else {
    Record(kOneThread, Verdict::Pass,
           "every message so far came on the thread of IPC_MSG_INIT, one at a time");
  }
  // Moved on only after the reason above has used the difference; otherwise it would report 0
  // calls.
  concurrentSeen_ = events.concurrentCalls;
  if (events.nestedCalls > nestedSeen_) {
    Record(kNoNestedCall, Verdict::Fail,
           "the host called IPCProcessMsg (" + CallbackMessageName(events.nestedMessage) +
               ") from inside the callback " + CallbackMessageName(events.nestedInside) + " (" +
               Counted(events.nestedCalls - nestedSeen_, "such call", "such calls") +
               ", all ignored)");
  } else {
    Record(kNoNestedCall, Verdict::Pass, "no call into IPCProcessMsg from inside a callback");
  }
  nestedSeen_ = events.nestedCalls;
}

// The protocol wants every callback to return (or end its thread); one that throws ends the
// request it was called from.
void HostCheckRun::CheckCallbacksReturned() {
  const bool threw = throws_.total > throwsSeen_;
  // Updated before Record, because Record logs and the host may throw at that very line. Such a
  // throw then stays above throwsSeen_ and is reported by the next check instead of being lost.
  throwsSeen_ = throws_.total;
  if (threw) {
    Record(kCallbacksReturn, Verdict::Fail,
           "the callback threw from " + CallbackMessageName(throws_.firstMessage) + " (" +
               Quoted(throws_.firstWhat) +
               "), which ended the request; throws so far: " + throws_.Counts());
  } else {
    Record(kCallbacksReturn, Verdict::Pass, "every callback so far returned");
  }
}

void HostCheckRun::CheckStatus() {
  std::int32_t status = kUnwrittenStatus;
  const void* outputs[1] = {&status};
  // If the host throws here, CallbackThrew leaves the function without a status verdict and ends
  // the planning steps as well.
  Host().Call(IPC_MSG_GET_STATUS, nullptr, outputs);
  if (status == kUnwrittenStatus) {
    Record(kStatusWritten, Verdict::Warn,
           "IPC_MSG_GET_STATUS left the status slot unwritten (allowed: the plug-in reads 0, "
           "which no shipped planning step acts on)");
  } else {
    Record(kStatusWritten, Verdict::Pass,
           "IPC_MSG_GET_STATUS wrote the status (" + std::to_string(status) + ")");
  }
}

// Asks for the text with flag 1, copies it, then calls again with flag 0. Nothing may read the
// host's pointer after that second call, so the copy has to be complete before it.
std::optional<std::string> HostCheckRun::ReadPlanText() {
  unsigned char flag = 1;
  const char* text = nullptr;
  const void* inputs[1] = {&flag};
  const void* outputs[1] = {&text};
  Host().Call(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  std::optional<std::string> copy;
  if (text == nullptr) {
    Record(kPlanText, Verdict::Pass, "IPC_MSG_GET_PLAN_TEXT stored NULL, the empty plan");
    // An engaged but empty string: the empty plan is a valid answer, while nullopt tells the
    // script that no text could be had.
    copy.emplace();
  } else {
    // The NUL must lie within the limit, so the longest accepted text has 1048575 bytes. A text
    // that starts 100 bytes before an unreadable page, with no NUL in them, is reported as
    // unreadable after 100 bytes.
    const HostTextCopy read = CopyHostText(text, kLongestPlanText);
    if (read.outcome == HostTextCopy::Outcome::Copied) {
      copy = read.text;
      Record(kPlanText, Verdict::Pass, "IPC_MSG_GET_PLAN_TEXT stored a text pointer");
    } else if (read.outcome == HostTextCopy::Outcome::TooLong) {
      Record(kPlanText, Verdict::Fail, "the plan text has no end within 1 MiB");
    } else {
      Record(kPlanText, Verdict::Fail,
             "the plan text runs into unreadable memory after " +
                 Counted(read.readable, "byte", "bytes") + ", before its end");
    }
  }
  // The second call on the same arrays, the slot still holding the host's pointer: the host
  // may release its text now.
  flag = 0;
  // inputs still points at flag, so the host now reads 0. This call is also made after a FAIL
  // above, since Record does not throw for a misbehaving host.
  Host().Call(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  return copy;
}

void HostCheckRun::PlanningSteps() {
  CheckStatus();
  const std::optional<std::string> planText = ReadPlanText();
  std::vector<StepOutcome> outcomes;
  const std::string edit = script_.NextEdit(planText, outcomes);
  for (const StepOutcome& outcome : outcomes) {
    Record(outcome.check, outcome.verdict, outcome.reason);
  }
  // Set before the edit is sent, so that Plan announces the step even if the host throws at
  // IPC_MSG_EDIT_PLAN. A last outcome for the plan text itself is no step and leaves lastStep_
  // empty.
  if (!outcomes.empty() && outcomes.back().check != kPlanText) lastStep_ = outcomes.back().check;
  // Points into edit, which must stay alive and unchanged until the call returns.
  const void* inputs[1] = {edit.c_str()};
  Host().Call(IPC_MSG_EDIT_PLAN, inputs, nullptr);
}

void HostCheckRun::Plan(const EntryEvents& events) {
  ++planningRequests_;
  // Without this, a request that ends early, say at the status call, would announce the step of
  // the request before it.
  lastStep_.clear();
  StopFailures([this] { PlanningSteps(); });
  CheckRequest(events, IPC_MSG_PLAN);
  if (!lastStep_.empty()) AnnounceProgress(lastStep_);
}

void HostCheckRun::RefreshWorld(const EntryEvents& events) {
  ++worldRefreshes_;
  // Passes this object as the Verdicts sink, so the world checks land in the same table and log as
  // the others.
  StopFailures([this] { CheckHostWorldAnswers(Host(), *this); });
  CheckRequest(events, IPC_MSG_UPDATE_WORLD);
  AnnounceProgress("world refresh " + std::to_string(worldRefreshes_));
}

std::string HostCheckRun::RunVerdict() const {
  // Once set, the text stays fixed: requests sent after completion do not change its counts.
  if (!completeVerdict_.empty()) return completeVerdict_;
  if (table_.Complete()) {
    return "complete: " + Counted(table_.checks().size(), "check", "checks") + ", " +
           std::to_string(table_.Count(Verdict::Pass)) + " PASS, " +
           std::to_string(table_.Count(Verdict::Fail)) + " FAIL, " +
           std::to_string(table_.Count(Verdict::Warn)) + " WARN, after " +
           Requests(planningRequests_, worldRefreshes_);
  }
  // One refresh can run all the world checks, so at most one more is asked for. The numbers are
  // totals for a whole run, not what is still to be added: after 5 planning requests with 13 left,
  // the text says 18.
  const int refreshesLeft = table_.AnyNotRun(kWorldChecks) ? 1 : 0;
  return "incomplete: " + Counted(table_.Count(Verdict::NotRun), "check", "checks") +
         " not run (send at least " +
         Requests(planningRequests_ + script_.RequestsLeft(), worldRefreshes_ + refreshesLeft) +
         ")";
}

// Logs the summary each time, but the end of the script and the completion once each. The two can
// come in different requests, as the script needs planning requests and the world checks need
// refreshes.
void HostCheckRun::AnnounceProgress(const std::string& after) {
  Log(table_.Summary(after));
  if (script_.Done() && !announcedScriptDone_) {
    announcedScriptDone_ = true;
    Log("host-check: the plan script is done after " +
        Counted(planningRequests_, "planning request", "planning requests") +
        (table_.Complete() ? std::string()
                           : "; not run yet: " + table_.NotRunNames() +
                                 " (they need world refreshes with players in both lists and "
                                 "at least one flag)"));
  }
  if (!table_.Complete() || announcedComplete_) return;
  announcedComplete_ = true;
  // completeVerdict_ is still empty here, so RunVerdict builds the text from the current counts,
  // and later calls return this copy.
  completeVerdict_ = RunVerdict();
  Log("host-check: " + completeVerdict_);
  // Figures returns its own vector, so the log lines sent in the loop can add to times_ without
  // disturbing it; their durations are not in the figures printed.
  for (const CallbackTimeFigures& figure : times_.Figures()) {
    Log("host-check: time " + CallbackMessageName(figure.message) + ": " +
        Counted(figure.calls, "call", "calls") + ", median " + Figure(figure.medianMicroseconds) +
        " us, max " + Figure(figure.maxMicroseconds) + " us");
  }
}

void HostCheckRun::Finish(const EntryEvents& events) {
  // What happened after the last request: calls back in or from a second thread during it, and
  // throws at its last log lines.
  if (events.nestedCalls > nestedSeen_ || events.concurrentCalls > concurrentSeen_ ||
      throws_.total > throwsSeen_) {
    CheckRequest(events, IPC_MSG_DESTROY);
  }
  // A complete verdict is logged by AnnounceProgress, so only an incomplete one is said here. The
  // report comes last, to include the checks just made.
  if (!table_.Complete()) Log("host-check: " + RunVerdict());
  WriteReport();
}

std::string HostCheckRun::JsonReport() const {
  std::string json = "{\n  \"tool\": \"host-check\",\n";
  json += "  \"complete\": " + std::string(table_.Complete() ? "true" : "false") + ",\n";
  json += "  \"verdict\": " + JsonString(RunVerdict()) + ",\n";
  json += "  \"planningRequests\": " + std::to_string(planningRequests_) + ",\n";
  json += "  \"worldRefreshes\": " + std::to_string(worldRefreshes_) + ",\n";
  json += "  \"summary\": {\"pass\": " + std::to_string(table_.Count(Verdict::Pass)) +
          ", \"fail\": " + std::to_string(table_.Count(Verdict::Fail)) +
          ", \"warn\": " + std::to_string(table_.Count(Verdict::Warn)) +
          ", \"notRun\": " + std::to_string(table_.Count(Verdict::NotRun)) + "},\n";
  json += "  \"checks\": [";
  // Starts as a plain line break and becomes a comma with one after the first entry, so the list
  // has no trailing comma and an empty one is still valid JSON.
  const char* separator = "\n";
  for (const CheckState& check : table_.checks()) {
    json += separator;
    separator = ",\n";
    json += "    {\"name\": " + JsonString(check.name) +
            ", \"kind\": " + JsonString(check.planStep ? "plan-step" : "answer") +
            ", \"verdict\": " + JsonString(VerdictName(check.verdict)) +
            ", \"reason\": " + JsonString(check.reason) +
            ", \"runs\": " + std::to_string(check.runs) +
            ", \"warnings\": " + std::to_string(check.warnings) +
            ", \"failures\": " + std::to_string(check.failures) + "}";
  }
  json += "\n  ],\n  \"callbackTimes\": [";
  separator = "\n";
  for (const CallbackTimeFigures& figure : times_.Figures()) {
    json += separator;
    separator = ",\n";
    json += "    {\"message\": " + std::to_string(figure.message) +
            ", \"name\": " + JsonString(CallbackMessageName(figure.message)) +
            ", \"calls\": " + std::to_string(figure.calls) +
            ", \"medianMicroseconds\": " + Figure(figure.medianMicroseconds) +
            ", \"maxMicroseconds\": " + Figure(figure.maxMicroseconds) + "}";
  }
  return json + "\n  ]\n}\n";
}

// A failure to write the report is said in the log and changes nothing else.
void HostCheckRun::WriteReport() const {
  const char* path = std::getenv("AI_HOST_CHECK_REPORT");
  // Unset and empty both mean that no report is wanted.
  if (path == nullptr || *path == '\0') return;
  const std::string problem = WriteReportFile(path, JsonReport());
  if (!problem.empty()) {
    Log("host-check: could not write the report to " + Quoted(path) + ": " + problem);
  }
}

}  // namespace hostcheck
