#include "HostCheckRun.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CheckNames.h"
#include "CountedNoun.h"
#include "HostLink.h"
#include "WorldRefreshCheck.h"

namespace hostcheck {
namespace {

constexpr std::int32_t kUnwrittenStatus = INT32_MIN + 19;
// A plan text is copied up to this many bytes; a longer one (or one without its NUL in reach)
// is refused rather than read without bound.
constexpr std::size_t kLongestPlanText = std::size_t{1} << 20;

std::string Figure(double microseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", microseconds);
  return text;
}

}  // namespace

void HostCheckRun::Log(const std::string& line) const {
  if (line.empty() || callback_ == nullptr) return;
  HostLink(callback_, times_).Log(line);
}

void HostCheckRun::Record(const std::string& check, Verdict verdict, const std::string& reason) {
  Log(report_.Record(check, verdict, reason));
}

void HostCheckRun::CheckThreads(const EntryEvents& events, int message) {
  if (std::this_thread::get_id() != startedOn_) {
    Record(kOneThread, Verdict::Fail,
           CallbackMessageName(message) +
               " came on another thread than IPC_MSG_INIT; a host calls IPCProcessMsg, and so "
               "receives every callback, on one thread");
  } else if (events.concurrentCalls > concurrentSeen_) {
    Record(kOneThread, Verdict::Fail,
           "IPCProcessMsg was called from a second thread while a call was running (" +
               Counted(events.concurrentCalls - concurrentSeen_, "such call", "such calls") + ")");
  } else {
    Record(kOneThread, Verdict::Pass, "every message so far came on the thread of IPC_MSG_INIT");
  }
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

void HostCheckRun::CheckStatus() {
  std::int32_t status = kUnwrittenStatus;
  const void* outputs[1] = {&status};
  HostLink(callback_, times_).Call(IPC_MSG_GET_STATUS, nullptr, outputs);
  if (status == kUnwrittenStatus) {
    Record(kStatusWritten, Verdict::Fail, "IPC_MSG_GET_STATUS left the status slot unwritten");
  } else {
    Record(kStatusWritten, Verdict::Pass,
           "IPC_MSG_GET_STATUS wrote the status (" + std::to_string(status) + ")");
  }
}

std::optional<std::string> HostCheckRun::ReadPlanText() {
  unsigned char flag = 1;
  const char* text = nullptr;
  const void* inputs[1] = {&flag};
  const void* outputs[1] = {&text};
  const HostLink host(callback_, times_);
  host.Call(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  std::optional<std::string> copy;
  if (text == nullptr) {
    Record(kPlanText, Verdict::Fail, "IPC_MSG_GET_PLAN_TEXT stored no text pointer (NULL)");
  } else {
    std::size_t length = 0;
    while (length < kLongestPlanText && text[length] != '\0') ++length;
    if (length == kLongestPlanText) {
      Record(kPlanText, Verdict::Fail, "the plan text has no end within 1 MiB");
    } else {
      copy.emplace(text, length);
      Record(kPlanText, Verdict::Pass, "IPC_MSG_GET_PLAN_TEXT stored a text pointer");
    }
  }
  // The second call on the same arrays, the slot still holding the host's pointer: the host
  // may release its text now.
  flag = 0;
  host.Call(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  return copy;
}

void HostCheckRun::Plan(const EntryEvents& events) {
  ++planningRequests_;
  CheckStatus();
  const std::optional<std::string> planText = ReadPlanText();
  std::vector<StepOutcome> outcomes;
  const std::string edit = script_.NextEdit(planText, outcomes);
  for (const StepOutcome& outcome : outcomes)
    Record(outcome.check, outcome.verdict, outcome.reason);
  const void* inputs[1] = {edit.c_str()};
  HostLink(callback_, times_).Call(IPC_MSG_EDIT_PLAN, inputs, nullptr);
  CheckThreads(events, IPC_MSG_PLAN);
  if (!outcomes.empty()) AnnounceProgress(outcomes.back().check);
}

void HostCheckRun::RefreshWorld(const EntryEvents& events) {
  ++worldRefreshes_;
  CheckWorldRefresh(HostLink(callback_, times_), *this);
  CheckThreads(events, IPC_MSG_UPDATE_WORLD);
  AnnounceProgress("world refresh " + std::to_string(worldRefreshes_));
}

void HostCheckRun::AnnounceProgress(const std::string& after) {
  Log(report_.Summary(after));
  if (script_.Done() && !announcedScriptDone_) {
    announcedScriptDone_ = true;
    Log("host-check: the plan script is done after " +
        Counted(planningRequests_, "planning request", "planning requests") +
        (report_.Complete() ? std::string()
                            : "; not run yet: " + report_.NotRunNames() +
                                  " (they need world refreshes with players in both lists and "
                                  "at least one flag)"));
  }
  if (!report_.Complete() || announcedComplete_) return;
  announcedComplete_ = true;
  Log("host-check: complete: " + Counted(report_.checks().size(), "check", "checks") + ", " +
      std::to_string(report_.Count(Verdict::Pass)) + " PASS, " +
      std::to_string(report_.Count(Verdict::Fail)) + " FAIL, " +
      std::to_string(report_.Count(Verdict::Warn)) + " WARN, after " +
      Counted(planningRequests_, "planning request", "planning requests") + " and " +
      Counted(worldRefreshes_, "world refresh", "world refreshes"));
  for (const CallbackTimeFigures& figure : times_.Figures()) {
    Log("host-check: time " + CallbackMessageName(figure.message) + ": " +
        Counted(figure.calls, "call", "calls") + ", median " + Figure(figure.medianMicroseconds) +
        " us, max " + Figure(figure.maxMicroseconds) + " us");
  }
}

void HostCheckRun::Finish(const EntryEvents& events) {
  if (events.nestedCalls > nestedSeen_ || events.concurrentCalls > concurrentSeen_) {
    // Seen only now, after the last request: kept in the report, not sent at destruction.
    const IPCHostCallback callback = callback_;
    callback_ = nullptr;
    CheckThreads(events, IPC_MSG_DESTROY);
    callback_ = callback;
  }
  WriteReportFile();
}

std::string HostCheckRun::JsonReport() const {
  std::string json = "{\n  \"tool\": \"host-check\",\n";
  json += "  \"complete\": " + std::string(report_.Complete() ? "true" : "false") + ",\n";
  json += "  \"planningRequests\": " + std::to_string(planningRequests_) + ",\n";
  json += "  \"worldRefreshes\": " + std::to_string(worldRefreshes_) + ",\n";
  json += "  \"summary\": {\"pass\": " + std::to_string(report_.Count(Verdict::Pass)) +
          ", \"fail\": " + std::to_string(report_.Count(Verdict::Fail)) +
          ", \"warn\": " + std::to_string(report_.Count(Verdict::Warn)) +
          ", \"notRun\": " + std::to_string(report_.Count(Verdict::NotRun)) + "},\n";
  json += "  \"checks\": [";
  const char* separator = "\n";
  for (const CheckState& check : report_.checks()) {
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

// The only file host-check ever writes. A failure is said in the log and changes nothing else.
void HostCheckRun::WriteReportFile() const {
  const char* path = std::getenv("AI_HOST_CHECK_REPORT");
  if (path == nullptr || *path == '\0') return;
  const std::string json = JsonReport();
  std::FILE* file = std::fopen(path, "wb");
  bool written = file != nullptr;
  int error = errno;
  if (file != nullptr) {
    written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
    if (!written) error = errno;
    if (std::fclose(file) != 0 && written) {
      written = false;
      error = errno;
    }
  }
  if (!written) {
    Log("host-check: could not write the report to " + Quoted(path) + ": " + std::strerror(error));
  }
}

}  // namespace hostcheck
