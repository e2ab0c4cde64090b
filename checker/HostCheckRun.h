// One host-check instance, from IPC_MSG_INIT to IPC_MSG_DESTROY: the host's callback, the plan
// script, the report, the callback times, and the thread that started it.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "CallbackTimes.h"
#include "CheckReport.h"
#include "PlanScript.h"
#include "Verdicts.h"
#include "ai/ipc.h"

namespace hostcheck {

// What the entry point saw that it could not hand to the instance as it happened: calls into
// IPCProcessMsg from inside a callback, and calls from a second thread while one was running.
struct EntryEvents {
  int nestedCalls = 0;
  int nestedMessage = 0;  // the message of the first nested call
  int nestedInside = 0;   // the callback it came from
  int concurrentCalls = 0;
};

class HostCheckRun final : private Verdicts {
 public:
  explicit HostCheckRun(std::thread::id startedOn) : startedOn_(startedOn) {}

  void SetCallback(IPCHostCallback callback) { callback_ = callback; }
  bool HasCallback() const { return callback_ != nullptr; }

  // A planning request: status, plan text, the next edit text of the script.
  void Plan(const EntryEvents& events);
  // A world refresh, every answer checked.
  void RefreshWorld(const EntryEvents& events);
  // IPC_MSG_DESTROY: the JSON report, when AI_HOST_CHECK_REPORT names a file.
  void Finish(const EntryEvents& events);

 private:
  void Record(const std::string& check, Verdict verdict, const std::string& reason) override;
  void Log(const std::string& line) const;
  // The thread checks, for the message being handled and for what the entry point saw.
  void CheckThreads(const EntryEvents& events, int message);
  void CheckStatus();
  // The two IPC_MSG_GET_PLAN_TEXT calls; nullopt when the host stored no text.
  std::optional<std::string> ReadPlanText();
  void AnnounceProgress(const std::string& after);
  std::string JsonReport() const;
  void WriteReportFile() const;

  std::thread::id startedOn_;
  IPCHostCallback callback_ = nullptr;
  // Log lines are callbacks too, and timed like the others.
  mutable CallbackTimes times_;
  CheckReport report_;
  PlanScript script_;
  int planningRequests_ = 0;
  int worldRefreshes_ = 0;
  bool announcedScriptDone_ = false;
  bool announcedComplete_ = false;
  int nestedSeen_ = 0;
  int concurrentSeen_ = 0;
};

}  // namespace hostcheck
