// The floors of a planning request. Both make the host calls the request makes, one copy of the
// plan text (released where the plan exchange releases it, before the step goes on), one pass
// over its bytes that finds each skill and each parameter, one object per skill (of the size of
// a skill object) and one string per parameter, one edit command string and the edit text; then
// everything is deleted again, as the working plan is. The host is called directly, without the
// entry point.
//
// - The protocol floor stops there: what any reader of this protocol must do.
// - The design floor adds exactly what this design makes unavoidable (DesignPlanTextPass.h): the
//   look-up of each name in the ordered registry, a 32-place parameter array per skill with
//   parameters, the skills and edits lists growing by the step rule, and the step's temporary
//   skill with its clone. The goals are stated against the design floor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ipc.h"
#include "support/DesignPlanTextPass.h"
#include "support/PlanTextPass.h"

namespace aibench {

class PlanningFloor {
 public:
  enum class Kind { Protocol, Design };

  // What one planning request does, in this order.
  struct Request {
    bool asksStatus = false;
    bool logs = false;
    bool readsPlan = false;
    // The one edit command the request sends; empty for an empty edit text.
    std::string insertCommand;
    // The parameters of the skill that command inserts.
    std::vector<std::string> insertedParams;
  };

  // The most skills and parameters a request will read; the configuration's registry, in order.
  PlanningFloor(Kind kind, std::int64_t skills, std::int64_t params,
                std::vector<std::string_view> registry);
  PlanningFloor(const PlanningFloor&) = delete;
  PlanningFloor& operator=(const PlanningFloor&) = delete;

  void Run(const Request& request, IPCHostCallback host);

  // What the last Run read.
  std::int64_t skillsRead() const { return skillsRead_; }

 private:
  void ReadPlan(IPCHostCallback host);
  std::string EditText(const Request& request);
  void DeleteAll() noexcept;

  Kind kind_;
  PlanTextPass protocolPass_;
  DesignPlanTextPass designPass_;
  std::int64_t skillsRead_ = 0;
};

// The registry of a configuration, in look-up order.
std::vector<std::string_view> RegistryOf(const std::string& configuration);

}  // namespace aibench
