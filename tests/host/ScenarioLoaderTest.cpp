// Reading scenarios: what a valid file gives, and a one-line message naming the file, the line
// and the fix for each kind of mistake.
#include <gtest/gtest.h>

#include <string>

#include "host/Program.h"
#include "host/scenario/ScenarioLoader.h"

namespace {

using aihost::ParseScenario;
using aihost::Scenario;
using aihost::ScenarioError;
using aihost::Send;

TEST(ScenarioLoader, ReadsEveryPartOfAScenario) {
  const Scenario scenario = ParseScenario(R"~(
description = "all parts"
plugin = "turn-once"
plan = 'Kick("a""b", "x, y)"), StandUp()'

[[cycle]]
send = ["plan", "world", "destroy", "init"]
status = -4
note = "first"
plan = 'Turn("1")'
team = [{ id = 7, value = 1, vector_a = { x = 1.5, tag = 2 } }, { id = 9 }]
opponents = []
  [[cycle.flags]]
  id = 3
  vector_b = { y = -2.0 }

[[cycle]]
send = ["plan"]
)~",
                                          "s.toml");
  EXPECT_EQ(scenario.description, "all parts");
  EXPECT_EQ(scenario.plugin, "turn-once");
  EXPECT_EQ(scenario.pluginLine, 3);
  // A fatal check, because the lines below index into the plan. The comma inside "x, y)" must not
  // split the text, so there are two skills and not more.
  ASSERT_EQ(scenario.plan.size(), 2u);
  // A doubled quote inside a parameter stands for one quote, so "a""b" is read as a"b. Within
  // quotes, commas and parentheses are ordinary text.
  EXPECT_EQ(scenario.plan[0].params, (std::vector<std::string>{"a\"b", "x, y)"}));
  ASSERT_EQ(scenario.cycles.size(), 2u);

  const aihost::Cycle& first = scenario.cycles[0];
  EXPECT_EQ(first.line, 6);
  // The sends keep the order of the file. That order differs from a natural life cycle, with
  // destroy before init, so a loader that sorted them would fail here.
  EXPECT_EQ(first.sends, (std::vector<Send>{Send::Plan, Send::World, Send::Destroy, Send::Init}));
  EXPECT_EQ(first.answers.status, -4);
  EXPECT_EQ(first.note, "first");
  // A cycle's plan is optional and separate from the one at the top level. It has to be there
  // before it is read on the next line.
  ASSERT_TRUE(first.plan.has_value());
  EXPECT_EQ(first.plan->at(0).name, "Turn");
  // The ids keep the order in which the file lists the players, while the players themselves are
  // looked up by id, not by position.
  EXPECT_EQ(first.answers.teamIds, (std::vector<std::int32_t>{7, 9}));
  // The file says value = 1, a TOML integer, so this also shows that a whole number is accepted
  // where a decimal one is expected.
  EXPECT_EQ(first.answers.teamPlayers.at(7).value, 1.0);
  // Parts that a vector leaves out become 0: the file gives x and tag only, so y and z are filled
  // in. This holds inside a vector that is present, not for a missing one.
  EXPECT_EQ(first.answers.teamPlayers.at(7).vectorA, (aihost::VectorValue{1.5, 0.0, 0.0, 2}));
  // Player 7 has no vector_b and player 9 has nothing but an id. Both must stay unset instead of
  // becoming zeros, since the host treats an unset value as one it doesn't write.
  EXPECT_FALSE(first.answers.teamPlayers.at(7).vectorB.has_value());
  EXPECT_FALSE(first.answers.teamPlayers.at(9).value.has_value());
  // The file has opponents = [], which is an answer: there are no opponents. It must be kept apart
  // from a cycle that doesn't mention them, as the second one here.
  EXPECT_EQ(first.answers.otherIds, std::vector<std::int32_t>{});
  ASSERT_TRUE(first.answers.flags.has_value());
  // The flags come from a [[cycle.flags]] section, not an inline array like the players. TOML
  // attaches it to the latest [[cycle]], and the indentation in the file has no say in that.
  EXPECT_EQ(first.answers.flags->at(0).id, 3);
  EXPECT_EQ(first.answers.flags->at(0).vectorB, (aihost::VectorValue{0.0, -2.0, 0.0, 0}));

