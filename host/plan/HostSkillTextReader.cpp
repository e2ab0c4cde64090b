/*
 * Reads skills such as `Name("a", "b")` by moving one offset forward through the text, and throws
 * SkillTextError at the first thing that breaks the form. ReadSkillSpans takes the name and the
 * parameters as views into the text, so they last only as long as its storage. FillFromSpans then
 * copies them into strings, and UnquotedParam turns doubled quotes into single ones. ReadSkillInto
 * runs both steps through the reader's own spans, whose vector is reused from skill to skill.
 */
#include "host/plan/HostSkillTextReader.h"

#include <cstring>
#include <limits>
#include <utility>

namespace aihost {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_';
}

// Whitespace by the C locale's rule, decided by hand so that no locale can change it.
bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How a character is shown in a message: printable ones as themselves, others by their code.
std::string Shown(char c) {
  // Where char is signed, a byte from 0x80 up would be negative and index `digits` out of range;
  // unsigned, 0xe9 gives "byte 0xe9".
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  static const char digits[] = "0123456789abcdef";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 0xf];
}

// Makes `skill`, which is empty, the one the spans show.
void FillFromSpans(HostSkill& skill, const SkillSpans& spans) {
  skill.name.assign(spans.name.data(), spans.name.size());
  skill.params.reserve(spans.params.size());
  for (const std::string_view quoted : spans.params) skill.params.push_back(UnquotedParam(quoted));
}

}  // namespace

bool IsNameCharacter(char c) { return IsNameByte(c); }

namespace {

// IsNameCharacter for every byte, looked up: the name loop is the reader's tightest. Made at
// compile time, so that loading a library that holds the reader (host-check) runs nothing.
struct NameCharacters {
  bool is[256] = {};
  constexpr NameCharacters() {
    for (int c = 0; c < 256; ++c) is[c] = IsNameByte(static_cast<char>(c));
  }
};
constexpr NameCharacters kNameCharacters;

}  // namespace

// The literals are a few characters long: compared in place, not through memcmp.
bool HostSkillTextReader::StartsWith(std::string_view literal) const {
  // The subtraction cannot wrap, since no step moves the offset past the end of the text.
  if (text_.size() - offset_ < literal.size()) return false;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (text_[offset_ + i] != literal[i]) return false;
  }
  return true;
}

bool HostSkillTextReader::Accept(std::string_view literal) {
  if (!StartsWith(literal)) return false;
  offset_ += literal.size();
  return true;
}

void HostSkillTextReader::Expect(std::string_view literal, const char* expected) {
  if (!Accept(literal)) FailExpecting(expected);
}

void HostSkillTextReader::FailExpecting(const std::string& expected) const {
  // Peek gives NUL at the end too, so AtEnd is what separates a finished text from a real NUL
  // byte, shown as byte 0x00.
  Fail(AtEnd() ? "expected " + expected + ", but the text ends"
               : "expected " + expected + ", found " + Shown(Peek()));
}

bool HostSkillTextReader::SkipWhitespace() {
  const std::size_t start = offset_;
  while (!AtEnd() && IsWhitespace(Peek())) ++offset_;
  return offset_ != start;
}

std::string_view HostSkillTextReader::ReadName() {
  const char* const start = text_.data() + offset_;
  const char* const end = text_.data() + text_.size();
  const char* after = start;
  while (after != end && kNameCharacters.is[static_cast<unsigned char>(*after)]) ++after;
  const auto length = static_cast<std::size_t>(after - start);
  // The offset has not moved yet, so the error points at the byte where the name should start.
  if (length == 0) {
    Fail(AtEnd() ? "expected a skill name, but the text ends"
                 : "expected a skill name (letters, digits, '_'), found " + Shown(Peek()));
  }
  offset_ += length;
  return std::string_view(start, length);
}

