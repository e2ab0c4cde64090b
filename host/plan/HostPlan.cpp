#include "host/plan/HostPlan.h"

#include <utility>

#include "host/plan/HostSkillTextReader.h"

namespace aihost {
namespace {

// The canonical separator: ", " with a skill right after it.
bool AtCanonicalSeparator(const HostSkillTextReader& reader, std::string_view text) {
  const std::size_t at = reader.offset();
  return text.size() - at > 2 && text[at] == ',' && text[at + 1] == ' ' &&
         IsNameCharacter(text[at + 2]);
}

}  // namespace

std::string WritePlanText(const HostPlan& plan) {
  std::size_t length = plan.empty() ? 0 : 2 * (plan.size() - 1);
  for (const HostSkill& skill : plan) length += WrittenLength(skill);
  std::string text;
  text.reserve(length);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (i > 0) text += ", ";
    AppendSkill(text, plan[i]);
  }
  return text;
}

// A strict skill's text is its canonical text (quotes doubled, ", " between parameters, nothing
// else), so the canonical length is counted from the offsets, and only the spacing between
// skills can make the text differ from its canonical form.
PlanTextShape ReadPlanSkills(std::string_view text, const std::function<HostSkill&()>& placeNext) {
  HostSkillTextReader reader(text);
  PlanTextShape shape;
  std::size_t skills = 0;
  if (reader.SkipWhitespace()) shape.canonical = false;
  while (!reader.AtEnd()) {
    const std::size_t start = reader.offset();
    reader.ReadSkillInto(placeNext());
    shape.canonicalLength += (skills++ > 0 ? 2 : 0) + (reader.offset() - start);
    if (AtCanonicalSeparator(reader, text)) {
      reader.Accept(", ");
      continue;
    }
    if (reader.AtEnd()) break;
    shape.canonical = false;
    reader.SkipWhitespace();
    if (reader.Accept(",")) {
      reader.SkipWhitespace();
      if (reader.AtEnd()) reader.Fail("expected a skill after ',', but the text ends");
    }
  }
  return shape;
}

HostPlan ReadPlanText(std::string_view text) {
  HostPlan plan;
  ReadPlanSkills(text, [&plan]() -> HostSkill& { return plan.emplace_back(); });
  return plan;
}

}  // namespace aihost
