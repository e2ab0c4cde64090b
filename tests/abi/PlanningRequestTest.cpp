// The planning request seen from a host, call for call and byte for byte, for each configuration
// (and the test-only replace-first, built from one step file and one line of CMake).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ai/ipc.h"
#include "support/ConfigurationFacts.h"
#include "support/PlanningModel.h"
#include "support/PluginTest.h"

namespace {

using aihost::CallRecord;

// The four callback messages that the expected call lists below are built from. A list is compared
// whole with host.Messages(), so a missing, extra or reordered call fails the row.
constexpr int kPlanText = IPC_MSG_GET_PLAN_TEXT;
constexpr int kStatus = IPC_MSG_GET_STATUS;
constexpr int kLog = IPC_MSG_LOG;
constexpr int kEdit = IPC_MSG_EDIT_PLAN;

// Edit texts are compared byte for byte. The two LSTest commands differ only in "1000" against
// "100.0", so an instance built with the other configuration's parameter fails. Index -1 adds at
// the end of the plan.
const char* const kLSTestOnceInsert = R"(insert -1 LSTest("start", "1000"))";
const char* const kLSTestOnStatusInsert = R"(insert -1 LSTest("start", "100.0"))";
const char* const kTurnOnceInsert = R"(insert -1 Turn("75.0"))";

// One planning request: what the host answers and what it must see.
struct RequestRow {
  // An empty string and nullopt are different answers from the host, yet both count as a plan that
  // names no skills, and such a plan is accepted.
  std::optional<std::string> planText;  // nullopt: the host leaves the text pointer null
  std::optional<std::int32_t> status;   // nullopt: the host leaves the status unwritten
  // The complete list in order. An empty list means that the request must not reach the host at
  // all.
  std::vector<int> calls;
  // An empty string is not the same as nullopt: it expects one IPC_MSG_EDIT_PLAN with empty text,
  // which is what an accepted plan gets when the configuration does not act.
  std::optional<std::string> editText;  // nullopt: no IPC_MSG_EDIT_PLAN at all
  bool newInstanceFirst = false;        // IPC_MSG_DESTROY, then a new instance, before it
  bool beforeCallback = false;          // sent to a new instance before IPC_MSG_SET_CALLBACK
};

// Fills the first four fields by position and leaves both flags false, so the order of the fields
// in RequestRow must match the order here.
RequestRow Answering(std::optional<std::string> planText, std::optional<std::int32_t> status,
                     std::vector<int> calls, std::optional<std::string> editText) {
  return RequestRow{std::move(planText), status, std::move(calls), std::move(editText)};
}

// Works on its own copy of the row, so it can be wrapped around Answering(...) inside the table.
RequestRow AfterNewInstance(RequestRow request) {
  request.newInstanceFirst = true;
  return request;
}

// The request reaches a new instance that has no callback yet; the callback follows it.
RequestRow BeforeCallback(RequestRow request) {
  // This only marks the row. The Calls test does the Destroy and Init before the request and sets
  // the callback once the row has been checked.
  request.beforeCallback = true;
  return request;
}

// The requests run in order against one load of the plug-in, so a row may depend on what the rows
// before it left behind. The label also ends the test's name, so it must be unique and made of
// letters, digits and underscores.
struct Sequence {
  const char* label;
  const char* configuration;
  std::vector<RequestRow> requests;
};

// gtest finds this by argument-dependent lookup and shows the label in place of the bytes of the
// struct.
void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.label; }

// Every log line of the request carries this text, the log level and no outputs.
void ExpectLogLines(const aihost::RecordingHost& host, const std::string& text) {
  // With no log line recorded the loop checks nothing. Whether a line was due, and where, is
  // settled by the comparison of the message list.
  for (const CallRecord& log : host.CallsOf(kLog)) {
    EXPECT_EQ(log.number, AI_LOG_LEVEL);
    EXPECT_EQ(log.text, text);
    EXPECT_EQ(log.outputs, nullptr);
  }
}

