// The protocol floor's reading of a plan text (the text reader's floor too): the one pass of
// PlanTextScan.h, one object per skill (a block of the size of a skill object) and one string
// per parameter with its text, kept until DeleteAll. No list arrays of the design, no look-up:
// DesignPlanTextPass adds those.
//
// The objects are kept in two arrays made at the size each read needs (the largest expected
// counts are given up front), as a list's array is. Releasing them in DeleteAll also makes the C
// allocator settle the small blocks freed just before, as the release of a plan's arrays does;
// otherwise that work would fall on whatever is timed next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace aibench {

class PlanTextPass {
 public:
  PlanTextPass(std::size_t skillBytes, std::int64_t maxSkills, std::int64_t maxParams)
      : skillBytes_(skillBytes), maxSkills_(maxSkills), maxParams_(maxParams) {}
  PlanTextPass(const PlanTextPass&) = delete;
  PlanTextPass& operator=(const PlanTextPass&) = delete;
  ~PlanTextPass() { DeleteAll(); }

  void Read(const char* text, std::size_t bytes);
  void DeleteAll() noexcept;

  std::int64_t skills() const { return static_cast<std::int64_t>(skills_.size()); }
  std::int64_t params() const { return static_cast<std::int64_t>(params_.size()); }

 private:
  std::size_t skillBytes_;
  std::int64_t maxSkills_;
  std::int64_t maxParams_;
  std::vector<void*> skills_;
  std::vector<std::string*> params_;
};

}  // namespace aibench
