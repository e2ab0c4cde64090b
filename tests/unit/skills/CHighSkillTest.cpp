/*
 * Tests the parameter list that the skill classes share through CHighSkill, and how cloning and
 * assignment treat a skill's class. The skills are built with MakeSkill and mostly handled through
 * base pointers, so the virtual calls are exercised as well. The list holds pointers to separately
 * allocated strings, and many checks compare addresses: a string must stay where it is while its
 * neighbours are removed, its text is replaced or the array grows.
 */
#include "skills/CHighSkill.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "support/ParamName.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

struct SkillClass {
  // A call through a function pointer cannot use MakeSkill's default argument, so callers pass an
  // empty list themselves.
  std::unique_ptr<CHighSkill> (*make)(const Params&);
  const char* name;
};

const SkillClass kSkillClasses[] = {
    {&MakeSkill<CGoToPointHighSkill>, "GoToPoint"}, {&MakeSkill<CKickHighSkill>, "Kick"},
    {&MakeSkill<CStandUpHighSkill>, "StandUp"},     {&MakeSkill<CTurnHighSkill>, "Turn"},
    {&MakeSkill<CLSTestHighSkill>, "LSTest"},
};

TEST(CHighSkill, EveryClassStartsEmptyNamesItselfAndClonesItsOwnClass) {
  for (const SkillClass& skillClass : kSkillClasses) {
    SCOPED_TRACE(skillClass.name);
    const std::unique_ptr<CHighSkill> skill = skillClass.make({});
    EXPECT_EQ(skill->GetParamCount(), 0);
    // No array is allocated until the first parameter is added; growBy is the number of places
    // added at a time.
    EXPECT_EQ(skill->params.items, nullptr);
    EXPECT_EQ(skill->params.capacity, 0);
    EXPECT_EQ(skill->params.growBy, 32);
    EXPECT_EQ(skill->GetName(), skillClass.name);
    EXPECT_EQ(skill->ToString(), std::string(skillClass.name) + "()");
    const std::unique_ptr<CHighSkill> clone(skill->Clone());
    EXPECT_EQ(ClassOf(*clone), ClassOf(*skill));
  }
}

TEST(CHighSkill, CloneHasItsOwnCopiesOfTheParameters) {
  std::unique_ptr<CHighSkill> source = MakeSkill<CKickHighSkill>({"a", "b"});
  const std::unique_ptr<CHighSkill> clone(source->Clone());
  EXPECT_EQ(ClassOf(*clone), typeid(CKickHighSkill));
  EXPECT_EQ(ParamsOf(*clone), (Params{"a", "b"}));
  // Equal texts at different addresses: the strings were copied, not shared.
  EXPECT_NE(clone->GetParam(0), source->GetParam(0));

  clone->SetParam("x", 0);
  EXPECT_EQ(ParamsOf(*source), (Params{"a", "b"}));
  // With the source destroyed, reading the clone would touch freed memory if it still shared a
  // string.
  source.reset();
  EXPECT_EQ(ParamsOf(*clone), (Params{"x", "b"}));
}

// The assignment goes through base references and replaces the parameters, here two by one. The
// object keeps its dynamic class, so its clone is a Turn too.
TEST(CHighSkill, CopyAssignmentTakesTheParametersAndKeepsTheTargetClass) {
  const std::unique_ptr<CHighSkill> kick = MakeSkill<CKickHighSkill>({"10"});
  const std::unique_ptr<CHighSkill> turn = MakeSkill<CTurnHighSkill>({"1", "2"});
  *turn = *kick;
  EXPECT_EQ(turn->GetName(), "Turn");
  EXPECT_EQ(ParamsOf(*turn), (Params{"10"}));
  const std::unique_ptr<CHighSkill> clone(turn->Clone());
  EXPECT_EQ(ClassOf(*clone), typeid(CTurnHighSkill));
  EXPECT_EQ(ParamsOf(*kick), (Params{"10"}));
}

