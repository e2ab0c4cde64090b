// The host's applier of edit texts: splitting by the skill text grammar, the index rules of the
// plug-in's plan, and all-or-nothing on errors.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "support/ParamName.h"

namespace {

using aihost::ApplyEditText;
using aihost::EditTextError;
using aihost::HostPlan;
using aihost::ReadPlanText;
using aihost::WritePlanText;

// One row of the accepted cases: `edit` is applied to the plan read from `plan`, and the plan
// written back must equal `expected` character for character. So `expected` has to be in the
// writer's own form, with ", " between skills.
struct GoodEdit {
  const char* plan;
  const char* edit;
  const char* expected;
};

// Test names show the edit text with every character but letters, digits and blanks replaced.
std::string Label(const char* text) {
  // Without this, the empty edit text, itself a valid case, would give an empty label.
  if (*text == '\0') return "empty";
  std::string label;
  // Stops after 48 characters, so long edits that differ only later share a label.
  for (const char* c = text; *c != '\0' && label.size() < 48; ++c) {
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    label += std::isalnum(static_cast<unsigned char>(*c)) || *c == ' ' ? *c : '_';
  }
  return label;
}

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct's
// raw bytes, which are only pointers.
void PrintTo(const GoodEdit& edit, std::ostream* out) { *out << Label(edit.edit); }

class AppliedEdit : public testing::TestWithParam<GoodEdit> {};

TEST_P(AppliedEdit, GivesExpectedPlan) {
  HostPlan plan = ReadPlanText(GetParam().plan);
  ApplyEditText(plan, GetParam().edit);
  EXPECT_EQ(WritePlanText(plan), GetParam().expected);
}

// Three skills, so indices 0 to 2 exist and 3 is the size. It must stay in the writer's form,
// since the rejected cases compare the written plan with this very text.
const char* const kABC = R"~(A("a"), B("b"), C("c"))~";

// Each index refers to the plan as the commands before it left it: "delete 1, delete 1" removes B,
// then C, which has moved to 1. In the quoted case, the first "delete 0" is parameter text, so
// only the last one runs and removes A.
INSTANTIATE_TEST_SUITE_P(
    , AppliedEdit,
    testing::Values(
        GoodEdit{kABC, "", kABC}, GoodEdit{kABC, "clear", ""}, GoodEdit{"", "clear, clear", ""},
        GoodEdit{"", R"~(insert -1 LSTest("start", "1000"))~", R"~(LSTest("start", "1000"))~"},
        GoodEdit{kABC, R"~(insert 0 S())~", R"~(S(), A("a"), B("b"), C("c"))~"},
        GoodEdit{kABC, R"~(insert 1 S())~", R"~(A("a"), S(), B("b"), C("c"))~"},
        // At the size, past it and below zero: the end of the plan, as the plug-in does.
        GoodEdit{kABC, R"~(insert 3 S())~", R"~(A("a"), B("b"), C("c"), S())~"},
        GoodEdit{kABC, R"~(insert 7 S())~", R"~(A("a"), B("b"), C("c"), S())~"},
        GoodEdit{kABC, R"~(insert -5 S())~", R"~(A("a"), B("b"), C("c"), S())~"},
        GoodEdit{kABC, R"~(insert -2147483648 S())~", R"~(A("a"), B("b"), C("c"), S())~"},
        // The host keeps the skill the command names, name included.
        GoodEdit{R"~(Kick("1", "2"))~", R"~(set 0 Turn("75.0"))~", R"~(Turn("75.0"))~"},
        GoodEdit{kABC, R"~(set 2 C())~", R"~(A("a"), B("b"), C())~"},
        GoodEdit{kABC, "delete 0", R"~(B("b"), C("c"))~"},
        GoodEdit{kABC, "delete 2", R"~(A("a"), B("b"))~"},
        GoodEdit{kABC, "delete 1, delete 1", R"~(A("a"))~"},
        // Parameters holding the separators of the edit text and of the skill text.
        GoodEdit{"", R"~(insert -1 Kick("a, b)"), insert -1 Turn(")"))~",
                 R"~(Kick("a, b)"), Turn(")"))~"},
        GoodEdit{kABC, R"~(insert -1 Kick("), delete 0, """), delete 0)~",
                 R"~(B("b"), C("c"), Kick("), delete 0, """))~"},
        GoodEdit{"", R"~(insert 0 Kick("x""y", "", """"))~", R"~(Kick("x""y", "", """"))~"},
        // Every command word in one text, applied in order.
        GoodEdit{kABC, R"~(set 1 StandUp(), delete 0, clear, insert -1 Turn("1"), insert 0 Go())~",
                 R"~(Go(), Turn("1"))~"}),
    [](const testing::TestParamInfo<GoodEdit>& info) {
      return NumberedName(info.index, info.param.edit);
    });

