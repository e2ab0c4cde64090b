// A host that runs host-check in this process: the reference host's recorder answers the
// callbacks and its one edit-text applier keeps the plan. A fault, when chosen, distorts what
// goes into or comes out of those, the way a host author's mistake would: each known-bad host
// is the good one with one such distortion.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/session/PluginSession.h"
#include "host/session/RecordingHost.h"

enum class HostFault {
  None,
  InsertAfter,        // "insert I" applied as "insert I+1" (for I >= 0)
  AppendsAtFront,     // "insert -1" applied as "insert 0"
  InsertAtSizeLost,   // "insert I" with I equal to the plan's length dropped
  InsertPastEndLost,  // "insert I" with I past the plan's length dropped
  SetKeepsName,       // "set I SKILL" takes SKILL's parameters but keeps the old name
  ClearLost,          // "clear" dropped
  EmptyParamLost,     // a skill's only parameter, when empty, dropped on the way in
  NoParamsWritten,    // a skill without parameters written as Name("") in the plan text
  DeleteOffByOne,     // "delete I" applied as "delete I+1"
  FirstCommandOnly,   // of joined commands only the first is applied
  SplitAtComma,       // the edit text cut at every ", " and each piece applied alone
  UnescapedParams,    // the plan text written without doubling the quotes in parameters
  CountChanges,       // the second IPC_MSG_GET_PLAYER_IDS call reports one more team player
  HeaderOverwritten,  // IPC_MSG_GET_PLAYER writes into the header bytes of vectorA
  ForeignThread,      // one planning request sent from another thread, after the others returned
  ConcurrentCall,     // IPC_MSG_PLAN sent from a second thread while IPC_MSG_GET_STATUS runs
  NestedCall,         // IPC_MSG_PLAN sent from inside the IPC_MSG_GET_STATUS callback
};

// What host-check said: the worst verdict of each check named in a log line, every line, and the
// JSON report when one was asked for.
struct HostCheckVerdicts {
  std::map<std::string, std::string> verdicts;  // "insert-0" -> "FAIL"
  std::vector<std::string> lines;
  std::string report;

  std::vector<std::string> Named(const std::string& verdict) const;
  bool Said(const std::string& start) const;  // a line begins with `start`
  // The names of every check in the report, in its order.
  std::vector<std::string> ReportedChecks() const;
};

// AI_HOST_CHECK_REPORT set to `path` for the object's lifetime (host-check takes the empty value
// as unset).
class ReportVariable {
 public:
  explicit ReportVariable(const std::string& path);
  ~ReportVariable();
  ReportVariable(const ReportVariable&) = delete;
  ReportVariable& operator=(const ReportVariable&) = delete;
};

std::string ReadWholeFile(const std::string& path);

class CheckedHost {
 public:
  explicit CheckedHost(HostFault fault = HostFault::None);
  ~CheckedHost();
  CheckedHost(const CheckedHost&) = delete;
  CheckedHost& operator=(const CheckedHost&) = delete;

  // The reference host's answers; world answers are set to a small valid world at the start.
  aihost::HostScript& script() { return host_.script; }
  aihost::HostPlan& plan() { return plan_; }
  // Off: the plan text is whatever script().planText holds, as a hostile host may answer.
  bool answersWithItsPlan = true;
  // What stands between two skills of the plan text: ", " in the canonical form.
  std::string skillSeparator = ", ";
  // On: the empty plan is answered with no text at all (NULL), which the protocol allows.
  bool nullForTheEmptyPlan = false;
  // Called after the reference host answered a callback, to spoil the answer as a hostile host
  // would (replace a pointer, throw).
  std::function<void(int message, const void* inputs, const void* outputs)> afterAnswer;

  // IPC_MSG_INIT and IPC_MSG_SET_CALLBACK, the requests (each planning request with the plan as
  // this host writes it, each edit text applied), IPC_MSG_DESTROY; returns what was logged and,
  // when `withReport`, the JSON report written at IPC_MSG_DESTROY.
  HostCheckVerdicts Run(int planningRequests, int worldRefreshes, bool withReport = false);
  // Another fault (or none) for the next Run, in the same load of host-check.
  void SetFault(HostFault fault) { fault_ = fault; }
  // The loaded host-check, for a message sent the way a hostile host would (from a callback).
  const aihost::PluginSession& session() const { return session_; }

 private:
  static void Callback(int message, const void* inputs, const void* outputs);
  void Plan(int request);
  void Apply(const std::string& editText);
  void ApplyCommand(aihost::EditCommand command);
  std::string PlanText() const;

  HostFault fault_;
  aihost::PluginSession session_;
  aihost::RecordingHost host_;
  aihost::HostPlan plan_;
};

// The host-check library of this build.
std::string HostCheckLibrary();
