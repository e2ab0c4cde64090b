// The host plan's text form: written like the plug-in writes skills, read back with flexible
// separators between skills and the exact form inside them.
#include <gtest/gtest.h>

#include "host/plan/HostPlan.h"
#include "host/plan/HostSkillTextReader.h"

namespace {

using aihost::HostPlan;
using aihost::HostSkill;
using aihost::ReadPlanText;
using aihost::SkillTextError;
using aihost::WritePlanText;

TEST(HostPlan, WritesSkillsWithDoubledQuotesJoinedByCommaBlank) {
  // Turn's one parameter is a single quote, written as four: the opening one, the doubled one and
  // the closing one. The comma and parenthesis inside Kick's last parameter need no escape.
  const HostPlan plan = {{"GoToPoint", {"1.5", "-2"}},
                         {"StandUp", {}},
                         {"Kick", {"a\"b", "", "x, y)"}},
                         {"Turn", {"\""}}};
  EXPECT_EQ(WritePlanText(plan),
            R"~(GoToPoint("1.5", "-2"), StandUp(), Kick("a""b", "", "x, y)"), Turn(""""))~");
  // Reading back must keep StandUp's empty parameter list distinct from Kick's empty second
  // parameter.
  EXPECT_EQ(ReadPlanText(WritePlanText(plan)), plan);
  EXPECT_EQ(WritePlanText({}), "");
}

TEST(HostPlan, ReadsAnySpacingAndOneCommaBetweenSkills) {
  const HostPlan expected = {{"GoToPoint", {"1.5", "-2"}}, {"Kick", {"10"}}};
  for (const char* text :
       {R"~(GoToPoint("1.5", "-2"), Kick("10"))~", R"~(GoToPoint("1.5", "-2")Kick("10"))~",
        "  GoToPoint(\"1.5\", \"-2\")\n\tKick(\"10\")\n",
        "GoToPoint(\"1.5\", \"-2\")\r\n,\r\nKick(\"10\")"}) {
    EXPECT_EQ(ReadPlanText(text), expected) << text;
  }
  EXPECT_TRUE(ReadPlanText(" \n\t").empty());
}

// Offsets count bytes from 0. A trailing comma is reported at the end of the text (10), a second
// comma at itself (11), but an unclosed parameter at its opening quote (5), not at the end (7).
TEST(HostPlan, ReportsWhereAPlanTextBreaksTheForm) {
  const struct {
    const char* text;
    std::size_t offset;
  } cases[] = {
      {R"~(Kick("1"),)~", 10},
      {R"~(Kick("1"), , Turn())~", 11},
      {R"~(Kick("1" "2"))~", 8},
      {R"~(Kick("1"; "2"))~", 8},  // only ", " separates parameters
      {R"~(Kick("1","2"))~", 8},
      {R"~(Kick("1)~", 5},
      {"Kick", 4},
      {R"~(Go-To("1"))~", 2},
      {R"~(Kick ("1"))~", 4},
      {R"~(Kick( "1"))~", 5},
  };
  for (const auto& bad : cases) {
    try {
      ReadPlanText(bad.text);
      // Reached only if the reader did not throw; the failure is recorded and the loop goes on to
      // the remaining texts.
      ADD_FAILURE() << "accepted: " << bad.text;
    } catch (const SkillTextError& error) {
      EXPECT_EQ(error.offset(), bad.offset) << bad.text << ": " << error.what();
    }
  }
}

}  // namespace
