/*
 * Read turns scanned names and parameters into skill objects, and Insert adds one more by way of a
 * temporary, together with a logged command. The lists hold untyped pointers, so each release
 * casts back to the type that was stored. The plan owns what its lists point to until DeleteAll.
 */
#include "support/DesignPlanTextPass.h"

#include <cstring>
#include <new>
#include <utility>

#include "support/PlanTextScan.h"

namespace aibench {

// A block is never smaller than Skill, which is constructed inside it. The registry holds views,
// so the characters behind them must outlive this object.
DesignPlanTextPass::DesignPlanTextPass(std::size_t skillBytes,
                                       std::vector<std::string_view> registry)
    : skillBytes_(skillBytes < sizeof(Skill) ? sizeof(Skill) : skillBytes),
      registry_(std::move(registry)) {}

void DesignPlanTextPass::Read(const char* text, std::size_t bytes) {
  Skill* current = nullptr;
  ScanPlanText(
      text, bytes,
      [this, &current](const char* name, const char* nameEnd) {
        // Resetting first means that the parameters of an unknown name are dropped instead of
        // joining the previous skill.
        current = nullptr;
        if (!Known(name, static_cast<std::size_t>(nameEnd - name))) return;
        current = NewSkill();
        skills_.Append(current);
      },
      [this, &current](const char* begin, const char* end) {
        if (current == nullptr) return;
        AddParam(*current, begin, static_cast<std::size_t>(end - begin));
        ++params_;
      });
}

void DesignPlanTextPass::Insert(const std::vector<std::string>& params,
                                const std::string& command) {
  // The planning steps keep their temporary on the stack; its parameters are on the heap.
  Skill temporary;
  for (const std::string& param : params) AddParam(temporary, param.data(), param.size());
  Skill* clone = NewSkill();
  for (std::int32_t i = 0; i < temporary.params.count; ++i) {
    const auto* param = static_cast<const std::string*>(temporary.params.items[i]);
    AddParam(*clone, param->data(), param->size());
  }
  skills_.Append(clone);
  edits_.Append(new std::string(command));
  DeleteParams(temporary);
}

void DesignPlanTextPass::DeleteAll() noexcept {
  for (std::int32_t i = 0; i < skills_.count; ++i)
    DeleteSkill(static_cast<Skill*>(skills_.items[i]));
  skills_.Release();
  for (std::int32_t i = 0; i < edits_.count; ++i) delete static_cast<std::string*>(edits_.items[i]);
  edits_.Release();
  params_ = 0;
}

// In order, lengths first: the look-up the design asks for, without any further shortcut.
bool DesignPlanTextPass::Known(const char* name, std::size_t length) const {
  for (const std::string_view entry : registry_) {
    // The length test comes first, so memcmp never reads past either name.
    if (entry.size() == length && std::memcmp(entry.data(), name, length) == 0) return true;
  }
  return false;
}

// The block may be larger than Skill, so it is allocated raw and constructed in place. DeleteSkill
// therefore calls the destructor itself and then frees the block.
DesignPlanTextPass::Skill* DesignPlanTextPass::NewSkill() const {
  return new (::operator new(skillBytes_)) Skill();
}

void DesignPlanTextPass::AddParam(Skill& skill, const char* begin, std::size_t length) {
  auto* param = new std::string(begin, length);
  // Until Append succeeds nothing else owns the string, so a throw must delete it here.
  try {
    skill.params.Append(param);
  } catch (...) {
    delete param;
    throw;
  }
}

void DesignPlanTextPass::DeleteParams(Skill& skill) noexcept {
  for (std::int32_t i = 0; i < skill.params.count; ++i) {
    delete static_cast<std::string*>(skill.params.items[i]);
  }
  skill.params.Release();
}

void DesignPlanTextPass::DeleteSkill(Skill* skill) noexcept {
  DeleteParams(*skill);
  skill->~Skill();
  ::operator delete(skill);
}

}  // namespace aibench
