// Writing a skill as text: Name("p1", "p2"). Every double quote inside a parameter is doubled;
// nothing else is added or converted. CHighSkill::ToString is defined with these.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace ai {

class CHighSkill;

// `text` with every double quote doubled, up to (not including) its first NUL character.
std::string EscapeQuotes(const std::string& text);

// The length of the text form of `skill`, whose GetName is `name`, and that text form appended
// to `out`: for building a longer text in one string reserved at its final size.
std::size_t SkillTextLength(const CHighSkill& skill, const std::string& name);
void AppendSkillText(std::string& out, const CHighSkill& skill, const std::string& name);

// Writes exactly the skill's ToString text, with no padding whatever the stream's width.
std::ostream& operator<<(std::ostream& out, const CHighSkill& skill);

}  // namespace ai
