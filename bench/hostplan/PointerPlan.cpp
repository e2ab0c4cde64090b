/*
 * Owns each skill through a raw pointer and deletes it on removal or destruction; front edits
 * leave the text untouched.
 */
#include "hostplan/PointerPlan.h"

namespace aibench {

PointerPlan::PointerPlan(std::size_t skills) {
  skills_.reserve(skills + 1);
  for (std::size_t i = 0; i < skills; ++i) skills_.push_back(new aihost::HostSkill{"Kick", {"10"}});
  // Room for 12 characters a skill, as in `, Kick("10")`, but the text starts empty.
  text_.reserve(skills * 12 + 64);
}

PointerPlan::~PointerPlan() {
  for (aihost::HostSkill* skill : skills_) delete skill;
}

void PointerPlan::Append(const aihost::HostSkill& skill, const char* skillText) {
  skills_.push_back(new aihost::HostSkill(skill));
  text_ += ", ";
  text_ += skillText;
}

void PointerPlan::RemoveLast(std::size_t textLength) {
  delete skills_.back();
  skills_.pop_back();
  // The 2 is Append's separator; without a matching Append the subtraction would wrap.
  text_.resize(text_.size() - textLength - 2);
}

void PointerPlan::InsertFront(const aihost::HostSkill& skill) {
  skills_.insert(skills_.begin(), new aihost::HostSkill(skill));
}

void PointerPlan::DeleteFront() {
  delete skills_.front();
  skills_.erase(skills_.begin());
}

}  // namespace aibench
