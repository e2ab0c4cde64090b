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

#include "host/plan/HostSkill.h"

namespace aihost {

class HostSkillSequence {
 public:
  // A new array of places, not yet holding the skills; empty when the old one is big enough.
  struct Room {
    std::unique_ptr<HostSkill*[]> places;
    std::size_t capacity = 0;
  };

  HostSkillSequence() = default;
  HostSkillSequence(const HostSkillSequence&) = delete;
  HostSkillSequence& operator=(const HostSkillSequence&) = delete;
  ~HostSkillSequence() { Clear(); }

  std::size_t size() const { return size_; }
  const HostSkill& operator[](std::size_t index) const { return *places_[first_ + index]; }

  // Appends while the sequence is being built (it grows as needed; may throw bad_alloc, and then
  // the sequence is as it was and `skill` is released).
  void Append(std::unique_ptr<HostSkill> skill);

  // Room for `largest` skills with free places to spare on both sides, so that a run of edits
  // up to that size recentres the skills rarely: the sequence is not changed.
  Room MakeRoomFor(std::size_t largest) const;
  void TakeRoom(Room&& room) noexcept;

  // The changes, within the room taken.
  void Insert(std::size_t index, std::unique_ptr<HostSkill> skill) noexcept;
  std::unique_ptr<HostSkill> Replace(std::size_t index, std::unique_ptr<HostSkill> skill) noexcept;
  void Erase(std::size_t index) noexcept;
  void Clear() noexcept;

  void Swap(HostSkillSequence& other) noexcept;

 private:
  std::size_t FreeAtBack() const { return capacity_ - first_ - size_; }
  // Moves the skills so that the free places are split evenly between the ends.
  void Recentre() noexcept;
  HostSkill*& At(std::size_t index) { return places_[first_ + index]; }

  std::unique_ptr<HostSkill*[]> places_;
  std::size_t capacity_ = 0;
  std::size_t first_ = 0;  // the place of skill 0
  std::size_t size_ = 0;
};

}  // namespace aihost