  // What a cycle leaves out stays unwritten.
  const aihost::HostScript& second = scenario.cycles[1].answers;
  // The second cycle only has a send. Nothing may carry over from the first one, so if any of
  // these four were set the whole expression would be true and the check would fail.
  EXPECT_FALSE(second.status || second.teamIds || second.otherIds || second.flags);
}

struct BadScenario {
  const char* name;
  const char* toml;
  const char* message;
};

// Has to stay in the namespace of BadScenario for GoogleTest to find it. A failing case then shows
// its name instead of three pointer values.
void PrintTo(const BadScenario& bad, std::ostream* out) { *out << bad.name; }

// Needs no set-up of its own, since each case is parsed from memory without a file. The "s.toml"
// passed to the parser is only the name that its messages show.
class RejectedScenario : public testing::TestWithParam<BadScenario> {};

TEST_P(RejectedScenario, SaysWhereAndHowToFixIt) {
  // Only a ScenarioError counts as a proper rejection. An exception of another type isn't caught
  // here, and GoogleTest reports it as a failure.
  try {
    ParseScenario(GetParam().toml, "s.toml");
    // Reached only when the parser accepts the text. FAIL records the failure and returns instead
    // of throwing, so the handler below doesn't mistake it for the expected error.
    FAIL() << "accepted";
  } catch (const ScenarioError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    // A message may quote keys and values from the file, and those can hold line breaks. This
    // keeps them from splitting the one-line message.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and
    // fall below 0x20, although they are allowed. With it, only real control bytes such as a tab
    // fail.
    for (const char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << message;
  }
}

// Columns count from 1 and offsets from 0. In TomlSyntax, plan = 'Kick() is 14 characters long, so
// the missing quote is noticed at column 15. In NulInAPlanParameter the text GoToPoint("1 fills
// offsets 0 to 11, so the NUL is at 12. In MalformedPlan the first skill and its separator fill 0
// to 10, Turn( fills 11 to 15, and the quote that is never closed is at 16. Lines count from 1 as
// well, so changing a row's text can mean changing its numbers.
INSTANTIATE_TEST_SUITE_P(
    , RejectedScenario,
    testing::Values(
        BadScenario{"TomlSyntax", "plan = 'Kick()\n", "s.toml:1:15: TOML syntax error: "},
        // A NUL would cut the C string the plug-in gets: refused where the scenario has it.
        BadScenario{"NulInAPlanParameter",
                    "plan = \"GoToPoint(\\\"1\\u0000x\\\")\"\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: 'plan' holds a NUL character (\\u0000) at offset 12; the plug-in "
                    "would get the text cut there, so leave it out"},
        BadScenario{"NulInACyclePlan",
                    "[[cycle]]\nsend = [\"plan\"]\nplan = \"Kick(\\\"\\u0000\\\")\"\n",
                    "s.toml:3: 'plan' in cycle 1 holds a NUL character (\\u0000) at offset 6"},
        BadScenario{"NulInThePluginPath",
                    "plugin = \"lib\\u0000X.so\"\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: 'plugin' holds a NUL character (\\u0000) at offset 3"},
        BadScenario{"TomlSyntaxLater", "plugin = \"a\"\n[[cycle]\n",
                    "s.toml:2:9: TOML syntax error: "},
        BadScenario{"UnknownTopLevelKey", "plugins = \"a\"\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: unknown key 'plugins' in the top level; the keys there are "
                    "description, plugin, plan, cycle"},
        BadScenario{"UnknownCycleKey", "[[cycle]]\nsend = [\"plan\"]\nstauts = 3\n",
                    "s.toml:3: unknown key 'stauts' in cycle 1; the keys there are send, status"},
        BadScenario{"UnknownPlayerKey",
                    "[[cycle]]\nsend = [\"world\"]\nteam = [{ id = 1, vlaue = 2 }]\n",
                    "s.toml:3: unknown key 'vlaue' in team player 1 of cycle 1"},
        BadScenario{
            "UnknownVectorKey",
            "[[cycle]]\nsend = [\"world\"]\n[[cycle.flags]]\nid = 1\nvector_a = { w = 1 }\n",
            "s.toml:5: unknown key 'w' in 'vector_a' of flag 1 of cycle 1; the keys "
            "there are x, y, z, tag"},
        BadScenario{"StatusNotAnInteger", "[[cycle]]\nsend = [\"plan\"]\nstatus = \"3\"\n",
                    "s.toml:3: 'status' in cycle 1 must be an integer (like 3), not a string"},
        BadScenario{"StatusOutOfRange", "[[cycle]]\nsend = [\"plan\"]\nstatus = 3000000000\n",
                    "s.toml:3: 'status' in cycle 1 is 3000000000, which does not fit a signed "
                    "32-bit int"},
        BadScenario{"SendNotAnArray", "[[cycle]]\nsend = \"plan\"\n",
                    "s.toml:2: 'send' in cycle 1 must be an array of strings"},
        BadScenario{"UnknownSend", "[[cycle]]\nsend = [\"plan\", \"wrld\"]\n",
                    "s.toml:2: unknown send \"wrld\" in cycle 1; use any of \"plan\", \"world\", "
                    "\"destroy\", \"init\""},
        BadScenario{"NoSend", "[[cycle]]\nstatus = 3\n",
                    "s.toml:1: cycle 1 has no 'send'; add send = [\"plan\"]"},
        BadScenario{"EmptySend", "[[cycle]]\nsend = []\n", "s.toml:2: 'send' in cycle 1 is empty"},
        BadScenario{"NoCycles", "plugin = \"a\"\n", "s.toml: no cycles; add a [[cycle]] section"},
        BadScenario{"PluginNotAString", "plugin = 3\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: 'plugin' must be a string"},
        BadScenario{"MalformedPlan",
                    "plan = 'Kick(\"1\"), Turn(\"2)'\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: 'plan': the parameter opened here is never closed at offset 16; "
                    "write the plan as skills like"},
        BadScenario{"MalformedCyclePlan", "[[cycle]]\nsend = [\"plan\"]\nplan = 'Kick'\n",
                    "s.toml:3: 'plan' in cycle 1: expected '(' after the skill name Kick"},
        BadScenario{"PlayerWithoutId",
                    "[[cycle]]\nsend = [\"world\"]\nopponents = [{ value = 1.0 }]\n",
                    "s.toml:3: opponents player 1 of cycle 1 has no 'id'"},
        BadScenario{"DuplicatePlayerId",
                    "[[cycle]]\nsend = [\"world\"]\nteam = [{ id = 2 }, { id = 2 }]\n",
                    "team player id 2 appears twice in cycle 1"},
        BadScenario{"ValueNotANumber",
                    "[[cycle]]\nsend = [\"world\"]\nteam = [{ id = 2, value = \"x\" }]\n",
                    "s.toml:3: 'value' of team player 1 of cycle 1 must be a number (like 1.5), "
                    "not a string"},
        BadScenario{"VectorNotATable",
                    "[[cycle]]\nsend = [\"world\"]\nteam = [{ id = 2, vector_b = [1, 2] }]\n",
                    "'vector_b' of team player 1 of cycle 1 must be a table"},
        BadScenario{
            "TagNotAnInteger",
            "[[cycle]]\nsend = [\"world\"]\nflags = [{ id = 2, vector_a = { tag = 1.5 } }]\n",
            "'tag' of 'vector_a' of flag 1 of cycle 1 must be an integer"},
        BadScenario{"EditTextAndNoEditText",
                    "[[cycle]]\nsend = [\"plan\"]\nexpect_edit_text = ''\n"
                    "expect_no_edit_text = true\n",
                    "s.toml:4: expect_no_edit_text and expect_edit_text in cycle 1 contradict "
                    "each other; keep one"},
        BadScenario{"NoEditTextFalse",
                    "[[cycle]]\nsend = [\"plan\"]\nexpect_no_edit_text = false\n",
                    "s.toml:3: expect_no_edit_text in cycle 1 must be true"},
        BadScenario{"EmptyEditTextArray", "[[cycle]]\nsend = [\"plan\"]\nexpect_edit_text = []\n",
                    "s.toml:3: 'expect_edit_text' in cycle 1 is empty; write "
                    "expect_no_edit_text = true to expect none"},
        BadScenario{"EditTextNotAString", "[[cycle]]\nsend = [\"plan\"]\nexpect_edit_text = 3\n",
                    "'expect_edit_text' in cycle 1 (a string, or an array of strings for several) "
                    "must be an array of strings"},
        BadScenario{"MalformedExpectedPlan",
                    "[[cycle]]\nsend = [\"plan\"]\nexpect_plan = 'Kick('\n",
                    "s.toml:3: 'expect_plan' in cycle 1: "},
        BadScenario{"LogLineNotAString", "[[cycle]]\nsend = [\"plan\"]\nexpect_log = [1]\n",
                    "s.toml:3: each entry of 'expect_log' in cycle 1 must be a string"},
        BadScenario{"UnknownMessage",
                    "[[cycle]]\nsend = [\"plan\"]\nexpect_messages = [\"IPC_MSG_GET_STATUS\", "
                    "\"IPC_MSG_PLAN\"]\n",
                    "s.toml:3: unknown message \"IPC_MSG_PLAN\" in 'expect_messages' in cycle 1; "
                    "the plug-in sends IPC_MSG_"},
        // What a message quotes of the file shows its control bytes escaped, so that the
        // message stays one line of text (found by fuzzing).
        BadScenario{"KeyWithALineBreak", "\"a\\nb\" = 1\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: unknown key 'a\\x0ab' in the top level"},
        BadScenario{"SendWithATab", "[[cycle]]\nsend = [\"pl\tan\"]\n",
                    "s.toml:2: unknown send \"pl\\x09an\" in cycle 1"},
        BadScenario{"MessageWithAControlByte",
                    "[[cycle]]\nsend = [\"plan\"]\nexpect_messages = [\"IPC\\u0001\"]\n",
                    "s.toml:3: unknown message \"IPC\\x01\" in 'expect_messages'"},
        BadScenario{"TomlSyntaxAtAControlByte", "a = tr\f\n", "s.toml:1:"},
        BadScenario{"TomlSyntaxAtADelete", "a = tr\x7f\n", "s.toml:1:7: TOML syntax error: "},
        BadScenario{"EmptyPlugin", "plugin = ''\n[[cycle]]\nsend = [\"plan\"]\n",
                    "s.toml:1: 'plugin' is empty; name a configuration or a library path"},
        BadScenario{"EmptyCycleArray", "cycle = []\n",
                    "s.toml:1: no cycles; add a [[cycle]] section with send = [\"plan\"]"},
        BadScenario{"StatusBelowRange", "[[cycle]]\nsend = [\"plan\"]\nstatus = -2147483649\n",
                    "s.toml:3: 'status' in cycle 1 is -2147483649, which does not fit"},
        BadScenario{"NoEditTextNotABoolean",
                    "[[cycle]]\nsend = [\"plan\"]\nexpect_no_edit_text = 1\n",
                    "s.toml:3: expect_no_edit_text in cycle 1 must be true"},
        // A value of the wrong type is named by its TOML type.
        BadScenario{"DescriptionATable", "description = { a = 1 }\n",
                    "s.toml:1: 'description' must be a string (like 'text'), not a table"},
        BadScenario{"DescriptionABoolean", "description = true\n", "not a boolean"},
        BadScenario{"DescriptionADate", "description = 2026-12-25\n", "not a date"},
        BadScenario{"DescriptionATime", "description = 17:45:00\n", "not a time"},
        BadScenario{"DescriptionADateTime", "description = 2026-12-25T17:45:00Z\n",
                    "not a date-time"}),
    [](const testing::TestParamInfo<BadScenario>& info) { return info.param.name; });

// The cases above parse text from memory; this one goes through LoadScenario, which has to open
// the file first and so can fail before there is any text to parse.
TEST(ScenarioLoader, ReportsFilesItCannotRead) {
  ScratchFolder folder;
  // The first entry spells out the pair's type, so the second can be written in plain braces. It
  // passes the scratch folder itself as the scenario: a path that exists but isn't a file.
  for (const auto& [path, message] :
       {std::pair<std::string, std::string>{folder.path() + "/missing.toml",
                                            "no such file; check the path"},
        {folder.path(), "is a folder; give a scenario file"}}) {
    try {
      aihost::LoadScenario(path);
      // ADD_FAILURE doesn't leave the test, unlike FAIL, so if the first path is wrongly accepted
      // the second is still tried.
      ADD_FAILURE() << "read " << path;
    } catch (const ScenarioError& error) {
      // Compares the whole message, where the parser cases look for a part. There is no line
      // number between path and reason, because no line was read.
      EXPECT_EQ(std::string(error.what()), path + ": " + message);
    }
  }
}

}  // namespace
