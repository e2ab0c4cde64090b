// The lenient readings that docs/protocol.md shows (its ```plugin-reading block), checked against
// the plug-in's own plan-text reader with the registry of lstest-once: each text must give the
// skills shown, written in the canonical form, or the error shown.
#include <gtest/gtest.h>

#include <string>

#include "plan/CActionPlan.h"
#include "skills/CHighSkill.h"
#include "support/DocumentBlocks.h"

namespace ai {
namespace {

std::string Reading(const std::string& text) {
  CActionPlan plan;
  try {
    plan.ParsePlanText(text);
  } catch (const std::exception& error) {
    return std::string("error: ") + error.what();
  }
  std::string skills;
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i)
    skills += (i > 0 ? ", " : "") + plan.GetSkill(i)->ToString();
  return skills;
}

TEST(ProtocolDocument, LenientReadingsAreThePluginsOwn) {
  const auto blocks = documentblocks::Read(AI_PROTOCOL_DOCUMENT, "plugin-reading");
  ASSERT_EQ(blocks.size(), 1u) << "no plugin-reading block in " << AI_PROTOCOL_DOCUMENT;
  ASSERT_GE(blocks[0].size(), 5u);
  for (const std::string& line : blocks[0]) {
    const auto arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << line;
    const std::string text = documentblocks::Trimmed(line.substr(0, arrow));
    EXPECT_EQ(Reading(text), documentblocks::Trimmed(line.substr(arrow + 4))) << text;
  }
}

}  // namespace
}  // namespace ai
