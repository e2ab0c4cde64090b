#include "PlanScript.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "CNamedSkill.h"
#include "CheckNames.h"
#include "host/plan/HostSkillTextReader.h"
#include "plan/CActionPlan.h"

namespace hostcheck {
namespace {

using ai::CActionPlan;

// Repair requests allowed before a step counts as not run.
constexpr int kRepairsPerStep = 8;
// How much of a plan a log line shows.
constexpr std::size_t kShown = 300;

using Params = std::initializer_list<const char*>;

CNamedSkill Skill(const char* name, Params params) {
  CNamedSkill skill(name);
  for (const char* param : params) skill.AddParam(param);
  return skill;
}

void Insert(CActionPlan& plan, const char* name, Params params, std::int32_t index) {
  const CNamedSkill skill = Skill(name, params);
  plan.InsertSkill(&skill, index);
}

// The host replaces the whole skill at the index, name included. The plug-in's own plan keeps
// the old object's class there (only the parameters are copied), so its name is set to match.
void Set(CActionPlan& plan, const char* name, Params params, std::int32_t index) {
  const CNamedSkill skill = Skill(name, params);
  plan.SetSkill(&skill, index);
  static_cast<CNamedSkill*>(plan.GetSkill(index))->name = skill.name;
}

void Reset(CActionPlan& plan) { plan.Clear(); }
void InsertMinusOne(CActionPlan& plan) { Insert(plan, "Turn", {"2"}, -1); }
void InsertAtZero(CActionPlan& plan) { Insert(plan, "GoToPoint", {"0"}, 0); }
void InsertInTheMiddle(CActionPlan& plan) {
  Insert(plan, "LSTest", {"m"}, plan.GetSkillCount() / 2);
}
void InsertAtTheEnd(CActionPlan& plan) { Insert(plan, "Kick", {"e"}, plan.GetSkillCount()); }
void InsertPastTheEnd(CActionPlan& plan) { Insert(plan, "Turn", {"p"}, plan.GetSkillCount() + 10); }
void SetSecond(CActionPlan& plan) { Set(plan, "Kick", {"s"}, 1); }
void DeleteFirst(CActionPlan& plan) { plan.DeleteSkill(0); }
void DeleteLast(CActionPlan& plan) { plan.DeleteSkill(plan.GetSkillCount() - 1); }
void JoinedCommands(CActionPlan& plan) {
  Insert(plan, "Turn", {"j1"}, -1);
  Set(plan, "Kick", {"j0"}, 0);
  Insert(plan, "GoToPoint", {"j2"}, -1);
}
void NoParams(CActionPlan& plan) { Insert(plan, "StandUp", {}, -1); }
void EmptyParam(CActionPlan& plan) { Insert(plan, "Turn", {""}, -1); }
void DoubledQuotes(CActionPlan& plan) { Insert(plan, "Kick", {"\"a\"b\""}, -1); }
void CommaParams(CActionPlan& plan) { Insert(plan, "GoToPoint", {"1, 2", "(3)", ")"}, -1); }
void LongPlan(CActionPlan& plan) {
  for (int i = 1; i <= 33; ++i) Insert(plan, "Kick", {std::to_string(i).c_str()}, -1);
}
void ClearAll(CActionPlan& plan) { plan.Clear(); }
// What a repair appends to a plan too short for the next step.
void AppendRepairSkill(CActionPlan& plan) { Insert(plan, "Kick", {"f"}, -1); }

struct PlanStep {
  const char* name;
  int minSkills;  // the plan must hold at least this many skills for the step to mean anything
  void (*apply)(CActionPlan&);
};

// The script. Constant data of plain pointers, so that loading the library runs nothing.
constexpr PlanStep kSteps[] = {
    {"reset", 0, Reset},
    {"insert-minus-1", 1, InsertMinusOne},
    {"insert-0", 1, InsertAtZero},
    {"insert-middle", 2, InsertInTheMiddle},
    {"insert-end", 1, InsertAtTheEnd},
    {"insert-past-end", 0, InsertPastTheEnd},
    {"set", 2, SetSecond},
    {"delete-first", 2, DeleteFirst},
    {"delete-last", 2, DeleteLast},
    {"joined-commands", 1, JoinedCommands},
    {"no-params", 0, NoParams},
    {"empty-param", 0, EmptyParam},
    {"doubled-quotes", 0, DoubledQuotes},
    {"comma-params", 0, CommaParams},
    {"long-plan", 0, LongPlan},
    {"clear", 1, ClearAll},
};
constexpr std::size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

// The host's plan in the plug-in's own plan object, without logging anything.
void Fill(CActionPlan& plan, const aihost::HostPlan& value) {
  for (const aihost::HostSkill& skill : value) {
    std::unique_ptr<CNamedSkill> made(new CNamedSkill(skill.name, skill.params));
    plan.skills.Append(made.get());
    made.release();
  }
}

aihost::HostPlan ValueOf(const CActionPlan& plan) {
  aihost::HostPlan value;
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    const ai::CHighSkill* skill = plan.GetSkill(i);
    aihost::HostSkill entry{skill->GetName(), {}};
    for (std::int32_t p = 0; p < skill->GetParamCount(); ++p) {
      entry.params.push_back(*skill->GetParam(p));
    }
    value.push_back(entry);
  }
  return value;
}

}  // namespace

