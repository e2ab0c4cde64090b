// The host's plan through its C interface (ai/host_plan.h): the canonical text it writes, what it
// reports when a change fails (and that the plan then stays exactly as it was), and its answers
// outside the plan. The grammar of the texts themselves is tested with the applier
// (EditTextTest, HostPlanTest), which this interface sits on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "ai/host_plan.h"
#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"

namespace {

class Plan : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(plan, nullptr); }
  void TearDown() override { ai_host_plan_destroy(plan); }
  std::string Text() const { return ai_host_plan_text(plan); }

  AI_HostPlan* plan = ai_host_plan_create();
  AI_HostError error{};
};

TEST_F(Plan, StartsEmptyAndAnswersOutsideThePlanWithNullAndMinusOne) {
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(ai_host_plan_size(plan), 0);
  ASSERT_EQ(ai_host_plan_set_text(plan, R"~(Kick("1", "2"))~", nullptr), 0);
  EXPECT_STREQ(ai_host_plan_skill_name(plan, 0), "Kick");
  EXPECT_EQ(ai_host_plan_param_count(plan, 0), 2);
  EXPECT_STREQ(ai_host_plan_param(plan, 0, 1), "2");
  for (const int index : {-1, 1}) {
    EXPECT_EQ(ai_host_plan_skill_name(plan, index), nullptr) << index;
    EXPECT_EQ(ai_host_plan_param_count(plan, index), -1) << index;
    EXPECT_EQ(ai_host_plan_param(plan, index, 0), nullptr) << index;
  }
  EXPECT_EQ(ai_host_plan_param(plan, 0, -1), nullptr);
  EXPECT_EQ(ai_host_plan_param(plan, 0, 2), nullptr);
}

TEST_F(Plan, WritesTheCanonicalTextWhateverTheSpacingItWasSetWith) {
  ASSERT_EQ(ai_host_plan_set_text(plan, "\n  GoToPoint(\"1.5\", \"-2\")\r\n,\tKick(\"a\"\"b\") \n",
                                  &error),
            0)
      << error.message;
  EXPECT_EQ(Text(), R"~(GoToPoint("1.5", "-2"), Kick("a""b"))~");
  EXPECT_STREQ(ai_host_plan_param(plan, 1, 0), "a\"b");  // stored with one quote, not doubled
  EXPECT_EQ(error.offset, -1);                           // a success clears the report
  EXPECT_STREQ(error.message, "");
  ASSERT_EQ(ai_host_plan_set_text(plan, "", &error), 0);
  EXPECT_EQ(ai_host_plan_size(plan), 0);
}

// A text that comes in canonical is kept as it came; any other spacing is written anew. Each of
// these differs from the canonical text in one place only.
TEST_F(Plan, KeepsOnlyACanonicalTextAsItCame) {
  const std::string canonical = R"~(A("1"), B(), C("x""y", "z"))~";
  for (const char* spaced :
       {R"~( A("1"), B(), C("x""y", "z"))~", R"~(A("1"), B(), C("x""y", "z") )~",
        R"~(A("1"),B(), C("x""y", "z"))~", R"~(A("1") , B(), C("x""y", "z"))~",
        R"~(A("1"),  B(), C("x""y", "z"))~", R"~(A("1") B(), C("x""y", "z"))~",
        "A(\"1\"),\nB(), C(\"x\"\"y\", \"z\")", "A(\"1\"), B(), C(\"x\"\"y\", \"z\")\n"}) {
    ASSERT_EQ(ai_host_plan_set_text(plan, spaced, &error), 0) << spaced << ": " << error.message;
    EXPECT_EQ(Text(), canonical) << spaced;
  }
  ASSERT_EQ(ai_host_plan_set_text(plan, canonical.c_str(), nullptr), 0);
  EXPECT_EQ(Text(), canonical);
}

TEST_F(Plan, AppliesEachCommandToThePlanTheEarlierOnesLeft) {
  ASSERT_EQ(ai_host_plan_set_text(plan, R"~(A("a"), B("b"), C("c"))~", nullptr), 0);
  ASSERT_EQ(ai_host_plan_apply_edits(
                plan, R"~(delete 0, insert 1 S("x, y"), set 0 T(), insert -1 E())~", &error),
            0)
      << error.message;
  EXPECT_EQ(Text(), R"~(T(), S("x, y"), C("c"), E())~");
  ASSERT_EQ(ai_host_plan_apply_edits(plan, "", &error), 0);  // the empty edit text
  EXPECT_EQ(Text(), R"~(T(), S("x, y"), C("c"), E())~");
}

