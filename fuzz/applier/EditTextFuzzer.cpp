// The host-side edit-text applier, two ways.
//
// Against the plug-in: a plan of skills is edited through the plug-in's own CActionPlan with
// commands the input chooses (any index, skills of any class and parameters of any bytes but
// NUL); the host applies the edit text that the plug-in's log joins to the same starting plan.
// The edit text must parse into exactly the commands logged and apply without an error, and the
// host's plan must then hold the plug-in's parameters, skill for skill, under the names the
// commands carried (a "set" keeps the class of the plug-in's entry but sends the given skill's
// name).
//
// On its own: arbitrary bytes as an edit text, applied to a plan the input builds. Either the
// commands apply, or an EditTextError leaves the plan exactly as it was. Whatever plan results
// survives writing and reading back as a plan text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/plan/HostSkill.h"
#include "host/plan/HostSkillTextReader.h"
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

aihost::HostSkill HostSkillOf(const ai::CHighSkill& skill) {
  aihost::HostSkill host;
  host.name = skill.GetName();
  for (std::int32_t p = 0; p < skill.GetParamCount(); ++p)
    host.params.push_back(*skill.GetParam(p));
  return host;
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
  aihost::HostPlan host;
  const int initial = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < initial; ++i) {
    std::unique_ptr<ai::CHighSkill> skill = MakeSkill(input);
    host.push_back(HostSkillOf(*skill));
    plan.skills.Append(skill.release());
  }
  // The names the host's plan must end with, kept beside the plug-in's plan.
  std::vector<std::string> names;
  for (const aihost::HostSkill& skill : host) names.push_back(skill.name);

  const int commands = input.ConsumeIntegralInRange(0, 40);
  for (int c = 0; c < commands && input.remaining_bytes() > 0; ++c) {
    fuzzcheck::RequireSoundPlanLists(plan);
    const std::int32_t count = plan.GetSkillCount();
    switch (input.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        std::unique_ptr<ai::CHighSkill> skill = MakeSkill(input);
        const std::int32_t index = Index(input, count - 1);
        plan.SetSkill(skill.get(), index);
        if (index >= 0 && index < count) names[index] = skill->GetName();
        break;
      }
      case 1: {
        const std::int32_t index = Index(input, count - 1);
        plan.DeleteSkill(index);
        if (index >= 0 && index < count) names.erase(names.begin() + index);
        break;
      }
      case 2:
        plan.Clear();
        names.clear();
        break;
      default: {
        std::unique_ptr<ai::CHighSkill> skill = MakeSkill(input);
        const std::int32_t index = Index(input, count);
        plan.InsertSkill(skill.get(), index);
        const bool within = index >= 0 && index <= count;
        names.insert(within ? names.begin() + index : names.end(), skill->GetName());
        break;
      }
    }
  }

  fuzzcheck::RequireSoundPlanLists(plan);
  const std::string editText = plan.JoinEdits();
  std::vector<aihost::EditCommand> parsed;
  try {
    parsed = aihost::ParseEditText(editText);
    aihost::ApplyEditCommands(host, parsed);
  } catch (const aihost::EditTextError& error) {
    std::fprintf(stderr, "%s\nedit text: %s\n", error.what(), editText.c_str());
    Require(false, "the host refused the plug-in's own edit text");
  }
  Require(parsed.size() == static_cast<std::size_t>(plan.edits.count),
          "the edit text parses into another number of commands than were logged");
  Require(host.size() == static_cast<std::size_t>(plan.GetSkillCount()), "plan length");
  for (std::size_t i = 0; i < host.size(); ++i) {
    const aihost::HostSkill expected = HostSkillOf(*plan.GetSkill(static_cast<std::int32_t>(i)));
    Require(host[i].params == expected.params, "parameters after applying the edit text");
    Require(host[i].name == names[i], "skill name after applying the edit text");
  }
}

void OnItsOwn(FuzzedDataProvider& input) {
  aihost::HostPlan plan;
  const int initial = input.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < initial; ++i) plan.push_back(HostSkillOf(*MakeSkill(input)));
  const aihost::HostPlan before = plan;
  const std::string editText = input.ConsumeRemainingBytesAsString();
  try {
    aihost::ApplyEditText(plan, editText);
  } catch (const aihost::EditTextError&) {
    Require(plan == before, "a refused edit text changed the plan");
  }
  try {
    Require(aihost::ReadPlanText(aihost::WritePlanText(plan)) == plan,
            "the plan does not survive writing and reading back");
  } catch (const aihost::SkillTextError&) {
    Require(false, "the host refused its own plan text");
  }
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