// One row of the refused cases, each applied to kABC.
struct BadEdit {
  const char* edit;
  // Counted from 1, unlike the offset: in "clear, " the missing command is number 2.
  std::size_t command;
  // Counted from 0 over the whole edit text. An index outside the plan is reported at the start of
  // its command (10 for "delete 0, delete 5"), a grammar error where reading fails (7 for "delete
  // x").
  std::size_t problemOffset;
  // A fragment the message must contain, not the whole message.
  const char* says;
};

void PrintTo(const BadEdit& edit, std::ostream* out) { *out << Label(edit.edit); }

class RejectedEdit : public testing::TestWithParam<BadEdit> {};

TEST_P(RejectedEdit, NamesCommandKeepsPlan) {
  const BadEdit& bad = GetParam();
  HostPlan plan = ReadPlanText(kABC);
  try {
    ApplyEditText(plan, bad.edit);
    // FAIL returns from the test body, so an edit wrongly accepted is reported once and the plan
    // comparison below is skipped.
    FAIL() << "accepted: " << bad.edit;
  } catch (const EditTextError& error) {
    EXPECT_EQ(error.command(), bad.command) << error.what();
    EXPECT_EQ(error.problemOffset(), bad.problemOffset) << error.what();
    const std::string message = error.what();
    EXPECT_NE(message.find(bad.says), std::string::npos) << message;
    // Checks that the message carries the command's number; the offset's value is checked only
    // through problemOffset().
    EXPECT_NE(message.find("command " + std::to_string(bad.command) + " at offset"),
              std::string::npos)
        << message;
  }
  // Runs after the catch: had "delete 0" of "delete 0, delete 5" stayed applied, A would be gone
  // here.
  EXPECT_EQ(WritePlanText(plan), kABC);
}

// Range is judged against the plan as earlier commands would leave it, hence "2 skills" after one
// delete. Unlike insert, set and delete refuse -1 and the size itself.
INSTANTIATE_TEST_SUITE_P(
    , RejectedEdit,
    testing::Values(BadEdit{"insrt 0 Kick()", 1, 0, "expected a command"},
                    BadEdit{R"~(Kick("1"))~", 1, 0, "expected a command"},
                    // The first command is valid: all or nothing keeps it from being applied.
                    BadEdit{"delete 0, delete 5", 2, 10, "index 5 is outside the plan of 2 skills"},
                    BadEdit{"clear, delete 0", 2, 7, "outside the empty plan"},
                    BadEdit{"set 3 Kick()", 1, 0, "index 3 is outside"},
                    BadEdit{"set -1 Kick()", 1, 0, "index -1 is outside"},
                    BadEdit{"delete -1", 1, 0, "index -1 is outside"},
                    BadEdit{R"~(insert 0 Kick("a))~", 1, 14, "never closed"},
                    BadEdit{R"~(insert 0 Kick("a","b"))~", 1, 17, "', ' or ')' after a parameter"},
                    BadEdit{"insert 0 Kick(", 1, 14, "the text ends"},
                    BadEdit{"insert 0 Go To()", 1, 11, "'(' after the skill name Go"},
                    BadEdit{"insert 0 (\"1\")", 1, 9, "expected a skill name"},
                    BadEdit{"insert 1Kick()", 1, 8, "' ' between the index and the skill"},
                    BadEdit{"delete x", 1, 7, "expected an index"},
                    BadEdit{"delete ", 1, 7, "the text ends"},
                    BadEdit{"insert 2147483648 Kick()", 1, 7, "does not fit a signed 32-bit int"},
                    BadEdit{"clear,delete 0", 1, 5, "', ' before the next command"},
                    BadEdit{"clear ", 1, 5, "', ' before the next command"},
                    BadEdit{"clear, ", 2, 7, "expected a command after ', '"},
                    BadEdit{"delete 0, insert -1 Kick(\"\x01\"), delete 9", 3, 31, "index 9"}),
    [](const testing::TestParamInfo<BadEdit>& info) {
      // The index tells apart edits that differ only in punctuation or blanks, such as "clear "
      // and "clear, "; GoogleTest needs unique names.
      return NumberedName(info.index, info.param.edit);
    });

TEST(EditText, ParsedCommandsKeepTheirTextAndOffset) {
  const auto commands = aihost::ParseEditText(R"~(insert -1 Kick("a, b"), delete 0)~");
  // ASSERT rather than EXPECT, because the lines below index both commands.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].text, R"~(insert -1 Kick("a, b"))~");
  EXPECT_EQ(commands[0].offset, 0u);
  // The quotes are gone and the comma inside them has not split the parameter.
  EXPECT_EQ(commands[0].skill.params, std::vector<std::string>{"a, b"});
  EXPECT_EQ(commands[1].text, "delete 0");
  // The first command takes 22 characters and the separator ", " two more, so the second starts at
  // 24.
  EXPECT_EQ(commands[1].offset, 24u);
}

}  // namespace
