// Writing a skill as text: Name("p1", "p2"). Every double quote inside a parameter is doubled;
// nothing else is added or converted. CHighSkill::ToString is defined with these.
#pragma once

#include <iosfwd>
#include <string>

namespace ai {

class CHighSkill;

// `text` with every double quote doubled, up to (not including) its first NUL character.
std::string EscapeQuotes(const std::string& text);

// Writes exactly the skill's ToString text, with no padding whatever the stream's width.
std::ostream& operator<<(std::ostream& out, const CHighSkill& skill);

}  // namespace ai
