// The host's plan library (ai/host_plan.h), through its C interface, two ways.
//
// Against the plug-in: a plan of skills is edited through the plug-in's own CActionPlan with
// commands the input chooses (any index, skills of any class and parameters of any bytes but
// NUL); the host's plan, set from the plug-in's text of the same starting skills, applies the
// edit text that the plug-in's log joins. The edit text must apply without an error, and the
// host's plan must then hold the plug-in's parameters, skill for skill, under the names the
// commands carried (a "set" keeps the class of the plug-in's entry but sends the given skill's
// name).
//
// On its own: arbitrary bytes as an edit text, applied to a plan the input builds. Either the
// commands apply, or a refusal with its offset inside the text leaves the plan exactly as it was.
// Whatever plan results survives writing and reading back as a plan text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ai/host_plan.h"
#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "skills/CHighSkill.h"

namespace {

using fuzzcheck::Require;

const char* const kNames[] = {"GoToPoint", "Kick", "StandUp", "Turn", "LSTest"};

std::unique_ptr<ai::CHighSkill> MakeSkill(FuzzedDataProvider& input) {
  std::unique_ptr<ai::CHighSkill> skill =
      ai::CreateSkill(kNames[input.ConsumeIntegralInRange(0, 4)]);
  const int parameters = input.ConsumeIntegralInRange(0, input.ConsumeBool() ? 3 : 40);
  for (int p = 0; p < parameters; ++p) {
    std::string text = input.ConsumeRandomLengthString(16);
    for (char& c : text) {
      if (c == '\0') c = ' ';  // a parameter with a NUL cannot cross a C-string boundary
    }
    skill->AddParam(text);
  }
  return skill;
}

// A plan of the library, destroyed at the end of the scope.
struct ScopedHostPlan {
  ScopedHostPlan() : plan(ai_host_plan_create()) { Require(plan != nullptr, "no plan"); }
  ScopedHostPlan(const ScopedHostPlan&) = delete;
  ScopedHostPlan& operator=(const ScopedHostPlan&) = delete;
  ~ScopedHostPlan() { ai_host_plan_destroy(plan); }
  AI_HostPlan* plan;
};

std::vector<std::string> ParamsOf(const ai::CHighSkill& skill) {
  std::vector<std::string> params;
  for (std::int32_t p = 0; p < skill.GetParamCount(); ++p) params.push_back(*skill.GetParam(p));
  return params;
}

std::vector<std::string> ParamsOf(const AI_HostPlan* plan, std::int32_t index) {
  std::vector<std::string> params;
  for (std::int32_t p = 0; p < ai_host_plan_param_count(plan, index); ++p)
    params.push_back(ai_host_plan_param(plan, index, p));
  return params;
}

// The text form of a plan as the plug-in writes its skills, joined as a host sends them.
std::string PlanTextOf(const std::vector<std::unique_ptr<ai::CHighSkill>>& skills) {
  std::string text;
  for (const auto& skill : skills) text += (text.empty() ? "" : ", ") + skill->ToString();
  return text;
}

// An index from 0 to `highest` most of the time, any int now and then (and always when there is
// no index to choose from).
std::int32_t Index(FuzzedDataProvider& input, std::int32_t highest) {
  if (highest < 0 || input.ConsumeIntegralInRange(0, 7) == 7) {
    return input.ConsumeIntegral<std::int32_t>();
  }
  return input.ConsumeIntegralInRange<std::int32_t>(0, highest);
}

void AgainstThePlugin(FuzzedDataProvider& input) {
  ai::CActionPlan plan;
  std::vector<std::unique_ptr<ai::CHighSkill>> initial;
  const int count = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < count; ++i) initial.push_back(MakeSkill(input));
  ScopedHostPlan host;
  AI_HostError error;
  Require(ai_host_plan_set_text(host.plan, PlanTextOf(initial).c_str(), &error) == 0,
          "the host refused the plug-in's text of a plan");
  // The names the host's plan must end with, kept beside the plug-in's plan.
  std::vector<std::string> names;
  for (auto& skill : initial) {
    names.push_back(skill->GetName());
    plan.skills.Append(skill.release());
  }

  const int commands = input.ConsumeIntegralInRange(0, 40);
  for (int c = 0; c < commands && input.remaining_bytes() > 0; ++c) {
    fuzzcheck::RequireSoundPlanLists(plan);
    const std::int32_t size = plan.GetSkillCount();
    switch (input.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        std::unique_ptr<ai::CHighSkill> skill = MakeSkill(input);
        const std::int32_t index = Index(input, size - 1);
        plan.SetSkill(skill.get(), index);
        if (index >= 0 && index < size) names[index] = skill->GetName();
        break;
      }
      case 1: {
        const std::int32_t index = Index(input, size - 1);
        plan.DeleteSkill(index);
        if (index >= 0 && index < size) names.erase(names.begin() + index);
        break;
      }
      case 2:
        plan.Clear();
        names.clear();
        break;
      default: {
        std::unique_ptr<ai::CHighSkill> skill = MakeSkill(input);
        const std::int32_t index = Index(input, size);
        plan.InsertSkill(skill.get(), index);
        const bool within = index >= 0 && index <= size;
        names.insert(within ? names.begin() + index : names.end(), skill->GetName());
        break;
      }
    }
  }

  fuzzcheck::RequireSoundPlanLists(plan);
  const std::string editText = plan.JoinEdits();
  if (ai_host_plan_apply_edits(host.plan, editText.c_str(), &error) != 0) {
    std::fprintf(stderr, "%s\nedit text: %s\n", error.message, editText.c_str());
    Require(false, "the host refused the plug-in's own edit text");
  }
  Require(ai_host_plan_size(host.plan) == plan.GetSkillCount(), "plan length");
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    Require(ParamsOf(host.plan, i) == ParamsOf(*plan.GetSkill(i)),
            "parameters after applying the edit text");
    Require(names[static_cast<std::size_t>(i)] == ai_host_plan_skill_name(host.plan, i),
            "skill name after applying the edit text");
  }
}

void OnItsOwn(FuzzedDataProvider& input) {
  std::vector<std::unique_ptr<ai::CHighSkill>> initial;
  const int count = input.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) initial.push_back(MakeSkill(input));
  ScopedHostPlan host;
  AI_HostError error;
  Require(ai_host_plan_set_text(host.plan, PlanTextOf(initial).c_str(), &error) == 0,
          "the host refused the plug-in's text of a plan");
  const std::string before = ai_host_plan_text(host.plan);
  const std::string editText = input.ConsumeRemainingBytesAsString();
  if (ai_host_plan_apply_edits(host.plan, editText.c_str(), &error) != 0) {
    Require(ai_host_plan_text(host.plan) == before, "a refused edit text changed the plan");
    Require(error.offset >= 0 && static_cast<std::size_t>(error.offset) <= editText.size(),
            "a refusal names no offset inside the edit text");
  }
  ScopedHostPlan reread;
  Require(ai_host_plan_set_text(reread.plan, ai_host_plan_text(host.plan), &error) == 0,
          "the host refused its own plan text");
  Require(std::string(ai_host_plan_text(reread.plan)) == ai_host_plan_text(host.plan),
          "the plan does not survive writing and reading back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    OnItsOwn(input);
  } else {
    AgainstThePlugin(input);
  }
  return 0;
}
