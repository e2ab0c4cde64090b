#include "host/plan/HostSkillTextReader.h"

#include <cstring>
#include <limits>
#include <utility>

namespace aihost {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whitespace by the C locale's rule, decided by hand so that no locale can change it.
bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How a character is shown in a message: printable ones as themselves, others by their code.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  static const char digits[] = "0123456789abcdef";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 0xf];
}

}  // namespace

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_';
}

bool HostSkillTextReader::StartsWith(std::string_view literal) const {
  return text_.substr(offset_, literal.size()) == literal;
}

bool HostSkillTextReader::Accept(std::string_view literal) {
  if (!StartsWith(literal)) return false;
  offset_ += literal.size();
  return true;
}

void HostSkillTextReader::Expect(std::string_view literal, const std::string& expected) {
  if (!Accept(literal)) FailExpecting(expected);
}

void HostSkillTextReader::Expect(std::string_view literal, const char* expected) {
  if (!Accept(literal)) FailExpecting(expected);
}

void HostSkillTextReader::FailExpecting(const std::string& expected) const {
  Fail(AtEnd() ? "expected " + expected + ", but the text ends"
               : "expected " + expected + ", found " + Shown(Peek()));
}

bool HostSkillTextReader::SkipWhitespace() {
  const std::size_t start = offset_;
  while (!AtEnd() && IsWhitespace(Peek())) ++offset_;
  return offset_ != start;
}

std::string HostSkillTextReader::ReadName() {
  const std::size_t start = offset_;
  std::size_t end = start;
  while (end < text_.size() && IsNameCharacter(text_[end])) ++end;
  offset_ = end;
  if (end == start) {
    Fail(AtEnd() ? "expected a skill name, but the text ends"
                 : "expected a skill name (letters, digits, '_'), found " + Shown(Peek()));
  }
  return std::string(text_.data() + start, end - start);
}

// The parameter is made from its span at once, and only a doubled quote makes it grow: the rest
// after it is appended up to the next double quote, in one run.
void HostSkillTextReader::ReadQuotedParam(std::vector<std::string>& params) {
  const std::size_t opening = offset_;
  if (!AcceptCharacter('"')) FailExpecting("'\"' to open a parameter");
  std::size_t quote = FindQuote(opening);
  params.emplace_back(text_.data() + offset_, quote - offset_);
  for (;;) {
    offset_ = quote + 1;
    if (!AcceptCharacter('"')) return;
    std::string& param = params.back();
    param += '"';
    quote = FindQuote(opening);
    param.append(text_.data() + offset_, quote - offset_);
  }
}

std::size_t HostSkillTextReader::FindQuote(std::size_t opening) {
  const std::size_t quote = text_.find('"', offset_);
  if (quote == std::string_view::npos) {
    offset_ = text_.size();
    Fail(opening, "the parameter opened here is never closed");
  }
  return quote;
}

HostSkill HostSkillTextReader::ReadSkill() {
  HostSkill skill;
  ReadSkillInto(skill);
  return skill;
}

void HostSkillTextReader::ReadSkillInto(HostSkill& skill) {
  skill.name = ReadName();
  if (!AcceptCharacter('(')) FailExpecting("'(' after the skill name " + skill.name);
  if (AcceptCharacter(')')) return;
  params_.clear();
  for (;;) {
    ReadQuotedParam(params_);
    if (AcceptCharacter(')')) break;
    if (!AcceptCommaBlank()) FailExpecting("', ' or ')' after a parameter of " + skill.name);
  }
  // Gathered first, so the skill's own list is allocated once, at its size.
  skill.params.reserve(params_.size());
  for (std::string& param : params_) skill.params.push_back(std::move(param));
}

std::int32_t HostSkillTextReader::ReadIndex() {
  const std::size_t start = offset_;
  const bool negative = Accept("-");
  if (AtEnd() || !IsDigit(Peek())) {
    Fail(AtEnd() ? "expected an index, but the text ends"
                 : "expected an index (decimal digits), found " + Shown(Peek()));
  }
  std::int64_t magnitude = 0;
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::int64_t{std::numeric_limits<std::int32_t>::max()};
  while (!AtEnd() && IsDigit(Peek())) {
    magnitude = magnitude * 10 + (text_[offset_++] - '0');
    if (magnitude > limit) Fail(start, "the index does not fit a signed 32-bit int");
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace aihost
