#include "skills/CHighSkill.h"

#include <memory>

#include "containers/OwnedEntries.h"

namespace ai {

CHighSkill::CHighSkill(const CHighSkill& other) {
  // A copy that fails halfway must not leave its strings behind: the destructor of a skill whose
  // construction failed never runs.
  try {
    *this = other;
  } catch (...) {
    ClearParams();
    throw;
  }
}

CHighSkill& CHighSkill::operator=(const CHighSkill& source) {
  // Clearing first would leave nothing to copy from when a skill is assigned to itself.
  if (&source == this) return *this;
  ClearParams();
  for (std::int32_t i = 0; i < source.params.count; ++i) {
    AddParam(*source.params.items[i]);
  }
  return *this;
}

CHighSkill::~CHighSkill() { CHighSkill::ClearParams(); }

void CHighSkill::ClearParams() noexcept { DeleteEntriesAndReset(params); }

std::int32_t CHighSkill::GetParamCount() const noexcept { return params.count; }

const std::string* CHighSkill::GetParam(std::int32_t index) const noexcept {
  return HoldsIndex(index) ? params.items[index] : nullptr;
}

void CHighSkill::SetParam(const std::string& text, std::int32_t index) {
  if (!HoldsIndex(index)) return;
  *params.items[index] = text;
}

void CHighSkill::RemoveParam(std::int32_t index) {
  if (!HoldsIndex(index)) return;
  const std::string* removed = params.items[index];
  // The entry leaves the list before its string is deleted: closing the gap may shrink the
  // array, and should that fail the list is unchanged and still owns a live string.
  params.MakeGap(index, -1);
  delete removed;  // GCOVR_EXCL_BR_LINE: delete's own null test; an entry is never null
}

void CHighSkill::AddParam(const std::string& text) {
  AppendOwned(params, std::make_unique<std::string>(text));
}

}  // namespace ai
