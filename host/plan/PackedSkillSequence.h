// The skills of a plan behind the C interface: one object per skill, owned through a pointer in
// an array with free places at both ends. An insert or a delete moves the pointers on the
// shorter side of its index only: a front edit moves none (as long as the front has room), a
// middle one at most half of them, never more than a vector of pointers would move. A skill
// never moves, so a pointer into one stays valid until that skill is replaced or deleted.
//
// Growing is split from changing, for the plan's all-or-nothing rule: MakeRoomFor allocates (and
// may throw) without touching the sequence; once TakeRoom has the result, inserts up to that
// size, deletes, replacements and clearing never allocate and never throw.
#pragma once

#include <cstddef>
#include <memory>

#include "host/plan/PackedSkill.h"

namespace aihost {

class PackedSkillSequence {
 public:
  // A new array of places, not yet holding the skills; empty when the old one is big enough.
  struct Room {
    std::unique_ptr<PackedSkill*[]> places;
    std::size_t capacity = 0;
  };

  PackedSkillSequence() = default;
  PackedSkillSequence(const PackedSkillSequence&) = delete;
  PackedSkillSequence& operator=(const PackedSkillSequence&) = delete;
  ~PackedSkillSequence() { Clear(); }

  std::size_t size() const { return size_; }
  const PackedSkill& operator[](std::size_t index) const { return *places_[first_ + index]; }

  // Appends while the sequence is being built (it grows as needed; may throw bad_alloc, and then
  // the sequence is as it was and `skill` is released).
  void Append(PackedSkillPointer skill) {
    if (FreeAtBack() == 0) Grow();
    places_[first_ + size_++] = skill.release();
  }

  // Room for `largest` skills with free places to spare on both sides, so that a run of edits
  // up to that size recentres the skills rarely: the sequence is not changed.
  Room MakeRoomFor(std::size_t largest) const;
  void TakeRoom(Room&& room) noexcept;

  // The changes, within the room taken.
  void Insert(std::size_t index, PackedSkillPointer skill) noexcept;
  PackedSkillPointer Replace(std::size_t index, PackedSkillPointer skill) noexcept;
  void Erase(std::size_t index) noexcept;
  void Clear() noexcept;

  void Swap(PackedSkillSequence& other) noexcept;

 private:
  std::size_t FreeAtBack() const { return capacity_ - first_ - size_; }
  // Doubles the places, for Append.
  void Grow();
  // Moves the skills so that the free places are split evenly between the ends.
  void Recentre() noexcept;
  PackedSkill*& At(std::size_t index) { return places_[first_ + index]; }

  std::unique_ptr<PackedSkill*[]> places_;
  std::size_t capacity_ = 0;
  std::size_t first_ = 0;  // the place of skill 0
  std::size_t size_ = 0;
};

}  // namespace aihost
