// Planning requests as a host sees them: how the plan text is read, how many edit texts come
// back, whether they apply to the host's plan, and the slots of every call. The host plays a few
// runs of requests with changing status codes, keeps its own plan and applies each edit text, as
// a real host does, so each request sees the plan the previous ones made.
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/trace/TraceValue.h"
#include "host/validation/CheckSession.h"
#include "host/validation/CountText.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

struct PlanRun {
  HostPlan plan;
  // An empty entry means that the host leaves the status slot unwritten for that request.
  std::vector<std::optional<std::int32_t>> statuses;
  // Destroy and start the instance again before this request (0: never).
  std::size_t restartBefore = 0;
};

struct PlanRequestSeen {
  std::string label;
  std::vector<CallRecord> calls;
  std::vector<std::string> editProblems;
};

// Gives a skill of 0 to 3 parameters with 0 to 5 characters each. Taking remainders of the raw
// generator, instead of a standard distribution, gives the same skills for a seed with every
// standard library. The order of the draws matters too, since one more draw shifts all that
// follow.
HostSkill RandomSkill(std::mt19937_64& random) {
  static const char* const names[] = {"GoToPoint", "Kick",       "StandUp", "Turn",
                                      "LSTest",    "TurnToBall", "WalkBack"};
  // Comma, parentheses and the quote also have a meaning in plan text, so random parameters
  // exercise its quoting. The `sizeof characters - 1` below leaves out the closing null, giving 12
  // characters to pick from.
  static const char characters[] = "ab19.-, ()\"x";
  HostSkill skill;
  skill.name = names[random() % 7];
  const std::size_t params = random() % 4;
  for (std::size_t i = 0; i < params; ++i) {
    std::string param;
    const auto length = static_cast<std::size_t>(random() % 6);
    for (std::size_t j = 0; j < length; ++j)
      param += characters[random() % (sizeof characters - 1)];
    skill.params.push_back(param);
  }
  return skill;
}

// Builds four fixed runs, which are the same for every seed, and three random ones of 8 requests
// each: 6 + 5 + 4 + 2 + 24 = 41 requests in all. The third fixed run has doubled quotes, a comma
// and a parenthesis inside its parameters.
std::vector<PlanRun> PlanRuns(std::uint64_t seed) {
  using S = std::optional<std::int32_t>;
  std::vector<PlanRun> runs = {
      {{}, {3, 2, 3, 0, S{}, 3}, 0},
      {ReadPlanText(R"~(GoToPoint("1.5", "-2"), Kick("10"))~"), {2, 2, 3, 3, 1}, 0},
      {ReadPlanText(R"~(StandUp(), Turn("a""b", "x, y)"), LSTest("start", "1000"))~"),
       {3, 3, 2, 3},
       2},
      {ReadPlanText(R"~(TurnToBall(), WalkBack("2"))~"), {3, 3}, 0},
  };
  std::mt19937_64 random(seed);
  for (int r = 0; r < 3; ++r) {
    PlanRun run;
    const auto skills = static_cast<std::size_t>(random() % 7);
    for (std::size_t i = 0; i < skills; ++i) run.plan.push_back(RandomSkill(random));
    const S choices[] = {0, 1, 2, 3, 3, 3, S{}};
    for (int i = 0; i < 8; ++i) run.statuses.push_back(choices[random() % 7]);
    // Draws 0 to 7, and a random run has 8 requests, so a nonzero value falls inside the run; 0
    // leaves it without a restart.
    run.restartBefore = random() % 8;
    runs.push_back(run);
  }
  return runs;
}

// Applies the edit texts in call order and changes `plan` in place. A null or failing text is
// noted and the loop goes on, so a later edit of the same request is still tried, on the plan as
// it then stands.
std::vector<std::string> ApplyEdits(const std::vector<CallRecord>& calls, HostPlan& plan) {
  std::vector<std::string> problems;
  for (const CallRecord& call : calls) {
    if (call.message != IPC_MSG_EDIT_PLAN) continue;
    if (!call.text) {
      problems.push_back("IPC_MSG_EDIT_PLAN carried a null text");
      continue;
    }
    try {
      ApplyEditText(plan, *call.text);
    } catch (const EditTextError& error) {
      problems.push_back("the edit text " + Shortened(*call.text) +
                         " does not apply: " + error.what());
    }
  }
  return problems;
}

