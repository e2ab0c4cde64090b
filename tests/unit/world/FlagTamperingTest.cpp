// A host that tampers with the flag query's pointer arrays after answering (forbidden, but a bug
// away): it replaces, nulls or duplicates the vector pointers it was handed. The plug-in reads and
// deletes the vectors through its own copy of the pointers, so the world is exactly what the host
// wrote before it tampered, and nothing foreign is deleted or deleted twice (AddressSanitizer and
// valgrind see every delete of these runs).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "unit/world/InProcessWorld.h"

namespace ai {
namespace {

using aihost::FlagAnswer;
using aihost::VectorValue;

// Memory of the host's own, shaped like a vector, that a tampering host may point the plug-in to.
alignas(8) unsigned char foreignVector[AI_VECTOR3D_SIZE] = {};

using PointerArray = void**;

struct Tampering {
  const char* name;
  void (*tamper)(PointerArray vectorsA, PointerArray vectorsB);
};

void PrintTo(const Tampering& t, std::ostream* out) { *out << t.name; }

const Tampering kTamperings[] = {
    {"ReplacedWithForeignMemory",
     [](PointerArray a, PointerArray b) {
       a[0] = foreignVector;
       b[1] = foreignVector;
     }},
    {"Nulled",
     [](PointerArray a, PointerArray b) {
       a[1] = nullptr;
       b[0] = nullptr;
     }},
    {"DuplicatedWithinAnArray", [](PointerArray a, PointerArray) { a[1] = a[0]; }},
    {"DuplicatedAcrossTheArrays", [](PointerArray a, PointerArray b) { b[0] = a[0]; }},
    {"Swapped",
     [](PointerArray a, PointerArray b) {
       void* first = a[0];
       a[0] = b[1];
       b[1] = first;
     }},
    {"Garbage",
     [](PointerArray a, PointerArray b) {
       a[0] = reinterpret_cast<void*>(std::uintptr_t{0x10});
       b[1] = reinterpret_cast<void*>(~std::uintptr_t{0} - 7);
     }},
};

class FlagTampering : public InProcessWorld, public testing::WithParamInterface<Tampering> {};

TEST_P(FlagTampering, KeepsHostsWorldDeletesOwnVectors) {
  const VectorValue a0 = {1.0, 2.0, 3.0, 4};
  const VectorValue b0 = {5.0, 6.0, 7.0, 8};
  const VectorValue a1 = {-1.0, -2.0, -3.0, -4};
  const VectorValue b1 = {-5.0, -6.0, -7.0, -8};
  host.script.flags = std::vector<FlagAnswer>{{71, a0, b0}, {72, a1, b1}};
  int secondFlagCalls = 0;
  host.observer = [&](const aihost::CallRecord& call) {
    if (call.message != IPC_MSG_GET_FLAGS || call.OutputSlotIsNull(2)) return;
    ++secondFlagCalls;
    GetParam().tamper(static_cast<PointerArray>(const_cast<void*>(call.outputSlots[2])),
                      static_cast<PointerArray>(const_cast<void*>(call.outputSlots[3])));
  };

  for (int refresh = 1; refresh <= 2; ++refresh) {
    Refresh();
    ASSERT_EQ(IdsOf(plugin->flags), (std::vector<std::int32_t>{71, 72})) << "refresh " << refresh;
    EXPECT_EQ(ValueOf(plugin->flags.items[0]->vectorA), a0);
    EXPECT_EQ(ValueOf(plugin->flags.items[0]->vectorB), b0);
    EXPECT_EQ(ValueOf(plugin->flags.items[1]->vectorA), a1);
    EXPECT_EQ(ValueOf(plugin->flags.items[1]->vectorB), b1);
  }
  EXPECT_EQ(secondFlagCalls, 2);
  for (unsigned char byte : foreignVector) ASSERT_EQ(byte, 0) << "the plug-in wrote host memory";
}

INSTANTIATE_TEST_SUITE_P(, FlagTampering, testing::ValuesIn(kTamperings),
                         [](const testing::TestParamInfo<Tampering>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace ai
