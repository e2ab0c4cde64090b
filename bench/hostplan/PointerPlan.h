// The floor of the host plan library's edits: a vector of pointers to skill objects and the
// plan text kept beside it, doing exactly what the commands ask and nothing else. An append adds
// the skill's text to the end of the text; a front insert or delete moves the pointers behind
// it, as a vector does (a memmove).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/plan/HostSkill.h"

namespace aibench {

class PointerPlan {
 public:
  explicit PointerPlan(std::size_t skills);
  PointerPlan(const PointerPlan&) = delete;
  PointerPlan& operator=(const PointerPlan&) = delete;
  ~PointerPlan();

  std::size_t size() const { return skills_.size(); }

  // The skill `skillText` names (one parameter or none), appended with its text.
  void Append(const aihost::HostSkill& skill, const char* skillText);
  // Removes the last skill and its text.
  void RemoveLast(std::size_t textLength);
  void InsertFront(const aihost::HostSkill& skill);
  void DeleteFront();

 private:
  std::vector<aihost::HostSkill*> skills_;
  std::string text_;
};

}  // namespace aibench
