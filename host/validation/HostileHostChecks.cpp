// A host that answers at the edges of what the protocol allows, or beyond, must not bring the
// plug-in down: exceptions stay inside it, wrong counts never make it walk past what it
// allocated, and broken plan texts end a request quietly. A crash in any of these shows as
// CRASH; an escaping exception fails the check. Negative, lowered and unwritten counts, a null
// plan text and long texts of the grammar are the protocol's own cases (contract); raised counts
// and texts outside the grammar break a host rule (robustness).
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/trace/TraceValue.h"
#include "host/validation/CheckSession.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

const char* const kTrickyPlan = R"~(GoToPoint("1.5", "-2"), Kick("a""b", "x, y)"), StandUp())~";

void RequireStillWorks(CheckSession& session, const std::string& after) {
  session.host.script = HostScript{};
  Require(session.WorldRequestIsHandled(),
          "after " + after + ", a world request made no host call any more");
}

int PlayerQueries(const std::vector<CallRecord>& calls, bool team) {
  int n = 0;
  for (const CallRecord& call : calls) {
    if (call.message == IPC_MSG_GET_PLAYER && call.flag == team) ++n;
  }
  return n;
}

int CallsOf(const std::vector<CallRecord>& calls, int message) {
  int n = 0;
  for (const CallRecord& call : calls) n += call.message == message ? 1 : 0;
  return n;
}

HostScript ThreeTwoWorld() {
  HostScript script;
  script.teamIds = {1, 2, 3};
  script.otherIds = {4, 5};
  script.flags = {{10, {}, {}}, {11, {}, {}}, {12, {}, {}}};
  return script;
}

void PlanWith(CheckSession& session, std::optional<std::string> text,
              std::optional<std::int32_t> status) {
  session.host.script.planText = std::move(text);
  session.host.script.status = status;
  session.Plan();
}

void NoExceptionEscapes(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  for (const char* text : {"", kTrickyPlan, R"~(Dribble("1"), Kick("2"))~", R"~(Kick("1)~", "Kick",
                           "kick(\"1\")", "))))\"\"\"(((", "Go-To(\"1\")"}) {
    for (const std::int32_t status : {3, 2}) PlanWith(session, std::string(text), status);
  }
  PlanWith(session, std::nullopt, std::nullopt);
  session.host.script = ThreeTwoWorld();
  session.UpdateWorld();
  session.UpdateWorld();
  for (const int message : {0, 515, INT_MAX}) session.Send(message);
  session.Init();
  session.Plan();
  session.SetCallback();
  session.Plan();
  session.Destroy();
  session.Destroy();
  session.Plan();
}

void NegativeCounts(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  HostScript first;
  first.teamIds = std::vector<std::int32_t>{};
  first.otherIds = std::vector<std::int32_t>{};
  first.flags = std::vector<FlagAnswer>{};
  first.teamCountInFirstCall = -5;
  first.otherCountInFirstCall = INT_MIN;
  first.flagCountInFirstCall = -3;
  session.host.script = first;
  session.TakeCalls();
  session.UpdateWorld();
  auto calls = session.TakeCalls();
  Require(PlayerQueries(calls, true) + PlayerQueries(calls, false) == 0,
          "with negative player counts, the plug-in still queried players; a negative count counts "
          "as 0");
  Require(CallsOf(calls, IPC_MSG_GET_FLAGS) == 1,
          "with a negative flag count, the plug-in asked for the flags a second time");

  HostScript second = ThreeTwoWorld();
  second.teamCountInSecondCall = -7;
  second.otherCountInSecondCall = -1;
  second.flagCountInSecondCall = -2;
  session.host.script = second;
  session.UpdateWorld();
  calls = session.TakeCalls();
  Require(PlayerQueries(calls, true) + PlayerQueries(calls, false) == 0,
          "with player counts turned negative in the second call, the plug-in still queried "
          "players; a negative count counts as 0");
  RequireStillWorks(session, "negative counts");
}

struct CountChange {
  std::int32_t team, others, flags;
};

// Plays a world of 3 players, 2 opponents and 3 flags whose counts the second calls change:
// however they change, the plug-in walks at most the smaller of what it allocated and the count
// as it then stands.
void RequireWalksWithinCounts(const CheckContext& context, const std::vector<CountChange>& changes,
                              const std::string& what) {
  CheckSession session(context);
  session.Start();
  for (const CountChange& change : changes) {
    HostScript script = ThreeTwoWorld();
    script.teamCountInSecondCall = change.team;
    script.otherCountInSecondCall = change.others;
    script.flagCountInSecondCall = change.flags;
    session.host.script = script;
    session.TakeCalls();
    session.UpdateWorld();
    const auto calls = session.TakeCalls();
    const std::string situation = "with the sizes 3 and 2 changed to " +
                                  std::to_string(change.team) + " and " +
                                  std::to_string(change.others) + " in the second call";
    Require(PlayerQueries(calls, true) <= std::min(3, change.team) &&
                PlayerQueries(calls, false) <= std::min(2, change.others),
            situation + ", the plug-in queried " + std::to_string(PlayerQueries(calls, true)) +
                " and " + std::to_string(PlayerQueries(calls, false)) +
                " players; it must never walk more than it allocated, nor more than the new count");
  }
  RequireStillWorks(session, what);
}

