// The character classes of the skill text, decided by ASCII code alone. The C library's
// classification follows the global locale, which the host may have set; what counts as
// whitespace or as a name character must not change with it.
#pragma once

namespace ai {

// Blank, tab, line feed, vertical tab, form feed, carriage return. `c` is a character as the
// stream buffer returns it (0 to 255) or the end-of-text value.
constexpr bool IsSkillTextWhitespace(int c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// ASCII letters, ASCII digits and "_": the characters that can begin a skill name.
constexpr bool IsNameStart(int c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace ai