// The request sent exactly one IPC_MSG_EDIT_PLAN, with this text and no outputs; or, for
// nullopt, none at all.
void ExpectEditText(const aihost::RecordingHost& host, const std::optional<std::string>& text) {
  const std::vector<CallRecord> edits = host.CallsOf(kEdit);
  if (!text) {
    EXPECT_TRUE(edits.empty());
    return;
  }
  // Stops here when the count is wrong, since edits[0] would not exist in an empty list. It leaves
  // this helper only; the calling test goes on.
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].text, *text);
  EXPECT_EQ(edits[0].outputs, nullptr);
}

// PluginTest brings the host, the session and Load. WithParamInterface adds GetParam without a
// second testing::Test base.
class PlanningRequest : public PluginTest, public testing::WithParamInterface<Sequence> {
 protected:
  // The one-shot state outlives an instance, as the KeepsItsFlagAcrossANewInstance rows show, so a
  // sequence that expects the first action needs a load of its own.
  void SetUp() override { Load(GetParam().configuration); }

  // Looks at whatever the host has recorded since the last ClearCalls, so it must run right after
  // the one Plan it judges.
  void Expect(const RequestRow& request) {
    EXPECT_EQ(host.Messages(), request.calls);
    ExpectPlanTextCallsInPairs();
    // Configurations that log nothing pass this with no lines to check; only the kActing and
    // kActingRefused rows expect one.
    ExpectLogLines(host, "Planning action ~!");
    ExpectEditText(host, request.editText);
  }

  // Each read of the plan text is one call with the flag 1 and one with 0, on the same arrays.
  void ExpectPlanTextCallsInPairs() {
    const std::vector<CallRecord> reads = host.CallsOf(kPlanText);
    // The loop below reads two entries at a time, so an odd count would make reads[i + 1] run past
    // the end.
    ASSERT_EQ(reads.size() % 2, 0u);
    for (std::size_t i = 0; i < reads.size(); i += 2) {
      EXPECT_EQ(reads[i].flag, true);
      EXPECT_EQ(reads[i + 1].flag, false);
      EXPECT_EQ(reads[i].inputs, reads[i + 1].inputs);
      EXPECT_EQ(reads[i].outputs, reads[i + 1].outputs);
    }
  }
};

TEST_P(PlanningRequest, Calls) {
  session->Start();
  int number = 0;
  for (const RequestRow& request : GetParam().requests) {
    SCOPED_TRACE("request " + std::to_string(++number));
    if (request.newInstanceFirst) {
      // The plug-in stays loaded between the two calls, so state kept outside the instance
      // survives while the instance itself is replaced.
      session->Destroy();
      session->Start();
    }
    if (request.beforeCallback) {
      // Init without SetCallback leaves an instance that has nobody to call, which is why such a
      // row expects an empty call list and no edit.
      session->Destroy();
      session->Init();
    }
    // The host answers from the script while Plan runs, so both answers must be in place before
    // it.
    host.script.planText = request.planText;
    host.script.status = request.status;
    // Drops the previous row's calls and any made while the instance was renewed, so that only
    // this request is compared.
    host.ClearCalls();
    session->Plan();
    Expect(request);
    // Comes after the check, so that the next row can be answered. In
    // LSTestOnceDoesNotActBeforeItHasACallback that next row still gets the insert, which shows
    // that the unheard request did not use up the action.
    if (request.beforeCallback) session->SetCallback();
  }
}

// A refused plan: the text is read and nothing is sent back.
const std::vector<int> kRead = {kPlanText, kPlanText};
const std::vector<int> kReadAndEdit = {kPlanText, kPlanText, kEdit};
// lstest-on-status reads the plan before it asks for the status, so a refused plan ends with kRead
// and no status call.
const std::vector<int> kReadStatusAndEdit = {kPlanText, kPlanText, kStatus, kEdit};
// turn-once asks for the status first and, when that is not 3, sends an empty edit without reading
// the plan.
const std::vector<int> kStatusAndEdit = {kStatus, kEdit};
const std::vector<int> kActing = {kStatus, kLog, kPlanText, kPlanText, kEdit};
// The status and the log line come before the plan is read, so both are still seen when the plan
// is then refused.
const std::vector<int> kActingRefused = {kStatus, kLog, kPlanText, kPlanText};
// turn-once after it has acted: neither status nor plan is asked for, and one empty edit is sent.
const std::vector<int> kEditOnly = {kEdit};