// Every refusal names the byte it found the problem at and leaves the plan, and the pointers it
// handed out, as they were.
TEST_F(Plan, RefusesAWholeEditTextAtItsFirstFaultAndKeepsThePlan) {
  ASSERT_EQ(ai_host_plan_set_text(plan, R"~(A("a"), B("b"))~", nullptr), 0);
  const char* const textBefore = ai_host_plan_text(plan);
  const char* const nameBefore = ai_host_plan_skill_name(plan, 0);
  const struct {
    const char* edit;
    int offset;
    const char* says;
  } cases[] = {
      {"delete 0, set 1 X()", 10, "index 1 is outside the plan of 1 skill"},
      {"clear, delete 0", 7, "outside the empty plan"},
      {"insert -1 X(), set -1 Y()", 15, "index -1 is outside"},
      {"delete 0, insert 0 K(\"1\")Q", 25, "expected ', ' before the next command"},
      {"delete 0,delete 0", 8, "expected ', '"},
      {"insert 0 K ick(\"1\")", 10, "expected '(' after the skill name K"},
      {"insert 0 Kick(1)", 14, "'\"' to open a parameter"},
      {"insert 0 Kick(\"1\", ", 19, "text ends"},
      {"move 0 1", 0, "expected a command"},
      {"delete 99999999999", 7, "does not fit a signed 32-bit int"},
      {"delete 0, ", 10, "expected a command after ', '"},
  };
  for (const auto& c : cases) {
    error = AI_HostError{};
    EXPECT_NE(ai_host_plan_apply_edits(plan, c.edit, &error), 0) << c.edit;
    EXPECT_EQ(error.offset, c.offset) << c.edit << ": " << error.message;
    EXPECT_NE(std::string(error.message).find(c.says), std::string::npos)
        << c.edit << ": " << error.message;
    EXPECT_EQ(ai_host_plan_text(plan), textBefore) << c.edit;
    EXPECT_EQ(ai_host_plan_skill_name(plan, 0), nameBefore) << c.edit;
    EXPECT_EQ(Text(), R"~(A("a"), B("b"))~") << c.edit;
    EXPECT_NE(ai_host_plan_apply_edits(plan, c.edit, nullptr), 0) << c.edit;  // error may be NULL
  }
}

TEST_F(Plan, RefusesAMalformedPlanTextAndKeepsThePlan) {
  ASSERT_EQ(ai_host_plan_set_text(plan, R"~(A("a"))~", nullptr), 0);
  for (const char* text : {R"~(Kick("1") ; Turn("2"))~", R"~(Kick("1"), , Turn("2"))~",
                           R"~(Kick("1"),)~", R"~(Kick("1)~", "Kick"}) {
    EXPECT_NE(ai_host_plan_set_text(plan, text, &error), 0) << text;
    EXPECT_GE(error.offset, 0) << text;
    EXPECT_NE(error.message[0], '\0') << text;
    EXPECT_EQ(Text(), R"~(A("a"))~") << text;
  }
}

TEST(PlanArguments, NullIsRefusedOrAnsweredNeverDereferenced) {
  AI_HostError error{};
  EXPECT_NE(ai_host_plan_set_text(nullptr, "", &error), 0);
  EXPECT_EQ(error.offset, -1);
  EXPECT_STREQ(error.message, "the plan is NULL");
  EXPECT_NE(ai_host_plan_apply_edits(nullptr, "", nullptr), 0);
  AI_HostPlan* plan = ai_host_plan_create();
  ASSERT_NE(plan, nullptr);
  EXPECT_NE(ai_host_plan_set_text(plan, nullptr, &error), 0);
  EXPECT_STREQ(error.message, "the text is NULL");
  EXPECT_NE(ai_host_plan_apply_edits(plan, nullptr, &error), 0);
  ai_host_plan_destroy(plan);
  EXPECT_EQ(ai_host_plan_text(nullptr), nullptr);
  EXPECT_EQ(ai_host_plan_size(nullptr), 0);
  EXPECT_EQ(ai_host_plan_skill_name(nullptr, 0), nullptr);
  EXPECT_EQ(ai_host_plan_param_count(nullptr, 0), -1);
  EXPECT_EQ(ai_host_plan_param(nullptr, 0, 0), nullptr);
  ai_host_plan_destroy(nullptr);
}

TEST(PlanErrors, ALongMessageIsCutToFitTheReport) {
  AI_HostPlan* plan = ai_host_plan_create();
  ASSERT_NE(plan, nullptr);
  AI_HostError error{};
  const std::string longName(400, 'K');
  EXPECT_NE(ai_host_plan_apply_edits(plan, ("insert 0 " + longName + "(\"1\"").c_str(), &error), 0);
  EXPECT_EQ(std::string(error.message).size(), AI_HOST_ERROR_MESSAGE_SIZE - 1u);
  ai_host_plan_destroy(plan);
}