// Plays each run in a session of its own and hands every request to `inspect` once its edits are
// applied. The plan carries over: edits change `plan`, and the next turn writes its text from
// that. An exception from `inspect` ends the whole walk, so a check reports the first request that
// breaks its rule.
void ForEachPlanRequest(const CheckContext& context,
                        const std::function<void(const PlanRequestSeen&)>& inspect) {
  const std::vector<PlanRun> runs = PlanRuns(context.seed);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    CheckSession session(context);
    session.Start();
    HostPlan plan = runs[r].plan;
    for (std::size_t i = 0; i < runs[r].statuses.size(); ++i) {
      // The host keeps its plan across the restart, so the fresh instance meets a plan that the
      // old one could already have edited. A restartBefore of 2 restarts between the requests
      // labelled 2 and 3, because labels count from 1.
      if (i > 0 && i == runs[r].restartBefore) {
        session.Destroy();
        session.Start();
      }
      const std::string planText = WritePlanText(plan);
      const auto& status = runs[r].statuses[i];
      session.host.script.planText = planText;
      session.host.script.status = status;
      session.TakeCalls();
      session.Plan();
      PlanRequestSeen seen;
      seen.label = "run " + std::to_string(r + 1) + ", request " + std::to_string(i + 1) +
                   " (status " + (status ? std::to_string(*status) : std::string("unwritten")) +
                   ", plan text " + Shortened(planText) + ")";
      seen.calls = session.TakeCalls();
      seen.editProblems = ApplyEdits(seen.calls, plan);
      inspect(seen);
    }
  }
}

// The pointers refer into `calls`, so that vector must outlive the result and stay unchanged.
std::vector<const CallRecord*> CallsOf(const std::vector<CallRecord>& calls, int message) {
  std::vector<const CallRecord*> selected;
  for (const CallRecord& call : calls) {
    if (call.message == message) selected.push_back(&call);
  }
  return selected;
}

void PlanTextTwoCallProtocol(const CheckContext& context) {
  ForEachPlanRequest(context, [](const PlanRequestSeen& seen) {
    const auto reads = CallsOf(seen.calls, IPC_MSG_GET_PLAN_TEXT);
    Require(reads.empty() || reads.size() == 2,
            seen.label + ": IPC_MSG_GET_PLAN_TEXT was called " + TimesText(reads.size()) +
                "; a request reads the plan text at most once, in two calls");
    if (reads.empty()) return;
    const CallRecord& first = *reads[0];
    const CallRecord& second = *reads[1];
    // An absent flag equals neither true nor false, so a call without a flag slot fails here too.
    Require(first.flag == true && second.flag == false,
            seen.label + ": the two IPC_MSG_GET_PLAN_TEXT calls must carry the flag 1, then 0");
    Require(!first.OutputSlotIsNull(0), seen.label + ": IPC_MSG_GET_PLAN_TEXT had no text slot");
    Require(first.pointerOnEntry == nullptr,
            seen.label + ": the text slot was not null before the first IPC_MSG_GET_PLAN_TEXT");
    Require(
        first.inputs == second.inputs && first.outputs == second.outputs,
        seen.label + ": the second IPC_MSG_GET_PLAN_TEXT call used other arrays than the first");
  });
}

// Zero edits pass here, since a request that refused its text sends none; PlanRequestAnswersOnce
// asks for exactly one, with texts that name no skill to refuse.
void OneEditPerPlanRequest(const CheckContext& context) {
  ForEachPlanRequest(context, [](const PlanRequestSeen& seen) {
    const auto edits = CallsOf(seen.calls, IPC_MSG_EDIT_PLAN);
    Require(edits.size() <= 1, seen.label + ": " +
                                   CountText(edits.size(), "IPC_MSG_EDIT_PLAN call") +
                                   "; a request sends at most one");
  });
}

// The applying was done by ForEachPlanRequest; this only reports the first problem. The message is
// built even when there is none, hence the test before editProblems[0].
void EditTextApplies(const CheckContext& context) {
  ForEachPlanRequest(context, [](const PlanRequestSeen& seen) {
    Require(seen.editProblems.empty(),
            seen.label + ": " + (seen.editProblems.empty() ? "" : seen.editProblems[0]));
  });
}

