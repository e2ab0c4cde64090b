// A cycle's expectations: how the scenario states them, how each is judged against what came,
// and how `--update` writes what came back into the file without touching anything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scenario/Expectation.h"
#include "host/scenario/ScenarioLoader.h"
#include "host/scenario/ScenarioUpdate.h"

namespace {

using aihost::CycleExpectations;
using aihost::CycleObservation;
using aihost::ExpectationOutcome;
using aihost::ParseScenario;
using aihost::Scenario;
using Texts = std::vector<std::string>;

const char* const kStated = R"~(plugin = "x"

[[cycle]]
send = ["plan"]
expect_edit_text = ['insert -1 Kick("1")',
                    "set 0 Turn(\"2\")"]   # two requests
expect_plan = 'Kick("1"),Turn("2")'
expect_log = ["one", "two"]
expect_messages = ["IPC_MSG_GET_STATUS"]
  [[cycle.team]]
  id = 1

[[cycle]]
send = ["world"]
expect_no_edit_text = true
)~";

TEST(Expectations, AreReadWithWhereEachStands) {
  const Scenario scenario = ParseScenario(kStated, "s.toml");
  const CycleExpectations& first = scenario.cycles[0].expect;
  ASSERT_TRUE(first.editTexts && first.planText && first.logLines && first.messages);
  EXPECT_EQ(first.editTexts->value, (Texts{"insert -1 Kick(\"1\")", "set 0 Turn(\"2\")"}));
  EXPECT_EQ(first.editTexts->span.line, 5);
  EXPECT_EQ(first.editTexts->span.column, 1);
  EXPECT_EQ(first.editTexts->span.endLine, 6);
  EXPECT_EQ(first.editTexts->span.endColumn, 41);  // one past the closing ']', before the comment
  // The plan is kept as the host writes it, so that a plan written with other blanks still meets.
  EXPECT_EQ(first.planText->value, "Kick(\"1\"), Turn(\"2\")");
  EXPECT_EQ(first.logLines->value, (Texts{"one", "two"}));
  EXPECT_EQ(first.messages->value, (Texts{"IPC_MSG_GET_STATUS"}));
  EXPECT_EQ(scenario.cycles[0].keysEndLine, 9);  // before its [[cycle.team]] section

  const CycleExpectations& second = scenario.cycles[1].expect;
  ASSERT_TRUE(second.editTexts);
  EXPECT_TRUE(second.editTexts->value.empty());
  EXPECT_FALSE(second.planText || second.logLines || second.messages);
}

TEST(Expectations, EachIsMetOnlyByWhatItStatesExactly) {
  const Scenario scenario = ParseScenario(kStated, "s.toml");
  CycleObservation came;
  came.editTexts = {"insert -1 Kick(\"1\")", "set 0 Turn(\"2\")"};
  came.planText = "Kick(\"1\"), Turn(\"2\")";
  came.logLines = {"one", "two"};
  came.messages = {"IPC_MSG_GET_STATUS"};
  for (const ExpectationOutcome& outcome : CheckExpectations(scenario.cycles[0].expect, came))
    EXPECT_TRUE(outcome.met) << outcome.key;

  came.editTexts.pop_back();
  came.planText = "Kick(\"1\")";
  came.logLines = {"two", "one"};  // the order counts
  came.messages.push_back("IPC_MSG_LOG");
  const std::vector<ExpectationOutcome> missed = CheckExpectations(scenario.cycles[0].expect, came);
  ASSERT_EQ(missed.size(), 4u);
  const struct {
    const char* key;
    int line;
    const char* expected;
    const char* actual;
  } rows[] = {
      {"expect_edit_text", 5, R"(['insert -1 Kick("1")', 'set 0 Turn("2")'])",
       R"('insert -1 Kick("1")')"},
      {"expect_plan", 7, R"('Kick("1"), Turn("2")')", R"('Kick("1")')"},
      {"expect_log", 8, R"(["one", "two"])", R"(["two", "one"])"},
      {"expect_messages", 9, R"(["IPC_MSG_GET_STATUS"])",
       R"(["IPC_MSG_GET_STATUS", "IPC_MSG_LOG"])"},
  };
  for (std::size_t i = 0; i < missed.size(); ++i) {
    EXPECT_EQ(missed[i].key, rows[i].key);
    EXPECT_EQ(missed[i].line, rows[i].line);
    EXPECT_FALSE(missed[i].met);
    EXPECT_EQ(missed[i].expected, rows[i].expected);
    EXPECT_EQ(missed[i].actual, rows[i].actual);
  }

  // An empty edit text is an edit text: "no edit text" means no IPC_MSG_EDIT_PLAN at all.
  CycleObservation emptyEdit;
  emptyEdit.editTexts = {""};
  const ExpectationOutcome none = CheckExpectations(scenario.cycles[1].expect, emptyEdit).at(0);
  EXPECT_EQ(none.key, "expect_no_edit_text");
  EXPECT_FALSE(none.met);
  EXPECT_EQ(none.expected, "no edit text");
  EXPECT_EQ(none.actual, "\"\"");
}

