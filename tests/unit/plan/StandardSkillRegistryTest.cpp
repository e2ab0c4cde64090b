// The registry of lstest-once, lstest-on-status and the test-only configurations, held to its
// line in cmake/AiConfigurations.cmake.
#include <gtest/gtest.h>

#include "plan/SkillRegistry.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

TEST(StandardSkillRegistry, KnowsExactlyTheNamesItsLineDeclaresEachMakingItsOwnClass) {
  ExpectRegistryAsDeclared(&CreateSkill, "plan/StandardSkillRegistry.cpp");
}

}  // namespace
}  // namespace ai
