// The planning request of a declared configuration, predicted from its facts: the host calls it
// makes and the edit text it sends, request after request, with the one-shot state that lives as
// long as the library. A step that fits the facts behaves like this (docs/strategies.md):
//   1. READS first: the plan text (two IPC_MSG_GET_PLAN_TEXT calls); a refused text ends the
//      request without IPC_MSG_EDIT_PLAN.
//   2. TIMES once and already acted: nothing more; an empty edit text.
//   3. ON a status: IPC_MSG_GET_STATUS; another status gives an empty edit text.
//   4. TIMES once: from here on the action is used up, whatever follows.
//   5. LOGS: the log line.
//   6. READS when-acting: the plan text, as in 1.
//   7. The insert command: "insert INDEX SKILL".
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/ipc.h"
#include "support/ConfigurationFacts.h"

namespace aitest {

// What the host sees of one planning request.
struct ExpectedRequest {
  std::vector<int> calls;
  std::optional<std::string> editText;  // nullopt: no IPC_MSG_EDIT_PLAN
};

class PlanningModel {
 public:
  explicit PlanningModel(ConfigurationFacts facts) : facts_(std::move(facts)) {}

  // status: what the host reports (0 when it leaves it unwritten); planReadable: whether reading
  // the plan text succeeds (the registry knows every name in it).
  ExpectedRequest Next(std::int32_t status, bool planReadable) {
    ExpectedRequest request;
    std::vector<int>& calls = request.calls;
    if (facts_.readsFirst && !ReadPlan(calls, planReadable)) return request;
    if (facts_.once && actedOnce_) return Answer(request, "");
    if (facts_.asksStatus) {
      calls.push_back(IPC_MSG_GET_STATUS);
      if (status != facts_.actingStatus) return Answer(request, "");
    }
    if (facts_.once) actedOnce_ = true;
    if (!facts_.logLine.empty()) calls.push_back(IPC_MSG_LOG);
    if (!facts_.readsFirst && !ReadPlan(calls, planReadable)) return request;
    return Answer(request, InsertCommand());
  }

  std::string InsertCommand() const {
    return "insert " + std::to_string(facts_.insertIndex) + " " + facts_.insertedSkill;
  }

  // Whether the registry accepts a plan text that names these skills.
  bool Knows(const std::vector<std::string>& names) const {
    const std::vector<std::string>& known = facts_.knownSkills;
    return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
      return std::find(known.begin(), known.end(), name) != known.end();
    });
  }

  bool ActedOnce() const { return actedOnce_; }
  const ConfigurationFacts& facts() const { return facts_; }

 private:
  static bool ReadPlan(std::vector<int>& calls, bool planReadable) {
    calls.push_back(IPC_MSG_GET_PLAN_TEXT);
    calls.push_back(IPC_MSG_GET_PLAN_TEXT);
    return planReadable;
  }

  static ExpectedRequest& Answer(ExpectedRequest& request, std::string editText) {
    request.calls.push_back(IPC_MSG_EDIT_PLAN);
    request.editText = std::move(editText);
    return request;
  }

  ConfigurationFacts facts_;
  bool actedOnce_ = false;
};

}  // namespace aitest