// Statuses that only 3 is equal to, on either side of it and at the ends of the range.
constexpr std::int32_t kLargeStatus = INT32_MAX;
constexpr std::int32_t kSmallestStatus = INT32_MIN;

// Both names are in all the registries pinned below, so this text is accepted by each shipped
// configuration.
const std::string kTwoSkills = R"(GoToPoint("1.5", "-2"), Kick("10"))";
// Dribble is in none of the pinned registries, and one unknown name among known ones is enough to
// refuse the whole text.
const std::string kUnknown = R"(Kick("1"), Dribble("2"), Turn("3"))";

// The one-shot configurations differ on a refused plan. lstest-once keeps its action: kUnknown
// gives only kRead, and the next request still inserts. turn-once spends it: Turn("75.0") is not
// in its registry, so the request ends after the reads, and the next one sends only an empty edit.
// With statuses 2, 2, 3, 3 turn-once sends empty, empty, the Turn insert, empty.
INSTANTIATE_TEST_SUITE_P(
    , PlanningRequest,
    testing::Values(
        Sequence{"LSTestOnceActsOnTheFirstRequestOnly",
                 "lstest-once",
                 {Answering("", 3, kReadAndEdit, kLSTestOnceInsert),
                  Answering("", 3, kReadAndEdit, ""), Answering(kTwoSkills, 3, kReadAndEdit, "")}},
        Sequence{"LSTestOnceAddsAtTheEndWithIndexMinusOne",
                 "lstest-once",
                 {Answering(kTwoSkills, std::nullopt, kReadAndEdit, kLSTestOnceInsert)}},
        Sequence{
            "LSTestOnceAsksNoStatusAndActsWhateverItIs",
            "lstest-once",
            {Answering("", 4, kReadAndEdit, kLSTestOnceInsert),
             Answering("", kLargeStatus, kReadAndEdit, ""), Answering("", -3, kReadAndEdit, ""),
             Answering("", kSmallestStatus, kReadAndEdit, ""), Answering("", 0, kReadAndEdit, ""),
             Answering("", 3, kReadAndEdit, "")}},
        Sequence{"LSTestOnceDoesNotActBeforeItHasACallback",
                 "lstest-once",
                 {BeforeCallback(Answering("", 3, {}, std::nullopt)),
                  Answering("", 3, kReadAndEdit, kLSTestOnceInsert)}},
        Sequence{"LSTestOnceKeepsItsFlagAcrossANewInstance",
                 "lstest-once",
                 {Answering("", 3, kReadAndEdit, kLSTestOnceInsert),
                  AfterNewInstance(Answering("", 3, kReadAndEdit, ""))}},
        Sequence{"LSTestOnceKeepsActionPendingWhenPlanIsRefused",
                 "lstest-once",
                 {Answering(kUnknown, 3, kRead, std::nullopt),
                  Answering(std::nullopt, 3, kReadAndEdit, kLSTestOnceInsert)}},
        Sequence{"LSTestOnStatusActsOnEveryStatusThree",
                 "lstest-on-status",
                 {Answering(kTwoSkills, 3, kReadStatusAndEdit, kLSTestOnStatusInsert),
                  Answering("", 3, kReadStatusAndEdit, kLSTestOnStatusInsert),
                  Answering("", 3, kReadStatusAndEdit, kLSTestOnStatusInsert),
                  Answering("", 2, kReadStatusAndEdit, "")}},
        Sequence{"LSTestOnStatusActsOnNoOtherStatus",
                 "lstest-on-status",
                 {Answering("", 4, kReadStatusAndEdit, ""),
                  Answering("", kLargeStatus, kReadStatusAndEdit, ""),
                  Answering("", -3, kReadStatusAndEdit, ""),
                  Answering("", kSmallestStatus, kReadStatusAndEdit, ""),
                  Answering("", 0, kReadStatusAndEdit, ""),
                  Answering("", 3, kReadStatusAndEdit, kLSTestOnStatusInsert)}},
        Sequence{"LSTestOnStatusCountsAnUnwrittenStatusAsZero",
                 "lstest-on-status",
                 {Answering("", std::nullopt, kReadStatusAndEdit, "")}},
        Sequence{"LSTestOnStatusAsksNoStatusWhenThePlanIsRefused",
                 "lstest-on-status",
                 {Answering("kick(\"1\")", 3, kRead, std::nullopt),
                  Answering("", 3, kReadStatusAndEdit, kLSTestOnStatusInsert)}},
        Sequence{"TurnOnceWithStatuses2233",
                 "turn-once",
                 {Answering(kTwoSkills, 2, kStatusAndEdit, ""),
                  Answering(kTwoSkills, 2, kStatusAndEdit, ""),
                  Answering(kTwoSkills, 3, kActing, kTurnOnceInsert),
                  Answering(kTwoSkills, 3, kEditOnly, "")}},
        Sequence{"TurnOnceActsOnNoOtherStatus",
                 "turn-once",
                 {Answering(kTwoSkills, 4, kStatusAndEdit, ""),
                  Answering(kTwoSkills, kLargeStatus, kStatusAndEdit, ""),
                  Answering(kTwoSkills, -3, kStatusAndEdit, ""),
                  Answering(kTwoSkills, kSmallestStatus, kStatusAndEdit, ""),
                  Answering(kTwoSkills, 0, kStatusAndEdit, ""),
                  Answering(kTwoSkills, 3, kActing, kTurnOnceInsert)}},
        Sequence{"TurnOnceCountsAnUnwrittenStatusAsZero",
                 "turn-once",
                 {Answering("", std::nullopt, kStatusAndEdit, "")}},
        Sequence{"TurnOnceKeepsItsFlagAcrossANewInstance",
                 "turn-once",
                 {Answering("", 3, kActing, kTurnOnceInsert),
                  AfterNewInstance(Answering("", 3, kEditOnly, ""))}},
        Sequence{"TurnOnceHasActedEvenWhenThePlanIsRefused",
                 "turn-once",
                 {Answering(R"(Turn("75.0"))", 3, kActingRefused, std::nullopt),
                  Answering("", 3, kEditOnly, "")}},
        Sequence{
            "ReplaceFirstIsAConfigurationLikeTheOthers",
            "replace-first",
            {Answering(kTwoSkills, 4, kReadAndEdit, R"(delete 0, insert 0 GoToPoint("0", "0"))"),
             Answering("", -3, kReadAndEdit, R"(insert 0 GoToPoint("0", "0"))"),
             Answering(kUnknown, kLargeStatus, kRead, std::nullopt)}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.label); });