// The interface keeps its skills in its own structure (free places at both ends, recentred and
// grown as edits need) and tracks its text's length without writing it; the reference applier
// edits a plain vector. Long seeded runs of edit texts, front, middle and back, growing the plan
// past several reallocations and shrinking it again, some refused, must leave both with the same
// skills and the same text after every edit text.
class ReferenceRun {
 public:
  explicit ReferenceRun(std::uint32_t seed) : random_(seed) {}

  std::string Skill() {
    static const char* const kParams[] = {"1", "", "a\"b", "x, y)", "\"\"", "long parameter text"};
    std::string skill = std::string(1, static_cast<char>('A' + Below(4))) + "(";
    const int params = static_cast<int>(Below(4));
    for (int p = 0; p < params; ++p) {
      std::string param = kParams[Below(6)];
      std::string quoted;
      for (const char c : param) quoted += c == '"' ? "\"\"" : std::string(1, c);
      skill += (p > 0 ? ", \"" : "\"") + quoted + "\"";
    }
    return skill + ")";
  }

  // An index near the front, near the back or in the middle; outside the plan (which an insert
  // takes as the end, and a set or delete is refused for) one time in `outside`.
  std::int32_t Index(std::size_t size, std::uint32_t outside) {
    const auto n = static_cast<std::int32_t>(size);
    if (size == 0 || Below(outside) == 0)
      return Below(2) == 0 ? n + static_cast<std::int32_t>(Below(3)) : -1;
    switch (Below(3)) {
      case 0: return static_cast<std::int32_t>(Below(1 + size / 8));
      case 1: return n - 1 - static_cast<std::int32_t>(Below(1 + size / 8));
      default: return static_cast<std::int32_t>(Below(size));
    }
  }

  // An edit text of up to 40 commands, mostly inserts while `growing`, mostly deletes after.
  std::string Edits(std::size_t size, bool growing) {
    std::string text;
    const std::size_t commands = 1 + Below(40);
    for (std::size_t c = 0; c < commands; ++c) {
      if (!text.empty()) text += ", ";
      const std::uint32_t roll = Below(100);
      if (roll == 0 && Below(20) == 0) {
        text += "clear";
        size = 0;
      } else if (roll < (growing ? 60u : 25u)) {
        text += "insert " + std::to_string(Index(size, 4)) + " " + Skill();
        ++size;
      } else if (roll < 80) {
        if (size == 0) {
          text += "insert 0 " + Skill();
          ++size;
          continue;
        }
        text += "delete " + std::to_string(Index(size, 300));
        --size;
      } else {
        text += "set " + std::to_string(Index(size, 300)) + " " + Skill();
      }
    }
    return text;
  }

 private:
  std::uint32_t Below(std::size_t bound) { return static_cast<std::uint32_t>(random_() % bound); }
  std::mt19937 random_;
};

void ExpectSameSkills(const AI_HostPlan* plan, const aihost::HostPlan& reference) {
  ASSERT_EQ(static_cast<std::size_t>(ai_host_plan_size(plan)), reference.size());
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    ASSERT_EQ(ai_host_plan_skill_name(plan, index), reference[i].name) << i;
    ASSERT_EQ(static_cast<std::size_t>(ai_host_plan_param_count(plan, index)),
              reference[i].params.size());
    for (std::size_t p = 0; p < reference[i].params.size(); ++p)
      ASSERT_EQ(ai_host_plan_param(plan, index, static_cast<std::int32_t>(p)),
                reference[i].params[p]);
  }
}

TEST_F(Plan, AgreesWithTheReferenceApplierOverLongRunsOfEdits) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    ReferenceRun run(seed);
    aihost::HostPlan reference;
    std::size_t largest = 0;
    int refusals = 0;
    ASSERT_EQ(ai_host_plan_set_text(plan, "", nullptr), 0);
    for (int round = 0; round < 400; ++round) {
      const bool growing = (round / 100) % 2 == 0;
      const std::string edits = run.Edits(reference.size(), growing);
      bool refused = false;
      try {
        aihost::ApplyEditText(reference, edits);
      } catch (const aihost::EditTextError&) {
        refused = true;
      }
      const std::string before = Text();
      ASSERT_EQ(ai_host_plan_apply_edits(plan, edits.c_str(), &error) != 0, refused)
          << error.message << "\n"
          << edits;
      if (refused) {
        ASSERT_EQ(Text(), before);
        ++refusals;
      }
      largest = std::max(largest, reference.size());
      if (round % 3 == 0) {
        ASSERT_EQ(Text(), aihost::WritePlanText(reference)) << edits;
      }
      if (round % 50 == 0) ExpectSameSkills(plan, reference);
    }
    ASSERT_EQ(Text(), aihost::WritePlanText(reference));
    ExpectSameSkills(plan, reference);
    EXPECT_GT(largest, 500u) << "the run should grow the plan past several reallocations";
    EXPECT_GT(refusals, 5) << "the run should have edit texts refused";
  }
}

}  // namespace
