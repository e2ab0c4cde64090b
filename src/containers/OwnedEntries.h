// Ownership at a list: the two moves every owner of a CStack makes. The list itself never creates
// or deletes what its entries point to, so each owner hands objects in and deletes them itself;
// these helpers are that hand-over and that deletion, written once.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "containers/CStack.h"

namespace ai {

// Appends `object` to the list, which then holds the only pointer to it and its owner deletes it.
// Ownership passes only once the entry is stored: should growing the array fail, the list is
// unchanged and the object is deleted here on the way out.
template <typename Entry, typename Object>
void AppendOwned(CStack<Entry*>& list, std::unique_ptr<Object> object) {
  list.Append(object.get());
  object.release();
}

// Deletes every object the entries point to, in list order (null entries are skipped, as delete
// does), then releases the array: the list ends with count and capacity 0.
template <typename Entry>
void DeleteEntriesAndReset(CStack<Entry*>& list) noexcept {
  for (std::int32_t i = 0; i < list.count; ++i) delete list.items[i];
  list.Reset();
}

}  // namespace ai
