#include "plan/CActionPlan.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <utility>

#include "containers/OwnedEntries.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextWriter.h"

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
  delete removed;  // GCOVR_EXCL_BR_LINE: delete's own null test; an entry is never null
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

// Built by appending rather than on a text stream: std::to_chars writes plain decimal with a
// leading minus sign whatever global locale the host set, and AppendSkillText writes exactly the
// text that ToString, and so the stream insertion of a skill, writes. The per-request cost of a
// stream was a tenth of a small planning request. The string is reserved at its final size and
// the skill's text written straight into it: one allocation, where a ToString copy and the
// growing command took two or more.
void CActionPlan::LogCommand(const char* word, std::int32_t index, const CHighSkill* skill) {
  char digits[12];  // "-2147483648" at most
  const char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, index).ptr;
  const std::string name = skill != nullptr ? skill->GetName() : std::string();
  const std::size_t wordLength = std::strlen(word);
  const auto indexLength = static_cast<std::size_t>(digitsEnd - digits);
  std::string command;
  command.reserve(wordLength + indexLength +
                  (skill != nullptr ? 1 + SkillTextLength(*skill, name) : 0));
  command.append(word, wordLength);
  command.append(digits, indexLength);
  if (skill != nullptr) {
    command += ' ';
    AppendSkillText(command, *skill, name);
  }
  LogCommand(std::move(command));
}

void CActionPlan::LogCommand(std::string command) {
  AppendOwned(edits, std::make_unique<std::string>(std::move(command)));
}

}  // namespace ai
