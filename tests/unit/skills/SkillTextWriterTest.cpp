/*
 * Checks the text form of a skill: its name, then its parameters in parentheses, each in double
 * quotes, with a comma and a blank between them. One table of cases builds skills of several
 * classes and holds ToString and stream insertion to the same text. Separate tests cover the
 * stream's formatting state and how quotes and NUL bytes are escaped.
 */
#include "skills/SkillTextWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

struct WriteCase {
  const char* label;
  // A function pointer lets one table mix skill classes, each made by its own MakeSkill
  // instantiation.
  std::unique_ptr<CHighSkill> (*make)(const Params&);
  Params params;
  std::string text;
};

void PrintTo(const WriteCase& writeCase, std::ostream* out) { *out << writeCase.label; }

class SkillTextWriting : public testing::TestWithParam<WriteCase> {};

TEST_P(SkillTextWriting, ToStringAndStreamGiveTextForm) {
  const std::unique_ptr<CHighSkill> skill = GetParam().make(GetParam().params);
  EXPECT_EQ(skill->ToString(), GetParam().text);
  std::ostringstream out;
  out << *skill;
  EXPECT_EQ(out.str(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    , SkillTextWriting,
    testing::Values(
        WriteCase{"LSTest",
                  &MakeSkill<CLSTestHighSkill>,
                  {"start", "1000"},
                  R"(LSTest("start", "1000"))"},
        WriteCase{"NoParameters", &MakeSkill<CStandUpHighSkill>, {}, "StandUp()"},
        WriteCase{"EmptyParameter", &MakeSkill<CTurnHighSkill>, {""}, R"(Turn(""))"},
        WriteCase{
            "QuoteDoubled", &MakeSkill<CKickHighSkill>, {"10", "a\"b"}, R"(Kick("10", "a""b"))"},
        WriteCase{"OnlyAQuote", &MakeSkill<CGoToPointHighSkill>, {"\""}, R"(GoToPoint(""""))"},
        WriteCase{"CommaAndBracketAreText", &MakeSkill<CKickHighSkill>, {"a,b)"}, "Kick(\"a,b)\")"},
        WriteCase{"BytesGoOutAsStored",
                  &MakeSkill<CKickHighSkill>,
                  {"\xE9 \t\n"},
                  "Kick(\"\xE9 \t\n\")"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.label); });

TEST(SkillTextWriter, StreamInsertionAddsNothingAndChains) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({"1"});
  std::ostringstream out;
  // Padding to 30 would put 21 stars beside the 9 characters of Kick("1"); a width still set
  // afterwards would pad the '|' instead.
  out.width(30);
  out.fill('*');
  out << *skill << '|' << *skill;
  EXPECT_EQ(out.str(), R"(Kick("1")|Kick("1"))");
}

TEST(SkillTextWriter, EscapeQuotesDoublesQuotesUpToTheFirstNul) {
  EXPECT_EQ(EscapeQuotes(""), "");
  EXPECT_EQ(EscapeQuotes("plain"), "plain");
  EXPECT_EQ(EscapeQuotes("a\"b\"\""), "a\"\"b\"\"\"\"");
  // The explicit length 5 keeps the NUL in the string: the quote before it is doubled, the quote
  // and b after it are dropped.
  EXPECT_EQ(EscapeQuotes(std::string("a\"\0\"b", 5)), "a\"\"");
}

TEST(SkillTextWriter, AParameterWithANulIsWrittenUpToIt) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CKickHighSkill>({std::string("a\0b", 3)});
  EXPECT_EQ(skill->ToString(), R"(Kick("a"))");
}

}  // namespace
}  // namespace ai
