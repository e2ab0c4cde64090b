#include "host/plan/PackedSkillSequence.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace aihost {
namespace {

constexpr std::size_t kSmallestCapacity = 16;

// Room for three times the largest size: a third free at each end once centred, so that a run
// of front or back edits goes a long way before the skills need recentring, and the next growth
// comes only once the plan is half again as large.
std::size_t CapacityFor(std::size_t largest) {
  if (largest > std::numeric_limits<std::size_t>::max() / (3 * sizeof(PackedSkill*)))
    throw std::bad_alloc();
  return std::max(kSmallestCapacity, 3 * largest);
}

void MovePlaces(PackedSkill** to, PackedSkill* const* from, std::size_t count) noexcept {
  if (count > 0) std::memmove(to, from, count * sizeof(PackedSkill*));
}

}  // namespace

// Doubling while a plan is read keeps appends amortized constant.
void PackedSkillSequence::Grow() {
  Room room;
  room.capacity = std::max(kSmallestCapacity, 2 * capacity_);
  room.places.reset(new PackedSkill*[room.capacity]);
  MovePlaces(room.places.get(), places_.get() + first_, size_);
  places_ = std::move(room.places);
  capacity_ = room.capacity;
  first_ = 0;
}

PackedSkillSequence::Room PackedSkillSequence::MakeRoomFor(std::size_t largest) const {
  Room room;
  if (2 * largest <= capacity_) return room;
  room.capacity = CapacityFor(largest);
  room.places.reset(new PackedSkill*[room.capacity]);
  return room;
}

void PackedSkillSequence::TakeRoom(Room&& room) noexcept {
  if (!room.places) return;
  const std::size_t first = (room.capacity - size_) / 2;
  MovePlaces(room.places.get() + first, places_.get() + first_, size_);
  places_ = std::move(room.places);
  capacity_ = room.capacity;
  first_ = first;
}

void PackedSkillSequence::Recentre() noexcept {
  const std::size_t first = (capacity_ - size_) / 2;
  MovePlaces(places_.get() + first, places_.get() + first_, size_);
  first_ = first;
}

// The room taken holds at least twice the size, so whichever end the shorter side needs has a
// free place once the skills are recentred.
void PackedSkillSequence::Insert(std::size_t index, PackedSkillPointer skill) noexcept {
  const bool towardsFront = index < size_ - index;
  if ((towardsFront && first_ == 0) || (!towardsFront && FreeAtBack() == 0)) Recentre();
  if (towardsFront) {
    MovePlaces(places_.get() + first_ - 1, places_.get() + first_, index);
    --first_;
  } else {
    MovePlaces(places_.get() + first_ + index + 1, places_.get() + first_ + index, size_ - index);
  }
  ++size_;
  At(index) = skill.release();
}

PackedSkillPointer PackedSkillSequence::Replace(std::size_t index,
                                                PackedSkillPointer skill) noexcept {
  PackedSkillPointer old(At(index));
  At(index) = skill.release();
  return old;
}

void PackedSkillSequence::Erase(std::size_t index) noexcept {
  PackedSkillRelease()(At(index));
  if (index < size_ - 1 - index) {
    MovePlaces(places_.get() + first_ + 1, places_.get() + first_, index);
    ++first_;
  } else {
    MovePlaces(places_.get() + first_ + index, places_.get() + first_ + index + 1,
               size_ - 1 - index);
  }
  --size_;
}

void PackedSkillSequence::Clear() noexcept {
  for (std::size_t i = 0; i < size_; ++i) PackedSkillRelease()(At(i));
  size_ = 0;
  first_ = capacity_ / 2;
}

void PackedSkillSequence::Swap(PackedSkillSequence& other) noexcept {
  std::swap(places_, other.places_);
  std::swap(capacity_, other.capacity_);
  std::swap(first_, other.first_);
  std::swap(size_, other.size_);
}

}  // namespace aihost