// A plan text as read: the skills, or where and why it could not be read.
struct PlanScript::Reading {
  bool readable = false;
  aihost::HostPlan plan;
  std::string problem;  // when not readable: "at byte 12: ..."

  explicit Reading(const std::optional<std::string>& text) {
    if (!text) {
      problem = "the plan text could not be copied";
      return;
    }
    try {
      plan = aihost::ReadPlanText(*text);
      readable = true;
    } catch (const aihost::SkillTextError& error) {
      problem = "at byte " + std::to_string(error.offset()) + ": " + error.what();
    }
  }
};

std::vector<const char*> PlanStepNames() {
  std::vector<const char*> names;
  for (const PlanStep& step : kSteps) names.push_back(step.name);
  return names;
}

bool PlanScript::Done() const { return next_ >= kStepCount && !pending_; }

std::string PlanScript::NextEdit(const std::optional<std::string>& planText,
                                 std::vector<StepOutcome>& outcomes) {
  const Reading reading(planText);
  lastRead_ = reading.readable ? reading.plan : aihost::HostPlan{};
  if (reading.readable) NoteForm(reading.plan, *planText, outcomes);
  Compare(reading, planText, outcomes);
  while (next_ < kStepCount) {
    const PlanStep& step = kSteps[next_];
    if (!reading.readable) {
      if (!MayRepair("its plan text stayed unreadable", outcomes)) continue;
      pending_ = Expectation{"", {}};
      return "clear";
    }
    if (static_cast<int>(reading.plan.size()) < step.minSkills) {
      if (!MayRepair("its plan never reached the " + std::to_string(step.minSkills) +
                         " skills the step needs",
                     outcomes)) {
        continue;
      }
      return Grow(reading.plan);
    }
    return Run(reading.plan);
  }
  return "";
}

// The protocol asks a host for the canonical form; the host plan library also reads blanks and
// a comma between skills, as the plug-in does, so such a text is allowed, and said.
void PlanScript::NoteForm(const aihost::HostPlan& plan, const std::string& planText,
                          std::vector<StepOutcome>& outcomes) {
  const std::string canonical = aihost::WritePlanText(plan);
  if (canonical == planText) return;
  outcomes.push_back({kPlanText, Verdict::Warn,
                      "the plan text " + Quoted(planText, kShown) +
                          " is not in the canonical form " + Quoted(canonical, kShown) +
                          " (allowed: the plug-in and the host plan library read the same skills "
                          "out of it)"});
}

void PlanScript::Compare(const Reading& reading, const std::optional<std::string>& planText,
                         std::vector<StepOutcome>& outcomes) {
  if (!pending_) return;
  const Expectation expected = *pending_;
  pending_.reset();
  if (expected.check.empty()) return;
  const std::string wanted = aihost::WritePlanText(expected.plan);
  if (!reading.readable) {
    outcomes.push_back({expected.check, Verdict::Fail,
                        "expected " + Quoted(wanted, kShown) +
                            ", but the plan text cannot be read (" + reading.problem +
                            "): " + (planText ? Quoted(*planText, kShown) : std::string("none"))});
  } else if (reading.plan == expected.plan) {
    outcomes.push_back({expected.check, Verdict::Pass,
                        "the host's plan is " + Quoted(wanted, kShown) + " (" +
                            std::to_string(expected.plan.size()) + " skills)"});
  } else {
    outcomes.push_back(
        {expected.check, Verdict::Fail,
         "expected " + Quoted(wanted, kShown) + ", got " + Quoted(*planText, kShown)});
  }
}

bool PlanScript::MayRepair(const std::string& why, std::vector<StepOutcome>& outcomes) {
  if (++repairs_ <= kRepairsPerStep) return true;
  outcomes.push_back({kSteps[next_].name, Verdict::Fail,
                      "not run: after " + std::to_string(kRepairsPerStep) +
                          " requests to prepare the host's plan, " + why});
  ++next_;
  repairs_ = 0;
  return false;
}

std::string PlanScript::Run(const aihost::HostPlan& plan) {
  CActionPlan working;
  Fill(working, plan);
  kSteps[next_].apply(working);
  pending_ = Expectation{kSteps[next_].name, ValueOf(working)};
  ++next_;
  repairs_ = 0;
  return working.JoinEdits();
}

// One more skill at the end, the one edit every host gets right before any other.
std::string PlanScript::Grow(const aihost::HostPlan& plan) {
  CActionPlan working;
  Fill(working, plan);
  AppendRepairSkill(working);
  pending_ = Expectation{"", ValueOf(working)};
  return working.JoinEdits();
}

int PlanScript::RequestsLeft() const {
  if (Done()) return 0;
  // Where the plan stands for the next step: as expected after the edit just sent, else as last
  // read. (A plan text that could not be read was answered with a "clear", whose outcome is
  // pending: no request beyond the steps is owed for it.)
  int left = 0;
  CActionPlan plan;
  Fill(plan, pending_ ? pending_->plan : lastRead_);
  for (std::size_t step = next_; step < kStepCount; ++step) {
    for (; plan.GetSkillCount() < kSteps[step].minSkills; ++left) AppendRepairSkill(plan);
    kSteps[step].apply(plan);
    ++left;
  }
  return left + 1;  // the request that reads the plan after the last step
}

}  // namespace hostcheck