bool IsCallbackMessage(int message) {
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT:
    case IPC_MSG_GET_STATUS:
    case IPC_MSG_GET_PLAYER_IDS:
    case IPC_MSG_GET_PLAYER:
    case IPC_MSG_GET_FLAGS:
    case IPC_MSG_LOG:
    case IPC_MSG_EDIT_PLAN: return true;
    default: return false;
  }
}

void RequireSlots(const PlanRequestSeen& seen, const CallRecord& call) {
  const std::string at = seen.label + ": " + MessageName(call.message);
  Require(IsCallbackMessage(call.message), seen.label + ": the host was called with message " +
                                               std::to_string(call.message) +
                                               ", which is not of this protocol");
  switch (call.message) {
    case IPC_MSG_GET_PLAN_TEXT: Require(call.flag.has_value(), at + " had no flag slot"); break;
    case IPC_MSG_GET_STATUS:
      // This must come first: Require leaves the function when it fails, so the index below is
      // reached only with a slot present.
      Require(!call.countsOnEntry.empty(), at + " had no status slot");
      // The host may leave this slot unwritten, as some runs do, and the plug-in then reads back
      // what it put there itself; starting at 0 gives that case a fixed meaning.
      Require(call.countsOnEntry[0] == 0, at + ": the status slot held " +
                                              std::to_string(call.countsOnEntry[0]) +
                                              " before the host answered; it must start at 0");
      break;
    case IPC_MSG_LOG:
      Require(call.number == AI_LOG_LEVEL, at + " must carry the level 2");
      Require(call.text.has_value(), at + " carried a null text");
      Require(call.text->size() <= AI_LOG_MAX_CHARS,
              at + " carried " + std::to_string(call.text->size()) +
                  " characters; a log line holds at most 1023");
      break;
    case IPC_MSG_EDIT_PLAN: Require(call.text.has_value(), at + " carried a null text"); break;
    default: break;
  }
}

void PlanRequestSlotRules(const CheckContext& context) {
  ForEachPlanRequest(context, [](const PlanRequestSeen& seen) {
    for (const CallRecord& call : seen.calls) RequireSlots(seen, call);
  });
}

using Status = std::optional<std::int32_t>;

std::string StatusText(const Status& status) {
  return status ? std::to_string(*status) : std::string("unwritten");
}

std::string PlanTextShown(const std::optional<std::string>& text) {
  return text ? Shortened(*text) : std::string("null");
}

// Sends one plan request with this plan text and status and hands back its calls.
std::vector<CallRecord> RequestWith(CheckSession& session, const std::optional<std::string>& text,
                                    const Status& status) {
  session.host.script.planText = text;
  session.host.script.status = status;
  session.TakeCalls();
  session.Plan();
  return session.TakeCalls();
}

// A plan text that is empty, blank or null names no skill, so no registry refuses it, and every
// plug-in of this protocol answers such a request, whatever its status, whether its planning
// step acts or not and whether it reads the text at all: the answer is how the host learns
// that the request is over.
void PlanRequestAnswersOnce(const CheckContext& context) {
  // Taken in turn by i % 3: request 1 gets the empty text, 2 the null one, 3 the blank one, 4 the
  // empty one again. In the first run, request 5 thus pairs the null text with an unwritten
  // status.
  const std::vector<std::optional<std::string>> texts = {std::string(), std::nullopt,
                                                         std::string(" \n\t ")};
  const std::vector<std::vector<Status>> runs = {{3, 2, 3, 0, Status{}, 3, 1, 3},
                                                 {2, Status{}, 0, 3, 3, 2}};
  for (std::size_t r = 0; r < runs.size(); ++r) {
    CheckSession session(context);
    session.Start();
    for (std::size_t i = 0; i < runs[r].size(); ++i) {
      // Request 6 goes to a fresh instance in both runs, with the blank text because 5 % 3 is 2;
      // the status is 3 in the first run and 2 in the second.
      if (i == 5) {
        session.Destroy();
        session.Start();
      }
      const auto& text = texts[i % texts.size()];
      const auto calls = RequestWith(session, text, runs[r][i]);
      const std::string label = "run " + std::to_string(r + 1) + ", request " +
                                std::to_string(i + 1) + " (plan text " + PlanTextShown(text) +
                                ", status " + StatusText(runs[r][i]) + ")";
      const std::size_t edits = CallsOf(calls, IPC_MSG_EDIT_PLAN).size();
      Require(edits == 1, label + ": " + CountText(edits, "IPC_MSG_EDIT_PLAN call") +
                              "; a request whose plan text names no skill is answered exactly "
                              "once, also when nothing changes (with an empty edit text)");
      Require(calls.back().message == IPC_MSG_EDIT_PLAN,
              label + ": " + MessageName(calls.back().message) +
                  " came after IPC_MSG_EDIT_PLAN; the answer is the last call of a request");
    }
  }
}

