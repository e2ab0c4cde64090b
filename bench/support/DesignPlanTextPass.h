// The design floor's working plan: what the protocol floor makes (one object per skill, one
// string per parameter, from the one pass of PlanTextScan.h) plus exactly what the design makes
// unavoidable besides:
// - each skill's name looked up in the configuration's ordered registry (lengths, then bytes);
// - a parameter array per skill with parameters, and the skills and edits lists, each growing by
//   the step rule (StepList: 32 places, 256 bytes, for a skill's first parameter);
// - the planning step's temporary skill with its parameters, the clone of it that the plan keeps,
//   and the one command string the insert logs (the temporary on the stack, as the steps keep it).
// Everything is deleted in DeleteAll, as releasing the plan deletes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/StepList.h"

namespace aibench {

class DesignPlanTextPass {
 public:
  DesignPlanTextPass(std::size_t skillBytes, std::vector<std::string_view> registry);
  DesignPlanTextPass(const DesignPlanTextPass&) = delete;
  DesignPlanTextPass& operator=(const DesignPlanTextPass&) = delete;
  ~DesignPlanTextPass() { DeleteAll(); }

  // Appends the skills of the text; a name the registry does not know makes no skill.
  void Read(const char* text, std::size_t bytes);
  // A temporary skill with `params`, its clone appended to the skills, the temporary deleted;
  // then `command` copied into the one command string of the edits list.
  void Insert(const std::vector<std::string>& params, const std::string& command);
  void DeleteAll() noexcept;

  std::int64_t skills() const { return skills_.count; }
  std::int64_t params() const { return params_; }
  // The last command logged, or null.
  const std::string* lastCommand() const {
    return edits_.count > 0 ? static_cast<const std::string*>(edits_.items[edits_.count - 1])
                            : nullptr;
  }

 private:
  // What stands in a skill object's block: its class pointer and its parameter list.
  struct Skill {
    const void* classStandIn = nullptr;
    StepList params;
  };

  bool Known(const char* name, std::size_t length) const;
  Skill* NewSkill() const;
  static void AddParam(Skill& skill, const char* begin, std::size_t length);
  static void DeleteParams(Skill& skill) noexcept;
  static void DeleteSkill(Skill* skill) noexcept;

  std::size_t skillBytes_;
  std::vector<std::string_view> registry_;
  StepList skills_;
  StepList edits_;
  std::int64_t params_ = 0;
};

}  // namespace aibench
