// Vector3D, CPlayer and CFlag: their defaults, the byte layout hosts write into, copying, and
// deletion through the class pointer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "ai/ipc.h"
#include "unit/world/CountedObjects.h"
#include "unit/world/InProcessWorld.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"
#include "world/Vector3D.h"

namespace ai {
namespace {

static_assert(std::has_virtual_destructor<Vector3D>::value, "deleted through Vector3D*");
static_assert(std::has_virtual_destructor<CPlayer>::value, "deleted through CPlayer*");
static_assert(std::has_virtual_destructor<CFlag>::value, "deleted through CFlag*");

const aihost::VectorValue kZero = {0.0, 0.0, 0.0, 0};

TEST(WorldObjects, NewObjectsTakeTheirDefaults) {
  const auto vector = std::make_unique<Vector3D>();
  EXPECT_EQ(ValueOf(*vector), kZero);

  const auto player = std::make_unique<CPlayer>();
  EXPECT_EQ(player->id, 0);
  EXPECT_EQ(player->value, -1.0);
  EXPECT_EQ(ValueOf(player->vectorA), kZero);
  EXPECT_EQ(ValueOf(player->vectorB), kZero);

  const auto flag = std::make_unique<CFlag>();
  EXPECT_EQ(flag->id, 0);
  EXPECT_EQ(ValueOf(flag->vectorA), kZero);
  EXPECT_EQ(ValueOf(flag->vectorB), kZero);
}

// A host knows nothing of our class: it writes raw bytes at fixed offsets from the address it
// was given. Both directions are checked, and the header bytes must survive the writes.
TEST(WorldObjects, VectorFieldsSitAtTheOffsetsHostsWriteTo) {
  static_assert(AI_VECTOR3D_OFFSET_X == 8 && AI_VECTOR3D_OFFSET_Y == 16 &&
                    AI_VECTOR3D_OFFSET_Z == 24 && AI_VECTOR3D_OFFSET_TAG == 32,
                "the offsets of the contract");
  auto vector = std::make_unique<Vector3D>();
  auto* bytes = reinterpret_cast<unsigned char*>(vector.get());
  unsigned char header[AI_VECTOR3D_OFFSET_X];
  std::memcpy(header, bytes, sizeof header);

  const double x = 1.25;
  const double y = -2.5e300;
  const double z = 3.0e-310;  // subnormal: copied bit for bit
  const std::int32_t tag = -123456789;
  std::memcpy(bytes + 8, &x, 8);
  std::memcpy(bytes + 16, &y, 8);
  std::memcpy(bytes + 24, &z, 8);
  std::memcpy(bytes + 32, &tag, 4);
  EXPECT_EQ(ValueOf(*vector), (aihost::VectorValue{x, y, z, tag}));
  EXPECT_EQ(std::memcmp(header, bytes, sizeof header), 0);

  vector->x = 4.0;
  vector->y = 5.0;
  vector->z = 6.0;
  vector->tag = 0x7abbccdd;
  double readX = 0.0;
  double readY = 0.0;
  double readZ = 0.0;
  std::int32_t readTag = 0;
  std::memcpy(&readX, bytes + 8, 8);
  std::memcpy(&readY, bytes + 16, 8);
  std::memcpy(&readZ, bytes + 24, 8);
  std::memcpy(&readTag, bytes + 32, 4);
  EXPECT_EQ((aihost::VectorValue{readX, readY, readZ, readTag}),
            (aihost::VectorValue{4.0, 5.0, 6.0, 0x7abbccdd}));
}

// The target of a copy keeps its own header. Seen with a subclass made for the test: after
// copying a plain Vector3D into it, it must still be the subclass.
TEST(WorldObjects, CopyingAVectorCopiesTheFieldsAndKeepsTheTargetsHeader) {
  struct MarkedVector : Vector3D {};
  MarkedVector target;
  Vector3D source;
  source.x = 1.0;
  source.y = 2.0;
  source.z = 3.0;
  source.tag = 5;
  Vector3D& targetAsVector = target;
  targetAsVector = source;
  EXPECT_EQ(typeid(targetAsVector), typeid(MarkedVector));
  EXPECT_EQ(ValueOf(target), (aihost::VectorValue{1.0, 2.0, 3.0, 5}));
}

TEST(WorldObjects, DeletingThroughTheClassPointerRunsTheWholeDestructor) {
  DeletionLog log;
  CPlayer* player = new CountedPlayer(log, "player");
  CFlag* flag = new CountedFlag(log, "flag");
  delete player;
  delete flag;
  EXPECT_EQ(log, (DeletionLog{"player", "flag"}));
}

}  // namespace
}  // namespace ai
