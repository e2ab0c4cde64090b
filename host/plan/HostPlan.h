// The host's own action plan, and its text form: the skill texts in plan order, joined with ", ".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/plan/HostSkill.h"
#include "host/plan/HostSkillTextReader.h"

namespace aihost {

using HostPlan = std::vector<HostSkill>;

// `GoToPoint("1.5", "-2"), Kick("10")`; the empty plan is the empty text.
std::string WritePlanText(const HostPlan& plan);

// Reads a plan text written by a person or a plug-in. Between two skills, and around the whole
// list, blanks, tabs and line ends are allowed, with at most one comma among them; inside a skill
// the form is exact (see HostSkillTextReader). Raises SkillTextError with the offset.
HostPlan ReadPlanText(std::string_view text);

// What reading a plan text found out about the text beside its skills.
struct PlanTextShape {
  // The text is already the canonical one: WritePlanText of its skills would give it back.
  bool canonical = true;
  // The length of the canonical text of its skills.
  std::size_t canonicalLength = 0;
};

// Reads a plan text as ReadPlanText does, each skill into the empty skill that `placeNext` puts
// at the end of the caller's plan.
PlanTextShape ReadPlanSkills(std::string_view text, const std::function<HostSkill&()>& placeNext);

// The canonical separator: ", " with a skill right after it.
inline bool AtCanonicalSeparator(const HostSkillTextReader& reader, std::string_view text) {
  const std::size_t at = reader.offset();
  return text.size() - at > 2 && text[at] == ',' && text[at + 1] == ' ' &&
         IsNameCharacter(text[at + 2]);
}

// The loop of the plan readers, for a reader of one skill at a time that the compiler can see
// through. A strict skill's text is its canonical text (quotes doubled, ", " between parameters,
// nothing else), so the canonical length is counted from the offsets, and only the spacing between
// skills can make the text differ from its canonical form. `readSkill(reader)` reads one skill.
template <typename ReadSkill>
PlanTextShape ReadPlanWith(std::string_view text, ReadSkill readSkill) {
  HostSkillTextReader reader(text);
  PlanTextShape shape;
  std::size_t skills = 0;
  if (reader.SkipWhitespace()) shape.canonical = false;
  while (!reader.AtEnd()) {
    const std::size_t start = reader.offset();
    readSkill(reader);
    shape.canonicalLength += (skills++ > 0 ? 2 : 0) + (reader.offset() - start);
    if (AtCanonicalSeparator(reader, text)) {
      reader.Skip(2);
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

}  // namespace aihost
