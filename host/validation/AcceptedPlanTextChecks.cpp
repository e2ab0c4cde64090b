// Which plan texts the plug-in accepts. A request that reads the plan text and then sends no
// IPC_MSG_EDIT_PLAN refused the text; one that answers accepted it. A plug-in may refuse names it
// does not know, but nothing else of a text of the grammar: not the plan its own edit texts made,
// and not a plan it accepted once, written with other parameter texts.
#include <optional>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/validation/CheckSession.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

enum class Reading { NotRead, Accepted, Refused };

struct PlanReadingSeen {
  Reading reading = Reading::NotRead;
  std::vector<std::string> edits;
};

bool Has(const std::vector<CallRecord>& calls, int message) {
  for (const CallRecord& call : calls) {
    if (call.message == message) return true;
  }
  return false;
}

PlanReadingSeen Request(CheckSession& session, const std::string& planText, std::int32_t status) {
  session.host.script.planText = planText;
  session.host.script.status = status;
  session.TakeCalls();
  session.Plan();
  PlanReadingSeen seen;
  const std::vector<CallRecord> calls = session.TakeCalls();
  for (const CallRecord& call : calls) {
    if (call.message == IPC_MSG_EDIT_PLAN && call.text) seen.edits.push_back(*call.text);
  }
  if (Has(calls, IPC_MSG_GET_PLAN_TEXT)) {
    seen.reading = Has(calls, IPC_MSG_EDIT_PLAN) ? Reading::Accepted : Reading::Refused;
  }
  return seen;
}

// Plans of the skill names this protocol's configurations know; a plug-in that refuses one of
// them at the first request is not judged on it.
const std::vector<HostPlan>& StartingPlans() {
  static const std::vector<HostPlan> plans = {
      {},
      ReadPlanText(R"~(GoToPoint("1.5", "-2"), Kick("10"))~"),
      ReadPlanText(R"~(StandUp(), Turn("75.0"), LSTest("start", "1000"))~"),
      ReadPlanText(R"~(TurnToBall(), WalkBack("2"))~"),
  };
  return plans;
}

// Applies the request's edit texts; false when one does not apply (edit-text-applies reports
// that).
bool Applied(HostPlan& plan, const std::vector<std::string>& edits) {
  try {
    for (const std::string& edit : edits) ApplyEditText(plan, edit);
  } catch (const EditTextError&) {
    return false;
  }
  return true;
}

void OwnEditsGiveAcceptedPlan(const CheckContext& context) {
  const std::int32_t statuses[] = {3, 3, 2, 3, 3, 0, 3, 3};
  constexpr std::size_t kRestartBefore = 4;
  bool judged = false;
  for (const HostPlan& start : StartingPlans()) {
    CheckSession session(context);
    session.Start();
    HostPlan plan = start;
    bool edited = false;
    for (std::size_t i = 0; i < std::size(statuses); ++i) {
      // The host's plan outlives the instance: a planning step that reads the text only until
      // it acted reads the edited plan again in a new instance.
      if (i == kRestartBefore) {
        session.Destroy();
        session.Start();
      }
      const std::string text = WritePlanText(plan);
      const PlanReadingSeen seen = Request(session, text, statuses[i]);
      if (seen.reading == Reading::Refused) {
        Require(!edited, "request " + std::to_string(i + 1) +
                             (i >= kRestartBefore ? " (of a new instance, status " : " (status ") +
                             std::to_string(statuses[i]) + ") refused the plan text " +
                             Shortened(text) + ", which the plug-in's own edit texts made from " +
                             Shortened(WritePlanText(start)) +
                             "; a plan the plug-in wrote must be one it reads");
        break;  // a starting plan with names this plug-in does not know
      }
      judged = judged || (edited && seen.reading == Reading::Accepted);
      if (!Applied(plan, seen.edits)) break;
      edited = edited || WritePlanText(plan) != text;
    }
  }
  if (!judged) {
    throw CheckSkipped("no request read a plan that the plug-in's own edit texts had changed");
  }
}

// Parameter texts of the grammar: any bytes but NUL, quotes doubled, and the blanks the plug-in
// must take inside a parameter (blank, tab, line end).
const char* const kOtherParameters[] = {
    "",   "0",    "-12.5e3", "x",           "a\"b",         "\"", ", ",
    ")",  "(",    "a, b)",   "Kick(\"1\")", "\xC3\xA9\xFF", " ",  "a b",
    "\t", "1\n2", " 1 ",     "\r\n",        "\v\f"};

HostPlan WithEveryParameter(HostPlan plan, const std::string& parameter) {
  for (HostSkill& skill : plan) {
    for (std::string& param : skill.params) param = parameter;
  }
  return plan;
}

// The first request of a fresh instance that reads the text tells whether it accepts it.
Reading FreshReading(const CheckContext& context, const std::string& text) {
  CheckSession session(context);
  session.Start();
  for (int i = 0; i < 3; ++i) {
    const Reading reading = Request(session, text, 3).reading;
    if (reading != Reading::NotRead) return reading;
  }
  return Reading::NotRead;
}

void AcceptedPlanStaysAccepted(const CheckContext& context) {
  bool judged = false;
  for (const HostPlan& plan : StartingPlans()) {
    if (plan.empty()) continue;
    const std::string accepted = WritePlanText(plan);
    if (FreshReading(context, accepted) != Reading::Accepted) continue;
    judged = true;
    for (const char* parameter : kOtherParameters) {
      const std::string text = WritePlanText(WithEveryParameter(plan, parameter));
      Require(FreshReading(context, text) != Reading::Refused,
              "the plug-in refused the plan text " + Shortened(text) + ", though it accepted " +
                  Shortened(accepted) +
                  "; only the parameter texts differ, and the grammar allows any bytes but NUL "
                  "there (quotes doubled), blanks and line ends included");
    }
  }
  if (!judged) throw CheckSkipped("the plug-in accepted none of the plans tried");
}

}  // namespace

std::vector<ValidationCheck> AcceptedPlanTextChecks() {
  return {
      {"own-edits-give-accepted-plan",
       "the plan its own edit texts made, applied by the host, is accepted on the next requests",
       false, OwnEditsGiveAcceptedPlan},
      {"accepted-plan-stays-accepted",
       "a plan it accepted is accepted with any other parameter texts of the grammar too", false,
       AcceptedPlanStaysAccepted},
  };
}

}  // namespace aihost