// Which plan texts each configuration's registry accepts, by the skill names each text holds as
// the reader sees them (its facts list the names a registry knows): an accepted text gets the
// configuration's edit text (reading it logs nothing), a refused one no IPC_MSG_EDIT_PLAN.
struct PlanTextCase {
  const char* label;
  std::optional<std::string> text;
  std::vector<std::string> names;
  // Outranks the names: TextEndsInsideAParameter holds only Kick and GoToPoint, both known, and is
  // still refused.
  bool malformed = false;  // refused by every registry
};

// RegistryCase keeps pointers to these elements, so the array must outlive the tests. It copies
// kTwoSkills and kUnknown, which therefore have to be defined above it in this file.
const PlanTextCase kPlanTexts[] = {
    {"SkillsSplitByCommaBlank", kTwoSkills, {"GoToPoint", "Kick"}},
    {"SkillsWithoutSeparator", R"(GoToPoint("1.5", "-2")Kick("10"))", {"GoToPoint", "Kick"}},
    {"SkillsOnSeparateLines",
     "GoToPoint(\"1.5\", \"-2\")\r\nKick(\"10\")\n",
     {"GoToPoint", "Kick"}},
    {"EmptyText", "", {}},
    {"NullText", std::nullopt, {}},
    {"OnlyBlanksAndLineEnds", " \n\t \r\n", {}},
    {"StandUp", "StandUp()", {"StandUp"}},
    {"Turn", R"(Turn("75.0"))", {"Turn"}},
    {"LSTest", R"(LSTest("start", "1000"))", {"LSTest"}},
    {"TurnToBall", "TurnToBall()", {"TurnToBall"}},
    {"WalkBack", R"(WalkBack("1"))", {"WalkBack"}},
    {"LowerCaseName", R"(kick("1"))", {"kick"}},
    {"UpperCaseName", R"(KICK("1"))", {"KICK"}},
    {"PrefixOfAName", R"(Kic("1"))", {"Kic"}},
    {"NameWithMore", R"(Kicks("1"))", {"Kicks"}},
    {"StrayCharInsideAName", R"(Ki-ck("1"))", {"Ki-ck"}},
    {"BlankInANameIsDropped", R"(Ki ck("1"))", {"Kick"}},
    {"UnknownNameInTheMiddle", kUnknown, {"Kick", "Dribble", "Turn"}},
    {"TextEndsInsideAParameter", R"(Kick("1"), GoToPoint("2)", {"Kick", "GoToPoint"}, true},
    {"TextEndsInsideAName", R"(Kick("1") GoTo)", {"Kick", "GoTo"}, true},
};

