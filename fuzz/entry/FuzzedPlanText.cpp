#include "entry/FuzzedPlanText.h"

#include <algorithm>
#include <cstddef>

namespace fuzzhost {
namespace {

// Names no registry knows, next to those only the other configurations know.
const std::vector<std::string> kAllNames = {"GoToPoint", "Kick",       "StandUp",  "Turn",
                                            "LSTest",    "TurnToBall", "WalkBack", "Dribble",
                                            "kick",      "Go To-Point"};

const char* const kSeparators[] = {", ", ",\n", " ", "", "\r\n\t", "; "};

// A parameter as a well-behaved host writes it: any bytes but NUL (which would end the text),
// with every double quote doubled.
std::string QuotedParameter(FuzzedDataProvider& input) {
  std::string raw = input.ConsumeRandomLengthString(24);
  std::replace(raw.begin(), raw.end(), '\0', 'x');
  std::string quoted = "\"";
  for (const char c : raw) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

bool Known(const std::string& name, const std::vector<std::string>& known) {
  return std::find(known.begin(), known.end(), name) != known.end();
}

FuzzedPlan AssembledPlan(FuzzedDataProvider& input, const std::vector<std::string>& known) {
  FuzzedPlan plan;
  plan.verdict = PlanTextVerdict::Read;
  const int skills = input.ConsumeIntegralInRange(0, 40);
  for (int skill = 0; skill < skills; ++skill) {
    plan.text += kSeparators[input.ConsumeIntegralInRange<std::size_t>(0, 5)];
    const std::vector<std::string>& names = input.ConsumeBool() ? known : kAllNames;
    const std::string& name = names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
    if (!Known(name, known)) plan.verdict = PlanTextVerdict::Refused;
    plan.text += name + "(";
    const int parameters = input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 3)
                                               : input.ConsumeIntegralInRange(0, 40);
    for (int index = 0; index < parameters; ++index) {
      if (index > 0) plan.text += ", ";
      plan.text += QuotedParameter(input);
    }
    plan.text += ")";
  }
  // Now and then the host cuts its text short anywhere.
  if (!plan.text.empty() && input.ConsumeIntegralInRange(0, 7) == 7) {
    plan.text.resize(input.ConsumeIntegralInRange<std::size_t>(0, plan.text.size() - 1));
    plan.verdict = PlanTextVerdict::Either;
  }
  return plan;
}

}  // namespace

FuzzedPlan MakeFuzzedPlan(FuzzedDataProvider& input, const std::vector<std::string>& known) {
  if (input.ConsumeIntegralInRange(0, 3) == 3) {
    return {input.ConsumeRandomLengthString(512), PlanTextVerdict::Either};
  }
  return AssembledPlan(input, known);
}

}  // namespace fuzzhost