// A plan text with a skill name that no registry knows: a request that has read it ends without
// an answer, and the plug-in goes on as before. Status 3 makes every planning step of this
// protocol act, so each reads the text at some request; a request that does not read the text
// (a one-shot step after acting) may answer it, since it refused nothing.
void NoAnswerAfterRefusedText(const CheckContext& context) {
  // The unknown name stands first, in the middle after a valid skill, as a known name in the wrong
  // case, and last without a comma before it.
  const char* const refused[] = {R"~(Dribble("1"))~", R"~(Kick("1"), Dribble("2"), Turn("3"))~",
                                 R"~(kick("1"))~", R"~(GoToPoint("1", "2") Pass())~"};
  // One session serves all the requests with no restart, so state left behind by a refused text
  // can show in a later one.
  CheckSession session(context);
  session.Start();
  std::size_t readAndRefused = 0;
  // Each text is sent twice, and each is followed by an empty one: 8 rounds of 2 requests. Round i
  // = 4 starts over with the first text as request 9 and follows it with request 10.
  for (std::size_t i = 0; i < 2 * std::size(refused); ++i) {
    const std::string text = refused[i % std::size(refused)];
    const std::string label =
        "request " + std::to_string(2 * i + 1) + " (plan text " + Shortened(text) + ", status 3)";
    const auto calls = RequestWith(session, text, 3);
    const bool read = !CallsOf(calls, IPC_MSG_GET_PLAN_TEXT).empty();
    if (read) {
      ++readAndRefused;
      const std::size_t edits = CallsOf(calls, IPC_MSG_EDIT_PLAN).size();
      Require(edits == 0, label + ": " + CountText(edits, "IPC_MSG_EDIT_PLAN call") +
                              " after reading a plan text with an unknown skill name; such a "
                              "request ends without an answer");
    }
    const auto next = RequestWith(session, std::string(), 3);
    const std::size_t answers = CallsOf(next, IPC_MSG_EDIT_PLAN).size();
    Require(answers == 1, "request " + std::to_string(2 * i + 2) +
                              " (an empty plan text, status 3), after " + label + ": " +
                              CountText(answers, "IPC_MSG_EDIT_PLAN call") +
                              "; a refused text must not change how the next request is answered");
  }
  // Without one read, the no-answer rule was not put to the test, so the check counts as skipped,
  // not as passed. A wrong answer to a follow-up request has failed it before this point.
  if (readAndRefused == 0) {
    throw CheckSkipped("the plug-in read none of the plan texts, so it refused none");
  }
}

}  // namespace

// The third field is true for the checks that go through ForEachPlanRequest and so depend on
// context.seed, and false for the two that use fixed texts and statuses.
std::vector<ValidationCheck> PlanRequestChecks() {
  return {
      {"plan-text-two-call-protocol",
       "a plan request reads the plan text at most once: flag 1, then flag 0, same arrays", true,
       PlanTextTwoCallProtocol},
      {"one-edit-per-plan-request", "a plan request sends at most one IPC_MSG_EDIT_PLAN", true,
       OneEditPerPlanRequest},
      {"edit-text-applies",
       "every edit text parses as edit commands and applies to the host's plan", true,
       EditTextApplies},
      {"plan-request-answers-once",
       "a plan request with an empty or null plan text ends with one IPC_MSG_EDIT_PLAN, its last "
       "call",
       false, PlanRequestAnswersOnce},
      {"no-answer-after-refused-text",
       "a request that read an unknown skill name sends no IPC_MSG_EDIT_PLAN; the next one is "
       "answered once",
       false, NoAnswerAfterRefusedText},
      {"plan-request-slot-rules",
       "plan requests use only callback messages of the protocol, with their slots as defined",
       true, PlanRequestSlotRules},
  };
}

}  // namespace aihost