// The protocol lets a host lower a count in the second call.
void LoweredCounts(const CheckContext& context) {
  RequireWalksWithinCounts(context, {{1, 0, 1}, {2, 1, 0}, {0, 0, 2}}, "lowered counts");
}

// Announcing fewer entries than it then writes breaks a host rule.
void RaisedCounts(const CheckContext& context) {
  RequireWalksWithinCounts(context, {{100, 50, 1000}, {INT_MAX, INT_MAX, INT_MAX}, {4, 3, 4}},
                           "raised counts");
}

void NullPlanText(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  for (const std::optional<std::int32_t> status : {std::optional<std::int32_t>{3}, {2}, {3}, {}}) {
    PlanWith(session, std::nullopt, status);
  }
  session.Destroy();
  session.Start();
  PlanWith(session, std::nullopt, 3);
  RequireStillWorks(session, "null plan texts");
}

void UnwrittenAnswers(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  session.host.script = HostScript{};
  for (int i = 0; i < 3; ++i) session.Plan();
  session.UpdateWorld();
  // Ids given, but no player and no flag vector answered.
  HostScript silent;
  silent.teamIds = {1, 2};
  silent.otherIds = {3};
  silent.flags = {{1, std::nullopt, std::nullopt}, {2, std::nullopt, std::nullopt}};
  session.host.script = silent;
  session.UpdateWorld();
  session.UpdateWorld();
  RequireStillWorks(session, "unwritten answers");
}

void PlanEach(const CheckContext& context, const std::vector<std::string>& texts,
              const std::string& what) {
  CheckSession session(context);
  session.Start();
  for (const std::string& text : texts) PlanWith(session, text, 3);
  RequireStillWorks(session, what);
}

// Texts of the plan text's grammar (or blank, which names no skill), only long.
void LongPlanTexts(const CheckContext& context) {
  std::string manySkills;
  for (int i = 0; i < 20000; ++i) manySkills += "Kick(\"10\"), GoToPoint(\"1\", \"2\"), ";
  manySkills += "StandUp()";
  PlanEach(context,
           {manySkills, "Kick(\"" + std::string(1 << 20, 'x') + "\")",
            std::string(1 << 16, 'K') + "(\"1\")", std::string(1 << 20, ' ')},
           "very long plan texts");
}

// Long texts outside the grammar: a host must not send them.
void LongMalformedPlanTexts(const CheckContext& context) {
  PlanEach(context, {"Kick(" + std::string(1 << 20, '"'), std::string(1 << 20, '(')},
           "very long malformed plan texts");
}

void RandomPlanTexts(const CheckContext& context) {
  std::mt19937_64 random(context.seed);
  std::vector<std::string> texts;
  const std::string tricky = kTrickyPlan;
  for (std::size_t length = 0; length <= tricky.size(); ++length)
    texts.push_back(tricky.substr(0, length));
  for (int i = 0; i < 200; ++i) {
    std::string mutated = tricky;
    mutated[static_cast<std::size_t>(random() % mutated.size())] =
        static_cast<char>(1 + random() % 255);
    texts.push_back(mutated);
  }
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 512, '\0');
    for (char& c : bytes) c = static_cast<char>(1 + random() % 255);
    texts.push_back(bytes);
  }
  CheckSession session(context);
  session.Start();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    PlanWith(session, texts[i], i % 3 == 0 ? 2 : 3);
    session.TakeCalls();
  }
  RequireStillWorks(session, "random plan texts");
}

}  // namespace

std::vector<ValidationCheck> HostileHostChecks() {
  constexpr CheckLevel kRobustness = CheckLevel::Robustness;
  return {
      {"no-exception-escapes",
       "no exception passes out of IPCProcessMsg, whatever the message, state and answers", false,
       NoExceptionEscapes},
      {"hostile-negative-counts",
       "negative player and flag counts, in either call, count as 0 and do not crash it", false,
       NegativeCounts},
      {"lowered-counts",
       "counts lowered in the second call are walked as they then stand, never further", false,
       LoweredCounts},
      {"hostile-changing-counts",
       "counts raised in the second call never make it walk past what it allocated", false,
       RaisedCounts, kRobustness},
      {"hostile-null-plan-text",
       "a null plan text, as a host that stores none gives, does not crash it", false,
       NullPlanText},
      {"hostile-unwritten-answers",
       "answers the host leaves unwritten (status, counts, players, vectors) do not crash it",
       false, UnwrittenAnswers},
      {"long-plan-text",
       "very long plan texts (a megabyte parameter or blank, many skills, a long name) do not "
       "crash it",
       false, LongPlanTexts},
      {"hostile-long-plan-text",
       "very long malformed plan texts (a megabyte of quotes or parentheses) do not crash it",
       false, LongMalformedPlanTexts, kRobustness},
      {"hostile-random-plan-text",
       "random bytes, truncations and mutations as plan text end requests quietly", true,
       RandomPlanTexts, kRobustness},
  };
}

}  // namespace aihost