// A double quote ends the parameter unless another follows it.
std::string_view HostSkillTextReader::ReadQuotedParam() {
  const std::size_t opening = offset_;
  if (!AcceptCharacter('"')) FailExpecting("'\"' to open a parameter");
  for (std::size_t from = offset_;;) {
    // With `"a""b"` the search finds the quote at 2, sees its twin at 3, resumes at 4 and closes
    // at 5, returning `a""b`.
    const std::size_t quote = text_.find('"', from);
    if (quote == std::string_view::npos) {
      offset_ = text_.size();
      // The error carries the opening quote's offset, although the reader itself now stands at the
      // end.
      Fail(opening, "the parameter opened here is never closed");
    }
    // The bound comes first because a closing quote may be the text's last byte.
    if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
      doubledQuotes_ = true;
      from = quote + 2;
      continue;
    }
    offset_ = quote + 1;
    return text_.substr(opening + 1, quote - opening - 1);
  }
}

void HostSkillTextReader::ReadSkillSpans(SkillSpans& spans) {
  const std::size_t start = offset_;
  spans.name = ReadName();
  // Clearing keeps the vector's capacity, so a caller that passes the same spans again seldom
  // allocates.
  spans.params.clear();
  doubledQuotes_ = false;
  if (!AcceptCharacter('(')) FailExpecting("'(' after the skill name " + std::string(spans.name));
  if (!AcceptCharacter(')')) {
    // A separator commits to another parameter: `A("x", )` fails at the `)`, while `A()` never
    // enters the loop.
    for (;;) {
      spans.params.push_back(ReadQuotedParam());
      if (AcceptCharacter(')')) break;
      if (!AcceptCommaBlank())
        FailExpecting("', ' or ')' after a parameter of " + std::string(spans.name));
    }
  }
  spans.text = text_.substr(start, offset_ - start);
  spans.doubledQuotes = doubledQuotes_;
}

void HostSkillTextReader::ReadSkillInto(HostSkill& skill) {
  // A malformed skill throws here, before `skill` is touched.
  ReadSkillSpans(spans_);
  FillFromSpans(skill, spans_);
}

HostSkill SkillFromSpans(const SkillSpans& spans) {
  HostSkill skill;
  FillFromSpans(skill, spans);
  return skill;
}

std::string UnquotedParam(std::string_view quoted) {
  std::size_t quote = quoted.find('"');
  if (quote == std::string_view::npos) return std::string(quoted);
  std::string param;
  param.reserve(quoted.size());
  std::size_t start = 0;
  // Each round copies up to and including the first quote of a pair: `a""b` gives `a"`, then `b`
  // from position 3. Quotes must come in pairs, as ReadQuotedParam leaves them; a lone one at the
  // end would put `start` past the size and wrap the last length.
  for (; quote != std::string_view::npos; quote = quoted.find('"', start)) {
    param.append(quoted.data() + start, quote + 1 - start);
    start = quote + 2;  // past the second quote of the pair
  }
  param.append(quoted.data() + start, quoted.size() - start);
  return param;
}

std::int32_t HostSkillTextReader::ReadIndex() {
  const std::size_t start = offset_;
  const bool negative = Accept("-");
  if (AtEnd() || !IsDigit(Peek())) {
    Fail(AtEnd() ? "expected an index, but the text ends"
                 : "expected an index (decimal digits), found " + Shown(Peek()));
  }
  std::int64_t magnitude = 0;
  // The negative limit is one larger, 2147483648 against 2147483647, and needs 64 bits because
  // negating the smallest 32-bit int overflows.
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::int64_t{std::numeric_limits<std::int32_t>::max()};
  while (!AtEnd() && IsDigit(Peek())) {
    magnitude = magnitude * 10 + (text_[offset_++] - '0');
    // Checking after each digit keeps the magnitude small enough that the next multiplication
    // cannot overflow 64 bits, however many digits follow.
    if (magnitude > limit) Fail(start, "the index does not fit a signed 32-bit int");
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace aihost
