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

}  // namespace

std::string EscapeQuotes(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendEscaped(escaped, text);
  return escaped;
}

std::string CHighSkill::ToString() const {
  std::string text = GetName();
  text += '(';
  for (std::int32_t i = 0; i < params.count; ++i) {
    if (i > 0) text += ", ";
    text += '"';
    AppendEscaped(text, *params.items[i]);
    text += '"';
  }
  text += ')';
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
