#include "plan/CActionPlan.h"

#include <memory>
#include <utility>

#include "containers/OwnedEntries.h"
#include "skills/CHighSkill.h"

namespace ai {

CActionPlan::~CActionPlan() { Release(); }

std::int32_t CActionPlan::GetSkillCount() const noexcept { return skills.count; }

CHighSkill* CActionPlan::GetSkill(std::int32_t index) const noexcept {
  return HoldsIndex(index) ? skills.items[index] : nullptr;
}

void CActionPlan::SetSkill(const CHighSkill* skill, std::int32_t index) {
  if (!HoldsIndex(index)) return;
  *skills.items[index] = *skill;
  LogCommand("set ", index, skill);
}

void CActionPlan::DeleteSkill(std::int32_t index) {
  if (!HoldsIndex(index)) return;
  const CHighSkill* removed = skills.items[index];
  // The entry leaves the list before the skill is deleted: closing the gap may shrink the array,
  // and should that fail the list is unchanged and still holds a live skill.
  skills.MakeGap(index, -1);
  delete removed;
  LogCommand("delete ", index, nullptr);
}

void CActionPlan::Clear() {
  DeleteSkills();
  LogCommand("clear");
}

void CActionPlan::InsertSkill(const CHighSkill* skill, std::int32_t index) {
  const std::int32_t position = index >= 0 && index <= skills.count ? index : skills.count;
  std::unique_ptr<CHighSkill> clone(skill->Clone());
  skills.MakeGap(position, 1);
  skills.items[position] = clone.release();
  LogCommand("insert ", index, skill);
}

void CActionPlan::AppendSkill(const CHighSkill* skill) { InsertSkill(skill, -1); }

void CActionPlan::Release() noexcept {
  DeleteSkills();
  DeleteEdits();
}

std::string CActionPlan::JoinEdits() const {
  std::size_t length = 0;
  for (std::int32_t i = 0; i < edits.count; ++i) length += edits.items[i]->size() + 2;
  std::string text;
  text.reserve(length);
  for (std::int32_t i = 0; i < edits.count; ++i) {
    if (i > 0) text += ", ";
    text += *edits.items[i];
  }
  return text;
}

void CActionPlan::DeleteSkills() noexcept { DeleteEntriesAndReset(skills); }

void CActionPlan::DeleteEdits() noexcept { DeleteEntriesAndReset(edits); }

// Built by appending rather than on a text stream: std::to_string writes plain decimal with a
// leading minus sign whatever global locale the host set, and ToString is exactly the text that
// the stream insertion of a skill writes. The per-request cost of a stream was a tenth of a
// small planning request.
void CActionPlan::LogCommand(const char* word, std::int32_t index, const CHighSkill* skill) {
  std::string command = word;
  command += std::to_string(index);
  if (skill != nullptr) {
    command += ' ';
    command += skill->ToString();
  }
  LogCommand(std::move(command));
}

void CActionPlan::LogCommand(std::string command) {
  AppendOwned(edits, std::make_unique<std::string>(std::move(command)));
}

}  // namespace ai
