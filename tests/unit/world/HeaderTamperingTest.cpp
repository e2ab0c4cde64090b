// A host that writes over the 8 header bytes of a vector it was lent (forbidden by ai/ipc.h, but a
// stray memset away): a player query's vector, which the refresh reuses for the next player, or a
// flag query's, which it deletes. The plug-in never reads or ends a lent vector through its
// header, so the refresh neither crashes nor, under UndefinedBehaviorSanitizer, reports a use of
// an object of the wrong type, and the world holds the values the host wrote. Before the host
// writes, a lent vector's header is that of a Vector3D of the plug-in: a correct host sees the
// bytes it always saw.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "unit/world/InProcessWorld.h"

namespace ai {
namespace {

using aihost::CallRecord;
using aihost::FlagAnswer;
using aihost::PlayerAnswer;
using aihost::VectorValue;

struct HeaderWrite {
  const char* name;
  int message;
  std::size_t slot;      // a vector (IPC_MSG_GET_PLAYER) or an array of vector pointers (flags)
  unsigned char header;  // the byte the host writes 8 times over the header
};

void PrintTo(const HeaderWrite& t, std::ostream* out) { *out << t.name; }

const HeaderWrite kHeaderWrites[] = {
    {"PlayerVectorAZeroed", IPC_MSG_GET_PLAYER, AI_GET_PLAYER_OUT_VECTOR_A, 0x00},
    {"PlayerVectorBJunk", IPC_MSG_GET_PLAYER, AI_GET_PLAYER_OUT_VECTOR_B, 0xA5},
    {"FlagVectorAJunk", IPC_MSG_GET_FLAGS, AI_GET_FLAGS_OUT_VECTORS_A, 0xA5},
    {"FlagVectorBZeroed", IPC_MSG_GET_FLAGS, AI_GET_FLAGS_OUT_VECTORS_B, 0x00},
};

// The lent vectors of `call` that the tampering aims at: the player query's vector, or the
// vector of every flag entry in the second flag call.
std::vector<void*> Targets(const CallRecord& call, const HeaderWrite& t) {
  if (call.message != t.message || call.OutputSlotIsNull(t.slot)) return {};
  void* slot = const_cast<void*>(call.outputSlots[t.slot]);
  if (t.message == IPC_MSG_GET_PLAYER) return {slot};
  auto* const* vectors = static_cast<void* const*>(slot);
  return {vectors, vectors + call.countsAfterAnswer.at(0)};
}

class HeaderTampering : public InProcessWorld, public testing::WithParamInterface<HeaderWrite> {};

TEST_P(HeaderTampering, KeepsHostsWorldCallsNothingThroughIt) {
  const VectorValue a7 = {1.0, 2.0, 3.0, 4};
  const VectorValue b7 = {5.0, 6.0, 7.0, 8};
  const VectorValue a4 = {-1.0, -2.0, -3.0, -4};
  const VectorValue b4 = {-5.0, -6.0, -7.0, -8};
  const VectorValue flagA = {11.0, 12.0, 13.0, 14};
  const VectorValue flagB = {21.0, 22.0, 23.0, 24};
  host.script.teamIds = std::vector<std::int32_t>{7};
  host.script.otherIds = std::vector<std::int32_t>{4};
  host.script.teamPlayers = {{7, PlayerAnswer{0.5, a7, b7}}};
  host.script.otherPlayers = {{4, PlayerAnswer{-0.5, a4, b4}}};
  host.script.flags = std::vector<FlagAnswer>{{31, flagA, flagB}, {32, flagB, flagA}};

  // The header is the pointer to the table of virtual operations; where pointers have 4 bytes,
  // the 4 after it are padding, which nothing sets.
  const Vector3D plugInsOwn;
  unsigned char genuineHeader[sizeof(void*)];
  std::memcpy(genuineHeader, static_cast<const void*>(&plugInsOwn), sizeof genuineHeader);
  int tampered = 0;
  int genuineBeforeTheHost = 0;
  host.observer = [&](const CallRecord& call) {
    for (void* target : Targets(call, GetParam())) {
      genuineBeforeTheHost += std::memcmp(target, genuineHeader, sizeof genuineHeader) == 0;
      std::memset(target, GetParam().header, AI_VECTOR3D_OFFSET_X);
      ++tampered;
    }
  };

  for (int refresh = 1; refresh <= 2; ++refresh) {
    SCOPED_TRACE("refresh " + std::to_string(refresh));
    Refresh();
    ASSERT_EQ(IdsOf(plugin->teamPlayers), (std::vector<std::int32_t>{7}));
    ASSERT_EQ(IdsOf(plugin->otherPlayers), (std::vector<std::int32_t>{4}));
    ASSERT_EQ(IdsOf(plugin->flags), (std::vector<std::int32_t>{31, 32}));
    EXPECT_EQ(ValueOf(plugin->teamPlayers.items[0]->vectorA), a7);
    EXPECT_EQ(ValueOf(plugin->teamPlayers.items[0]->vectorB), b7);
    EXPECT_EQ(ValueOf(plugin->otherPlayers.items[0]->vectorA), a4);
    EXPECT_EQ(ValueOf(plugin->otherPlayers.items[0]->vectorB), b4);
    EXPECT_EQ(ValueOf(plugin->flags.items[0]->vectorA), flagA);
    EXPECT_EQ(ValueOf(plugin->flags.items[0]->vectorB), flagB);
    EXPECT_EQ(ValueOf(plugin->flags.items[1]->vectorA), flagB);
    EXPECT_EQ(ValueOf(plugin->flags.items[1]->vectorB), flagA);
  }
  // Two players or two flags per refresh. The player query's vector is made once per refresh,
  // so its second player sees the header the host left; every flag vector is new.
  EXPECT_EQ(tampered, 4);
  EXPECT_EQ(genuineBeforeTheHost, GetParam().message == IPC_MSG_GET_FLAGS ? 4 : 2);
}

INSTANTIATE_TEST_SUITE_P(, HeaderTampering, testing::ValuesIn(kHeaderWrites),
                         [](const testing::TestParamInfo<HeaderWrite>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace ai
