#include "skills/SkillTextWriter.h"

#include <ostream>

#include "skills/CHighSkill.h"

namespace ai {
namespace {

void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    if (c == '\0') return;
    if (c == '"') out += '"';
    out += c;
  }
}

std::size_t EscapedLength(const std::string& text) {
  std::size_t length = 0;
  for (const char c : text) {
    if (c == '\0') break;
    length += c == '"' ? 2 : 1;
  }
  return length;
}

}  // namespace

std::string EscapeQuotes(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendEscaped(escaped, text);
  return escaped;
}

// Name, "(", each parameter in quotes with ", " between them, ")".
std::size_t SkillTextLength(const CHighSkill& skill, const std::string& name) {
  std::size_t length = name.size() + 2;
  for (std::int32_t i = 0; i < skill.params.count; ++i) {
    length += EscapedLength(*skill.params.items[i]) + (i > 0 ? 4 : 2);
  }
  return length;
}

void AppendSkillText(std::string& out, const CHighSkill& skill, const std::string& name) {
  out += name;
  out += '(';
  for (std::int32_t i = 0; i < skill.params.count; ++i) {
    if (i > 0) out += ", ";
    out += '"';
    AppendEscaped(out, *skill.params.items[i]);
    out += '"';
  }
  out += ')';
}

// Reserved at its final size: one allocation instead of one for each time the text outgrows its
// string.
std::string CHighSkill::ToString() const {
  const std::string name = GetName();
  std::string text;
  text.reserve(SkillTextLength(*this, name));
  AppendSkillText(text, *this, name);
  return text;
}

// Unformatted on purpose: a width set on the stream pads nothing around the skill. The width is
// still used up, as any insertion does, so it does not pad what follows either.
std::ostream& operator<<(std::ostream& out, const CHighSkill& skill) {
  const std::string text = skill.ToString();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.width(0);
  return out;
}

}  // namespace ai