// An assignment that emptied the target before copying would lose "a" and "b" here, since target
// and source are the same list.
TEST(CHighSkill, AssigningASkillToItselfKeepsItsParameters) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({"a", "b"});
  CHighSkill& same = *skill;
  *skill = same;
  EXPECT_EQ(ParamsOf(*skill), (Params{"a", "b"}));
}

struct RemoveCase {
  std::int32_t index;
  Params left;
};

class CHighSkillRemove : public testing::TestWithParam<RemoveCase> {};

// Removal closes the gap by moving pointers, not text. For index 1 the survivors are the addresses
// of "a" and "c", and "c" must then be found at index 1 with its old address.
TEST_P(CHighSkillRemove, RemovesOneAndKeepsTheOthersInPlace) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({"a", "b", "c"});
  std::vector<const std::string*> survivors;
  for (std::int32_t i = 0; i < 3; ++i) {
    if (i != GetParam().index) survivors.push_back(skill->GetParam(i));
  }
  skill->RemoveParam(GetParam().index);
  EXPECT_EQ(ParamsOf(*skill), GetParam().left);
  for (std::int32_t i = 0; i < skill->GetParamCount(); ++i) {
    EXPECT_EQ(skill->GetParam(i), survivors[static_cast<std::size_t>(i)]) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EachPosition, CHighSkillRemove,
                         testing::Values(RemoveCase{0, {"b", "c"}}, RemoveCase{2, {"a", "b"}},
                                         RemoveCase{1, {"a", "c"}}),
                         [](const testing::TestParamInfo<RemoveCase>& info) {
                           // The removed index tells the cases apart, as GoogleTest needs a
                           // distinct name for each.
                           return "At" + NameFromText(std::to_string(info.param.index));
                         });

// A pointer obtained from GetParam before SetParam stays valid and shows the new text.
TEST(CHighSkill, SetParamWritesIntoTheStringAlreadyHeld) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({"a", "b", "c"});
  const std::string* second = skill->GetParam(1);
  skill->SetParam("x", 1);
  EXPECT_EQ(ParamsOf(*skill), (Params{"a", "x", "c"}));
  EXPECT_EQ(skill->GetParam(1), second);
  EXPECT_EQ(*second, "x");
}

TEST(CHighSkill, ClearParamsReleasesTheArrayAndTheSkillStaysUsable) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({"a", "b"});
  skill->ClearParams();
  EXPECT_EQ(skill->GetParamCount(), 0);
  EXPECT_EQ(skill->params.items, nullptr);
  EXPECT_EQ(skill->params.capacity, 0);
  // Adding after the array was released must allocate a new one.
  skill->AddParam("c");
  EXPECT_EQ(ParamsOf(*skill), (Params{"c"}));
}

TEST(CHighSkill, ParametersKeepTheirOrderAndAddressesAsTheListGrows) {
  CKickHighSkill skill;
  skill.AddParam("0");
  const std::string* first = skill.GetParam(0);
  Params expected{"0"};
  // Adds 32 more to the one already held. The 33rd parameter no longer fits the first 32 places,
  // so the array grows by another 32 to 64, while the first string keeps its address.
  for (int i = 1; i < 33; ++i) {
    skill.AddParam(std::to_string(i));
    expected.push_back(std::to_string(i));
  }
  EXPECT_EQ(skill.params.capacity, 64);
  EXPECT_EQ(ParamsOf(skill), expected);
  EXPECT_EQ(skill.GetParam(0), first);
  EXPECT_EQ(*first, "0");
}

TEST(CHighSkill, IndexesOutsideTheListTouchNothing) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({"a", "b", "c"});
  // The values cover just below the range, the count itself, one beyond it, and both extremes,
  // where arithmetic on the index before the range check could overflow.
  for (const std::int32_t index : {-1, 3, 4, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(skill->GetParam(index), nullptr);
    skill->SetParam("x", index);
    skill->RemoveParam(index);
    EXPECT_EQ(ParamsOf(*skill), (Params{"a", "b", "c"}));
  }
}

}  // namespace
}  // namespace ai
