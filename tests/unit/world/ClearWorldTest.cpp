// ClearWorld and the instance's destructor: the owner of the world deletes every player and flag
// exactly once, skips null entries, and leaves the lists without an array.
#include <gtest/gtest.h>

#include <memory>

#include "containers/CStack.h"
#include "plugin/CPlugin.h"
#include "support/FaultInjection.h"
#include "unit/world/CountedObjects.h"

namespace ai {
namespace {

template <typename Entry>
void ExpectEmptyWithoutArray(const CStack<Entry>& list) {
  EXPECT_EQ(list.items, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 0);
  EXPECT_EQ(list.growBy, 32);
}

void ExpectWorldEmptyWithoutArrays(const CPlugin& plugin) {
  ExpectEmptyWithoutArray(plugin.teamPlayers);
  ExpectEmptyWithoutArray(plugin.otherPlayers);
  ExpectEmptyWithoutArray(plugin.flags);
}

// team: t0, null, t1; other: o0; flags: f0, f1, null.
void FillWorld(CPlugin& plugin, DeletionLog& log) {
  plugin.teamPlayers.Append(new CountedPlayer(log, "t0"));
  plugin.teamPlayers.Append(nullptr);
  plugin.teamPlayers.Append(new CountedPlayer(log, "t1"));
  plugin.otherPlayers.Append(new CountedPlayer(log, "o0"));
  plugin.flags.Append(new CountedFlag(log, "f0"));
  plugin.flags.Append(new CountedFlag(log, "f1"));
  plugin.flags.Append(nullptr);
}

TEST(ClearWorld, OnEmptyListsChangesNothingAndAllocatesNothing) {
  CPlugin plugin;
  faultinjection::ScopedFailure anyAllocationFails(1, faultinjection::Mode::Persistent);
  plugin.ClearWorld();
  EXPECT_FALSE(faultinjection::Injected());
  ExpectWorldEmptyWithoutArrays(plugin);
}

TEST(ClearWorld, DeletesEveryObjectOnceInListOrderAndDropsTheArrays) {
  CPlugin plugin;
  DeletionLog log;
  FillWorld(plugin, log);
  plugin.ClearWorld();
  EXPECT_EQ(log, (DeletionLog{"t0", "t1", "o0", "f0", "f1"}));
  ExpectWorldEmptyWithoutArrays(plugin);

  plugin.ClearWorld();
  EXPECT_EQ(log.size(), 5u);
}

// A list whose entries were all removed still has its array; clearing releases it too.
TEST(ClearWorld, ReleasesTheArrayOfAListWithoutEntries) {
  CPlugin plugin;
  for (int i = 0; i < 40; ++i) plugin.flags.Append(nullptr);
  while (plugin.flags.count > 0) plugin.flags.MakeGap(0, -1);
  ASSERT_NE(plugin.flags.items, nullptr);
  plugin.ClearWorld();
  ExpectWorldEmptyWithoutArrays(plugin);
}

TEST(ClearWorld, DestroyingTheInstanceDeletesItsWorldOnce) {
  DeletionLog log;
  auto plugin = std::make_unique<CPlugin>();
  FillWorld(*plugin, log);
  plugin.reset();
  EXPECT_EQ(log, (DeletionLog{"t0", "t1", "o0", "f0", "f1"}));
}

}  // namespace
}  // namespace ai