CycleObservation Came(Texts edits, std::string plan, Texts logs = {}, Texts messages = {}) {
  return CycleObservation{std::move(edits), std::move(plan), std::move(logs), std::move(messages)};
}

TEST(ScenarioUpdate, RewritesOnlyWhatChangedAndKeepsEveryOtherByte) {
  const std::string text = R"~(# comment
plugin = "x"

[[cycle]]
send = ["plan"]   # kept
expect_no_edit_text = true  # flips to an edit text
expect_plan = '  Kick("1")'   # met as written: kept so
expect_log = [
  "old",
]   # after the value
expect_messages = ["IPC_MSG_EDIT_PLAN"]

  [[cycle.team]]
  id = 1

[[cycle]]
  send = ["plan"]
  note = "none stated"
  [[cycle.flags]]
  id = 2

[[cycle]]
send = ["world"]
expect_edit_text = 'x')~";  // no line end at the end of the file
  const Scenario scenario = ParseScenario(text, "s.toml");
  const aihost::ScenarioUpdate update =
      UpdateScenario(text, scenario,
                     {Came({"insert 0 Kick(\"1\")"}, "Kick(\"1\")", {"new 'quoted' \\ \x01"},
                           {"IPC_MSG_EDIT_PLAN"}),
                      Came({"", "b"}, "Turn(\"2\")", {"logged"}), Came({}, "")});
  EXPECT_EQ(update.changed, 2 + 3 + 1);  // edit text and log; a cycle's three; one flip
  EXPECT_EQ(update.text, R"~(# comment
plugin = "x"

[[cycle]]
send = ["plan"]   # kept
expect_edit_text = 'insert 0 Kick("1")'  # flips to an edit text
expect_plan = '  Kick("1")'   # met as written: kept so
expect_log = ["new 'quoted' \\ \u0001"]   # after the value
expect_messages = ["IPC_MSG_EDIT_PLAN"]

  [[cycle.team]]
  id = 1

[[cycle]]
  send = ["plan"]
  note = "none stated"
  expect_edit_text = ["", "b"]
  expect_plan = 'Turn("2")'
  expect_log = ["logged"]
  [[cycle.flags]]
  id = 2

[[cycle]]
send = ["world"]
expect_no_edit_text = true
)~");
  // What it wrote reads back as what came.
  const Scenario updated = ParseScenario(update.text, "s.toml");
  EXPECT_EQ(updated.cycles[0].expect.logLines->value, (Texts{"new 'quoted' \\ \x01"}));
  EXPECT_EQ(updated.cycles[1].expect.editTexts->value, (Texts{"", "b"}));
  EXPECT_TRUE(updated.cycles[2].expect.editTexts->value.empty());
}

// Met as stated; or a cycle written as an inline table, which has no line of its own to add to.
TEST(ScenarioUpdate, ChangesNothingWhenEveryExpectationIsMetOrThereIsNoRoom) {
  for (const std::string text : {"[[cycle]]\nsend = [\"plan\"]\nexpect_plan = 'Kick(\"1\")'\n",
                                 "cycle = [{ send = [\"plan\"] }]\n"}) {
    const aihost::ScenarioUpdate update =
        UpdateScenario(text, ParseScenario(text, "s.toml"), {Came({"x"}, "Kick(\"1\")")});
    EXPECT_EQ(update.changed, 0) << text;
    EXPECT_EQ(update.text, text);
  }
}

// Whatever came (quotes of both kinds, backslashes, control bytes, UTF-8) is written so that it
// reads back as it came; a value's end is found by characters, so what follows it on its line
// stays as it was.
TEST(ScenarioUpdate, WritesAnyTextSoThatItReadsBackAsItCame) {
  const std::string text =
      "[[cycle]]\nsend = [\"plan\"]\nexpect_log = [\"d\u00e9j\u00e0\"]  # kept\n"
      "expect_messages = [\"IPC_MSG_LOG\"]\n";
  const Texts logs = {"plain",       "it's",   "\"quoted\"",   "it's \"both\"",
                      "back\\slash", "tab\t'", "line\nbreak",  "cr\r",
                      "\x01",        "\x7f",   "\u00e9t\u00e9"};
  const aihost::ScenarioUpdate update = UpdateScenario(
      text, ParseScenario(text, "s.toml"), {Came({}, "", logs, {"IPC_MSG_GET_STATUS"})});
  EXPECT_EQ(update.changed, 2);
  EXPECT_NE(update.text.find("]  # kept\nexpect_messages = [\"IPC_MSG_GET_STATUS\"]\n"),
            std::string::npos)
      << update.text;
  const Scenario updated = ParseScenario(update.text, "s.toml");
  EXPECT_EQ(updated.cycles[0].expect.logLines->value, logs);
  EXPECT_EQ(updated.cycles[0].expect.messages->value, Texts{"IPC_MSG_GET_STATUS"});
}

}  // namespace
