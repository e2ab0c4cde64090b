// AppendOwned: the object belongs to the list once appended, and to nobody but the helper until
// then, so a failed append deletes it instead of leaking it. (DeleteEntriesAndReset is seen at
// work through the world's owner, in ClearWorldTest.)
#include "containers/OwnedEntries.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "support/FaultInjection.h"

namespace ai {
namespace {

struct Noted {
  explicit Noted(int& deletions) : deletions_(deletions) {}
  ~Noted() { ++deletions_; }
  int& deletions_;
};

TEST(OwnedEntries, AppendOwnedHandsOverOrDeletesOnFailure) {
  int deletions = 0;
  CStack<Noted*> list;
  AppendOwned(list, std::make_unique<Noted>(deletions));
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(deletions, 0);

  for (int i = 1; i < 32; ++i) list.Append(nullptr);  // the array is full: the next one grows it
  auto second = std::make_unique<Noted>(deletions);
  {
    faultinjection::ScopedFailure failure(1, faultinjection::Mode::Persistent);
    EXPECT_THROW(AppendOwned(list, std::move(second)), std::bad_alloc);
  }
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(list.count, 32);
  DeleteEntriesAndReset(list);
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(list.items, nullptr);
}

}  // namespace
}  // namespace ai