// The registries' facts pinned for the shipped configurations, so that a wrong line in
// cmake/AiConfigurations.cmake cannot make the table above agree with a wrong registry.
TEST(DeclaredRegistries, TheShippedConfigurationsKnowTheirNames) {
  // The vectors are compared element by element, so the order of the names counts as well as their
  // presence.
  const std::vector<std::string> standard = {"GoToPoint", "Kick", "StandUp", "Turn", "LSTest"};
  // Turn and LSTest are absent here, so the Turn text is accepted by the two lstest configurations
  // and refused by turn-once.
  const std::vector<std::string> turnOnce = {"GoToPoint", "Kick", "StandUp", "TurnToBall",
                                             "WalkBack"};
  // The lookups are checked for null first, because the comparisons below dereference them.
  ASSERT_NE(aitest::FactsOf("lstest-once"), nullptr);
  ASSERT_NE(aitest::FactsOf("lstest-on-status"), nullptr);
  ASSERT_NE(aitest::FactsOf("turn-once"), nullptr);
  EXPECT_EQ(aitest::FactsOf("lstest-once")->knownSkills, standard);
  EXPECT_EQ(aitest::FactsOf("lstest-on-status")->knownSkills, standard);
  EXPECT_EQ(aitest::FactsOf("turn-once")->knownSkills, turnOnce);
}

struct RegistryCase {
  std::string configuration;
  // Points into kPlanTexts and owns nothing.
  const PlanTextCase* planText;
  bool accepted;
  std::string insert;
  // A status on which the configuration acts, so that an accepted text is answered with the insert
  // and not with an empty edit.
  std::int32_t status;
};

void PrintTo(const RegistryCase& registryCase, std::ostream* out) {
  *out << registryCase.configuration << " " << registryCase.planText->label;
}

// Pairs each modelled configuration with each plan text and works out the expected outcome from
// the facts alone, without loading a plug-in.
std::vector<RegistryCase> RegistryCases() {
  std::vector<RegistryCase> cases;
  for (const aitest::ConfigurationFacts& facts : aitest::ModelledConfigurations()) {
    // One model serves all the texts, because only Knows and InsertCommand are asked and no
    // request is played through it.
    const aitest::PlanningModel model(facts);
    for (const PlanTextCase& planText : kPlanTexts) {
      // For example, "Ki ck" is listed under the name Kick and so is accepted wherever Kick is
      // known, while "Ki-ck" keeps its dash and matches no pinned name.
      const bool accepted = !planText.malformed && model.Knows(planText.names);
      cases.push_back(
          {facts.name, &planText, accepted, model.InsertCommand(), facts.StatusThatActs()});
    }
  }
  return cases;
}

class SkillRegistry : public PluginTest, public testing::WithParamInterface<RegistryCase> {
 protected:
  // A load for each text, since a one-shot configuration must still have its action to spend.
  void SetUp() override { Load(GetParam().configuration); }
};

