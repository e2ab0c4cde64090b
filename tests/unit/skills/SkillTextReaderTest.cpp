#include "skills/SkillTextReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "skills/TruncatedSkillText.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

struct ReadCase {
  const char* label;
  std::string text;
  std::string name;
  // nullopt: the parameters are not read (no skill, or a name no registry knows).
  std::optional<Params> params;
};

void PrintTo(const ReadCase& readCase, std::ostream* out) { *out << readCase.label; }

class SkillTextReading : public testing::TestWithParam<ReadCase> {};

TEST_P(SkillTextReading, GivesNameAndParameters) {
  ExactTextStream in(GetParam().text);
  EXPECT_EQ(ReadSkillName(in), GetParam().name);
  if (!GetParam().params) return;
  CKickHighSkill skill;
  skill.ReadParams(in);
  EXPECT_EQ(ParamsOf(skill), *GetParam().params);
}

INSTANTIATE_TEST_SUITE_P(
    , SkillTextReading,
    testing::Values(
        ReadCase{"TwoParameters", R"(GoToPoint("1.5", "-2"))", "GoToPoint", Params{"1.5", "-2"}},
        ReadCase{"NoParameters", "StandUp()", "StandUp", Params{}},
        ReadCase{"BlanksDroppedEverywhere", R"(   Kick ( "1 0" ))", "Kick", Params{"10"}},
        ReadCase{"DoubledQuote", R"(Turn("a""b"))", "Turn", Params{"a\"b"}},
        ReadCase{"OnlyAQuote", R"(Turn(""""))", "Turn", Params{"\""}},
        ReadCase{"EmptyParameterFirst", R"(Kick("", "b"))", "Kick", Params{"", "b"}},
        ReadCase{"BlankBeforeTheComma", R"(Kick("a" , "b"))", "Kick", Params{"a", "b"}},
        ReadCase{"LineFeedAfterTheComma", "Kick(\"a\" ,\n\"b\")", "Kick", Params{"a", "b"}},
        ReadCase{"NoBlankAfterTheComma", R"(Kick("a","b"))", "Kick", Params{"a", ""}},
        ReadCase{"StrayCharacterBeforeFirstQuote", R"(Kick(x"1"))", "Kick", Params{"1"}},
        ReadCase{"CommaAndParenthesisInsideQuotes", "Kick(\"a,b)\")", "Kick", Params{"a,b)"}},
        ReadCase{"StrayCharactersJoinTheName", R"(Go To-Point("1"))", "GoTo-Point", std::nullopt},
        ReadCase{"AllSixWhitespaces", "\t\v\fKi\r\nck \t(\"\v1\f\")", "Kick", Params{"1"}},
        ReadCase{"OnlyBlanksAndLineEnds", "  \n \r\n\t ", "", std::nullopt},
        ReadCase{"OnlyCharactersNoNameBeginsWith", ", ;", "", std::nullopt},
        ReadCase{"EmptyText", "", "", std::nullopt},
        ReadCase{"NulBeforeANameEndsTheText", std::string(" \0Kick()", 8), "", std::nullopt},
        ReadCase{"HighBytesCannotBeginAName", "\xC9\xE9\xAA Kick(\"\xE9\")", "Kick",
                 Params{"\xE9"}},
        ReadCase{"DigitsAndUnderscoreBeginAName", "_9(\"1\")", "_9", Params{"1"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

TEST(SkillTextReader, WorkedReadingOfAKickWithTwoParameters) {
  const std::string text = R"(Kick("a""b", "c"))";
  {
    ExactTextStream in(text);
    EXPECT_EQ(ReadSkillName(in), "Kick");
    EXPECT_EQ(in.get(), '"');
    char delimiter = '\0';
    EXPECT_EQ(ReadQuotedParam(in, delimiter), "a\"b");
    EXPECT_EQ(delimiter, ',');
    EXPECT_EQ(in.Rest(), R"( "c"))");
  }
  ExactTextStream in(text + "; rest");
  ASSERT_EQ(ReadSkillName(in), "Kick");
  CKickHighSkill skill;
  skill.ReadParams(in);
  EXPECT_EQ(ParamsOf(skill), (Params{"a\"b", "c"}));
  EXPECT_EQ(in.Rest(), "; rest");
}

TEST(SkillTextReader, ReadQuotedParamTakesTheFirstNonBlankAfterTheClosingQuote) {
  ExactTextStream in("ab \" \n ;x");
  char delimiter = '\0';
  EXPECT_EQ(ReadQuotedParam(in, delimiter), "ab");
  EXPECT_EQ(delimiter, ';');
  EXPECT_EQ(in.Rest(), "x");
}

TEST(SkillTextReader, ReadsSkillAfterSkillOnOneStream) {
  ExactTextStream in(R"(Kick("1"); Turn("2"))");
  std::vector<std::string> names;
  for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
    names.push_back(name);
    CKickHighSkill skill;
    skill.ReadParams(in);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Turn"}));
}

TEST(SkillTextReader, ReadParamsReplacesTheParametersHeld) {
  const std::unique_ptr<CHighSkill> skill = MakeSkill<CTurnHighSkill>({"old", "older"});
  ExactTextStream in(R"("new"))");
  skill->ReadParams(in);
  EXPECT_EQ(ParamsOf(*skill), (Params{"new"}));
}

TEST(SkillTextReader, WrittenTextReadsBackToTheSameSkill) {
  // The long ones are read in more than one block, with a doubled quote at a block's edge.
  const std::string longRun(255, 'x');
  const std::vector<Params> cases = {
      {},
      {""},
      {"75.0"},
      {"start", "1000"},
      {"a\"b", "\"\"", "\""},
      {"a,b)", "(", ",\""},
      {std::string(1000, 'p')},
      {longRun + "\"" + longRun + "\"\"" + longRun, longRun + "\""},
  };
  for (const Params& params : cases) {
    const std::unique_ptr<CHighSkill> written = MakeSkill<CGoToPointHighSkill>(params);
    SCOPED_TRACE(written->ToString());
    ExactTextStream in(written->ToString());
    EXPECT_EQ(ReadSkillName(in), "GoToPoint");
    CKickHighSkill read;
    read.ReadParams(in);
    EXPECT_EQ(ParamsOf(read), params);
    EXPECT_EQ(in.Rest(), "");
  }
}

TEST(SkillTextReader, WhitespaceInAParameterDoesNotSurviveTheRoundTrip) {
  const std::unique_ptr<CHighSkill> written = MakeSkill<CKickHighSkill>({"a b", "\tc\n"});
  ExactTextStream in(written->ToString());
  ASSERT_EQ(ReadSkillName(in), "Kick");
  CKickHighSkill read;
  read.ReadParams(in);
  EXPECT_EQ(ParamsOf(read), (Params{"ab", "c"}));
}

// A text cut anywhere after a name has begun: the reading stops at the end of the text (the
// stream is exactly as long as the text, so the sanitizer sees any read past it) and refuses the
// incomplete skill.
TEST(SkillTextReader, TextEndingInsideASkillIsRefusedAtItsEnd) {
  const std::vector<std::string> cuts = {
      "K",               // inside a name
      "Kick",            //
      "Kick  \n",        //
      "Go-To",           //
      "Kick(",           // before the first quote or ")"
      "Kick( x ",        //
      "Kick(\"",         // inside a quoted parameter
      "Kick(\"1",        //
      "Kick(\"1\"\"",    // after a doubled quote
      "Kick(\"1\"",      // right after a closing quote
      "Kick(\"1\"  ",    //
      "Kick(\"1\",",     // the two raw reads after a separator
      "Kick(\"1\", ",    //
      "Kick(\"1\", \"",  // inside the next parameter
  };
  for (const std::string& text : cuts) {
    SCOPED_TRACE(text);
    ExactTextStream in(text);
    EXPECT_THROW(
        {
          if (!ReadSkillName(in).empty()) {
            CKickHighSkill skill;
            skill.ReadParams(in);
          }
        },
        TruncatedSkillText);
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(in.Rest(), "");
  }
}

// A stream without a buffer is a text with nothing in it: no name, no parameters, the stream at
// its end; the reader must not read through the missing buffer.
TEST(SkillTextReader, AStreamWithoutABufferIsAnEmptyText) {
  std::istream noName(nullptr);
  EXPECT_EQ(ReadSkillName(noName), "");
  EXPECT_TRUE(noName.eof());
  std::istream noParams(nullptr);
  CKickHighSkill skill;
  EXPECT_THROW(skill.ReadParams(noParams), TruncatedSkillText);
  EXPECT_TRUE(noParams.eof());
}

TEST(SkillTextReader, TruncationHasAClearMessage) {
  ExactTextStream in("Kick(\"1");
  ASSERT_EQ(ReadSkillName(in), "Kick");
  CKickHighSkill skill;
  try {
    skill.ReadParams(in);
    FAIL() << "no exception";
  } catch (const TruncatedSkillText& error) {
    EXPECT_STREQ(error.what(), "Plan text ends in the middle of a skill.");
  }
}

// A host may install a global locale in which other characters count as blanks or letters;
// the reader must see the same text either way.
class LetterXIsABlank : public std::ctype<char> {
 public:
  LetterXIsABlank() : std::ctype<char>(Table()) {}

 private:
  static const mask* Table() {
    static mask table[table_size];
    std::copy(classic_table(), classic_table() + table_size, table);
    table[static_cast<unsigned char>('x')] = space;
    table[0xE9] = alpha;
    table[0xA0] = space;
    return table;
  }
};

TEST(SkillTextReader, TheGlobalLocaleChangesNothing) {
  const ScopedGlobalLocale global(std::locale(std::locale::classic(), new LetterXIsABlank));
  ExactTextStream in("\xE9x(\"a\xA0x\")");
  EXPECT_EQ(ReadSkillName(in), "x");
  CKickHighSkill skill;
  skill.ReadParams(in);
  EXPECT_EQ(ParamsOf(skill), (Params{"a\xA0x"}));
}

}  // namespace
}  // namespace ai
