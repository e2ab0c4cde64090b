// One host-check instance, from IPC_MSG_INIT to IPC_MSG_DESTROY: the host's callback, the plan
// script, the verdict table, the callback times and throws, and the thread that started it.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "CallbackTimes.h"
#include "HostLink.h"
#include "PlanScript.h"
#include "VerdictTable.h"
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
  // IPC_MSG_DESTROY, or the IPC_MSG_INIT that replaces this run: the verdict of a run that is
  // not complete, and the JSON report when AI_HOST_CHECK_REPORT names a file.
  void Finish(const EntryEvents& events);

 private:
  HostLink Host() const { return HostLink(callback_, times_, throws_); }
  void Record(const std::string& check, Verdict verdict, const std::string& reason) override;
  // Sends one log line; a host whose callback throws at it is noted, and nothing else happens.
  void Log(const std::string& line) const;
  void PlanningSteps();
  // The checks of each request that look at what happened around it: the threads, calls back in
  // (as the entry point saw them) and callbacks that threw.
  void CheckRequest(const EntryEvents& events, int message);
  void CheckThreads(const EntryEvents& events, int message);
  void CheckCallbacksReturned();
  void CheckStatus();
  // The two IPC_MSG_GET_PLAN_TEXT calls; nullopt when the text could not be copied.
  std::optional<std::string> ReadPlanText();
  void AnnounceProgress(const std::string& after);
  // "complete: 27 checks, ..." (as it was said when the last check ran) or "incomplete: 12 checks
  // not run (send at least ...)".
  std::string RunVerdict() const;
  std::string JsonReport() const;
  void WriteReport() const;

  std::thread::id startedOn_;
  IPCHostCallback callback_ = nullptr;
  // Log lines are callbacks too, and timed and watched like the others.
  mutable CallbackTimes times_;
  mutable CallbackThrows throws_;
  VerdictTable table_;
  PlanScript script_;
  int planningRequests_ = 0;
  int worldRefreshes_ = 0;
  bool announcedScriptDone_ = false;
  bool announcedComplete_ = false;
  int nestedSeen_ = 0;
  int concurrentSeen_ = 0;
  int throwsSeen_ = 0;
  std::string lastStep_;  // the plan step this request compared, if any
  std::string completeVerdict_;
};

}  // namespace hostcheck