TEST_P(SkillRegistry, ReadsPlanText) {
  session->Start();
  host.script.planText = GetParam().planText->text;
  host.script.status = GetParam().status;
  session->Plan();
  // A refused text is read in full too, by the same two calls. For turn-once this also proves that
  // the status made it act, as it reads no plan otherwise.
  EXPECT_EQ(host.CallsOf(kPlanText).size(), 2u);
  const std::vector<CallRecord> edits = host.CallsOf(kEdit);
  if (GetParam().accepted) {
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].text, GetParam().insert);
  } else {
    EXPECT_TRUE(edits.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(, SkillRegistry, testing::ValuesIn(RegistryCases()),
                         [](const testing::TestParamInfo<RegistryCase>& info) {
                           // gtest does not accept a dash in a test name, and configuration names
                           // such as lstest-once have one, so the name goes through TestNameOf.
                           return TestNameOf(info.param.configuration) + "_" +
                                  info.param.planText->label;
                         });

// Every declared configuration whose line states its facts, the test-only ones included, against
// the prediction of its facts (tests/support/PlanningModel.h): statuses that do and do not make it
// act, an unwritten status, a refused plan, and a new instance, which leaves the one-shot state
// alone.
struct ModelRequest {
  // Acting and Idling are turned into numbers from the facts of the configuration under test;
  // Unwritten leaves the host's answer out.
  enum Status { Acting, Idling, Unwritten } status;
  std::optional<std::string> planText;
  // Must be kept in step with planText by hand: the model judges these names, while the plug-in
  // reads the text.
  std::vector<std::string> names;  // the skills the text names
  bool newInstanceFirst = false;
};

class DeclaredConfiguration : public PluginTest,
                              public testing::WithParamInterface<aitest::ConfigurationFacts> {
 protected:
  void SetUp() override { Load(GetParam().name); }
};

TEST_P(DeclaredConfiguration, BehavesAsItsFactsSay) {
  const aitest::ConfigurationFacts& facts = GetParam();
  // Not const, unlike the model in RegistryCases: it is asked for one prediction per request and
  // has to follow the plug-in through the whole sequence.
  aitest::PlanningModel model(facts);
  // The order matters. Two requests that may not act come first, then an acting status with a
  // refused plan, then one with an accepted plan, which shows whether the refusal spent the
  // action. The repeats after that tell one-shot configurations from those that act again.
  const std::vector<ModelRequest> requests = {
      {ModelRequest::Idling, kTwoSkills, {"GoToPoint", "Kick"}},
      {ModelRequest::Unwritten, "", {}},
      {ModelRequest::Acting, kUnknown, {"Kick", "Dribble", "Turn"}},
      {ModelRequest::Acting, kTwoSkills, {"GoToPoint", "Kick"}},
      {ModelRequest::Acting, std::nullopt, {}},
      {ModelRequest::Idling, "", {}},
      {ModelRequest::Acting, kTwoSkills, {"GoToPoint", "Kick"}, true}};
  session->Start();
  int number = 0;
  for (const ModelRequest& request : requests) {
    SCOPED_TRACE("request " + std::to_string(++number));
    if (request.newInstanceFirst) {
      // The model is deliberately not renewed along with the instance, so its prediction carries
      // the one-shot state across.
      session->Destroy();
      session->Start();
    }
    // Stays empty for Unwritten, so the host then writes no status.
    std::optional<std::int32_t> status;
    if (request.status == ModelRequest::Acting) status = facts.StatusThatActs();
    if (request.status == ModelRequest::Idling) status = facts.StatusThatIdles();
    host.script.planText = request.planText;
    host.script.status = status;
    host.ClearCalls();
    session->Plan();

    // An unwritten status is predicted as 0, the value the plug-in is expected to count it as.
    // Next is called exactly once per request, whatever the outcome.
    const aitest::ExpectedRequest expected =
        model.Next(status.value_or(0), model.Knows(request.names));
    EXPECT_EQ(host.Messages(), expected.calls);
    // The text comes from the facts, so a configuration may declare a log line of its own.
    ExpectLogLines(host, facts.logLine);
    ExpectEditText(host, expected.editText);
  }
}

INSTANTIATE_TEST_SUITE_P(, DeclaredConfiguration,
                         testing::ValuesIn(aitest::ModelledConfigurations()),
                         [](const testing::TestParamInfo<aitest::ConfigurationFacts>& info) {
                           return TestNameOf(info.param.name);
                         });

}  // namespace
