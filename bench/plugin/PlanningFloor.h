// The floor of a planning request: the host calls the request makes, one copy of the plan text,
// one pass over its bytes that finds each skill and each parameter, one object per skill (of the
// size of a skill object) and one per parameter (a string with its text), one string per edit
// command and the edit text; then everything is deleted again, as the working plan is. The host
// is called directly, without the entry point.
//
// The pass is PlanTextPass, written for the plan texts of PlanTexts.h.
#pragma once

#include <cstdint>
#include <string>

#include "ai/ipc.h"
#include "support/PlanTextPass.h"

namespace aibench {

class PlanningFloor {
 public:
  // What one planning request does, in this order.
  struct Request {
    bool asksStatus = false;
    bool logs = false;
    bool readsPlan = false;
    // The one edit command the request sends; empty for an empty edit text.
    std::string insertCommand;
  };

  // The most skills and parameters a request will read.
  PlanningFloor(std::int64_t skills, std::int64_t params);
  PlanningFloor(const PlanningFloor&) = delete;
  PlanningFloor& operator=(const PlanningFloor&) = delete;

  void Run(const Request& request, IPCHostCallback host);

  // What the last Run read.
  std::int64_t skillsRead() const { return skillsRead_; }

 private:
  void ReadPlan(IPCHostCallback host);

  PlanTextPass pass_;
  std::int64_t skillsRead_ = 0;
};

}  // namespace aibench
