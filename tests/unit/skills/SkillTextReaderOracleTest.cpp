// The reader that reads the stream buffer in place against the reader it replaced (the oracle in
// tests/support): on texts that take every path of the rules, handed out whole, in chunks of one
// byte, in chunks of random small sizes and through a buffer without a get area, both give the
// same skills, parameters, failure, stream state and read position after every call.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plan/CActionPlan.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/TruncatedSkillText.h"
#include "support/OracleSkillTextReader.h"
#include "support/ReaderDifferential.h"

namespace ai {
namespace {

using testsupport::Chunking;
using Exposure = testsupport::ChunkedTextBuffer::Exposure;

std::vector<std::string> Texts() {
  const std::string longParam(5000, 'x');
  std::vector<std::string> texts = {
      "",
      " \n\r\n\t ",
      ", ;",
      R"(GoToPoint("1.5", "-2"), Kick("10"), StandUp())",
      R"(GoToPoint("1.5", "-2")Kick("10"))",
      "\r\n  GoToPoint(\"1.5\", \"-2\") ;\r\n\tKick(\"10\")\r\n",
      R"(Kick ( "1 0" ))",
      R"(Turn("a""b") Turn("""") Kick("", "b") Kick("a" , "b"))",
      "Kick(\"a\" ,\n\"b\")",
      R"~(Kick("a","b") Kick(x"1") Kick("a,b)"))~",
      R"(Kick("a" " b" , "c"))",
      R"~(Kick("a"  )")~",
      "Go To-Point(\"1\")",
      "Kick(\"1\"); Dribble(\"2\"); Turn(\"3\")",
      "kick(\"1\")",
      "{|}~\x7f\x80\xe9\xff Kick(\"1\") ~Turn(\"2\")",  // above 'z': no name starts there
      std::string("Kick(\"1\")\0Turn(\"2\")", 19),
      std::string("Ki\0ck(\"1\")", 10),
      std::string("Kick(\"a\0b\")", 11),
      "Kick(\"1\"",
      "Kick(\"1",
      "Kick(",
      "Kick",
      "Kick(\"1\",",
      "Kick(\"1\", ",
      "Kick(\"1\"\"",
      "LSTest(\"start\", \"1000\") LSTest(\"" + longParam + "\", \"" + longParam + "\")",
      "Kick(\"" + longParam + " " + longParam + "\"\"" + longParam + "\")",
      "StandUp" + std::string(300, ' ') + "()",
  };
  std::string many;
  for (int i = 0; i < 400; ++i)
    many += i % 2 == 0 ? "GoToPoint(\"1.5\", \"-2\"), " : "Kick(\"10\")\n";
  texts.push_back(many);
  return texts;
}

std::vector<Chunking> Chunkings() {
  std::vector<Chunking> chunkings = {
      {1, 4096, Exposure::Chunks}, {1, 1, Exposure::Chunks}, {1, 1, Exposure::None}};
  for (std::uint32_t seed = 1; seed <= 12; ++seed) chunkings.push_back({seed, 7, Exposure::Chunks});
  for (std::uint32_t seed = 1; seed <= 4; ++seed)
    chunkings.push_back({seed, 300, Exposure::Chunks});
  return chunkings;
}

TEST(SkillTextReaderAgainstOracle, EveryCallEndsWhereTheOracleEnds) {
  for (const std::string& text : Texts()) {
    for (const Chunking& chunking : Chunkings()) {
      SCOPED_TRACE(testing::Message()
                   << "text " << testing::PrintToString(text.substr(0, 60)) << ", seed "
                   << chunking.seed << ", chunks up to " << chunking.largestChunk);
      const testsupport::ReaderOutcome expected = testsupport::ReadWithOracle(text, chunking);
      const testsupport::ReaderOutcome callByCall = testsupport::ReadCallByCall(text, chunking);
      EXPECT_TRUE(callByCall == expected)
          << Describe(callByCall) << "\nexpected " << Describe(expected);
      const testsupport::ReaderOutcome plan = testsupport::ReadWithPlan(text, chunking);
      EXPECT_TRUE(plan == LastPositionOnly(expected))
          << Describe(plan) << "\nexpected " << Describe(LastPositionOnly(expected));
    }
  }
}

// ParsePlanText reads the host's copy in place, through its own buffer.
TEST(SkillTextReaderAgainstOracle, ParsePlanTextReadsWhatTheOracleReads) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 60)));
    std::istringstream in(text);
    const oracle::OraclePlanReading expected = oracle::ReadPlan(in, oracle::StandardRegistry());
    CActionPlan plan;
    oracle::Failure failure = oracle::Failure::None;
    try {
      plan.ParsePlanText(text);
    } catch (const UnknownHighSkill&) {
      failure = oracle::Failure::UnknownHighSkill;
    } catch (const TruncatedSkillText&) {
      failure = oracle::Failure::TruncatedSkillText;
    }
    EXPECT_EQ(failure, expected.failure);
    ASSERT_EQ(plan.GetSkillCount(), static_cast<std::int32_t>(expected.skills.size()));
    for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
      const CHighSkill& skill = *plan.GetSkill(i);
      EXPECT_EQ(skill.GetName(), expected.skills[i].skillClass);
      std::vector<std::string> params;
      for (std::int32_t p = 0; p < skill.GetParamCount(); ++p) params.push_back(*skill.GetParam(p));
      EXPECT_EQ(params, expected.skills[i].params);
      // Read skills have the parameter array the growth rule gives: 32 places from the first.
      EXPECT_EQ(skill.params.capacity, skill.GetParamCount() == 0 ? 0 : 32);
    }
  }
}

}  // namespace
}  // namespace ai
