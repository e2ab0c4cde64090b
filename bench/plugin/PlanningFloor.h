// The floor of a planning request: the host calls the request makes, one copy of the plan text,
// one pass over its bytes that finds each skill and each parameter, one object per skill (of the
// size of a skill object) and one per parameter (a string with its text), one string per edit
// command and the edit text; then everything is deleted again, as the working plan is. The host
// is called directly, without the entry point.
//
// The pass is written for the plan texts of PlanTexts.h (no whitespace or doubled quotes inside
// a name or a parameter), for which it does the reader's work. The objects are kept until they
// are deleted in two arrays made for each request at the size it needs, as a list's array is.
// Releasing them also makes the C allocator settle the small blocks freed just before, as the
// working plan's release does: otherwise that work would fall on whatever is timed next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/ipc.h"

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
  PlanningFloor(std::int64_t skills, std::int64_t params)
      : maxSkills_(skills), maxParams_(params) {}
  PlanningFloor(const PlanningFloor&) = delete;
  PlanningFloor& operator=(const PlanningFloor&) = delete;

  void Run(const Request& request, IPCHostCallback host);

  // What the last Run read.
  std::int64_t skillsRead() const { return skillsRead_; }
  std::int64_t paramsRead() const { return paramsRead_; }

 private:
  void ReadPlan(IPCHostCallback host);
  void ParsePlan(const std::string& text);
  void DeleteAll() noexcept;

  std::int64_t maxSkills_;
  std::int64_t maxParams_;
  std::vector<void*> skills_;
  std::vector<std::string*> params_;
  std::int64_t skillsRead_ = 0;
  std::int64_t paramsRead_ = 0;
};

}  // namespace aibench
