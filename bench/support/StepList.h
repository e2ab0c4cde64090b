// The floor's stand-in for a list of the design: an array of pointer places that grows by the
// step rule, 32 places at a time, through realloc, as a plug-in list does when entries are only
// appended (its capacities 32, 64, 96, ...). Nothing else: no gaps, no shrinking.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace aibench {

struct StepList {
  static constexpr std::int32_t kStep = 32;

  void** items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;

  void Append(void* entry) {
    if (count == capacity) Grow();
    items[count++] = entry;
  }

  // Releases the array only; the entries are the owner's.
  void Release() noexcept {
    std::free(items);
    items = nullptr;
    count = 0;
    capacity = 0;
  }

 private:
  void Grow() {
    void* grown = std::realloc(items, sizeof(void*) * static_cast<std::size_t>(capacity + kStep));
    if (grown == nullptr) throw std::bad_alloc();
    items = static_cast<void**>(grown);
    capacity += kStep;
  }
};

}  // namespace aibench
