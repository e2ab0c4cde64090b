// Plays a scenario against a loaded plug-in, as a real host would: it keeps its own action plan,
// sends it as the plan text of each planning request, and applies each edit text it receives.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/loading/PluginLibrary.h"
#include "host/plan/HostPlan.h"
#include "host/scenario/Scenario.h"
#include "host/session/PluginSession.h"
#include "host/session/RecordingHost.h"
#include "host/trace/Trace.h"

namespace aihost {

// The plug-in let an exception pass out of IPCProcessMsg.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScenarioRunner {
 public:
  ScenarioRunner(const Scenario& scenario, PluginLibrary library, Trace& trace);

  // Told, before each message is sent, what the host is about to do ("IPC_MSG_PLAN in cycle 2"),
  // so that a crash can be reported with it.
  std::function<void(const std::string&)> onActivity;

  // Starts the plug-in, plays every cycle, destroys the instance; raises RunError (after
  // destroying the instance).
  RunSummary Run();

  // Keep what came in every cycle, in the terms of the expectations, for observations()
  // (`--update` writes them into the scenario); off, only the cycles' outcomes are kept.
  bool keepObservations = false;
  const std::vector<CycleObservation>& observations() const { return observations_; }

 private:
  RunSummary Play();
  CycleReport PlayCycle(const Cycle& cycle);
  void PlaySend(int cycle, Send what, CycleReport& report);
  // IPC_MSG_INIT, then IPC_MSG_SET_CALLBACK.
  void Start(std::optional<int> cycle);
  // Sends one message; raises RunError when an exception comes out of the plug-in.
  void SendToPlugin(std::optional<int> cycle, int message);

  const Scenario& scenario_;
  PluginSession session_;
  Trace& trace_;
  RecordingHost host_;
  SentMessage current_;
  HostPlan plan_;
  std::vector<CycleObservation> observations_;
};

}  // namespace aihost
