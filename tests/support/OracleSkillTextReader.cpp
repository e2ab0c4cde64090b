/*
 * Parses skill text such as Kick("a") straight from the stream's buffer, one character at a time,
 * up to an empty name or the first failure. ReadPlan alternates ReadSkillName, which consumes
 * through the opening parenthesis, with ReadParams, which consumes through the closing one, so
 * each call starts where the last stopped. Text that ends inside a skill raises Truncated, which
 * ReadPlan turns into a failure value.
 */
#include "support/OracleSkillTextReader.h"

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <streambuf>

namespace oracle {
namespace {

constexpr int kEndOfText = std::char_traits<char>::eof();

struct Truncated : std::runtime_error {
  Truncated() : std::runtime_error("truncated") {}
};

bool IsWhitespace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsNameStart(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

class SkillTextSource {
 public:
  explicit SkillTextSource(std::istream& in) : in_(in), buffer_(in.rdbuf()) {}

  int Raw() {
    // sbumpc gives bytes as 0 to 255, so a 0xFF byte is not taken for the end. It bypasses the
    // stream, so eofbit has to be set by hand.
    const int c = buffer_ != nullptr ? buffer_->sbumpc() : kEndOfText;
    if (c == kEndOfText) in_.setstate(std::ios_base::eofbit);
    return c;
  }

  int Skipping() {
    int c = Raw();
    while (IsWhitespace(c)) c = Raw();
    return c;
  }

  int RawWithinSkill() { return Required(Raw()); }
  int SkippingWithinSkill() { return Required(Skipping()); }

 private:
  static int Required(int c) {
    if (c == kEndOfText) throw Truncated();
    return c;
  }

  std::istream& in_;
  std::streambuf* buffer_;
};

}  // namespace

std::string ReadSkillName(std::istream& in) {
  SkillTextSource text(in);
  int c = text.Skipping();
  while (c != kEndOfText && c != '\0' && !IsNameStart(c)) c = text.Skipping();
  if (c == kEndOfText || c == '\0') return std::string();

  std::string name(1, static_cast<char>(c));
  // Whitespace inside a name is dropped, so "Ki ck(" gives "Kick"; only the first character has to
  // pass IsNameStart.
  for (c = text.SkippingWithinSkill(); c != '('; c = text.SkippingWithinSkill()) {
    name += static_cast<char>(c);
  }
  return name;
}

std::string ReadQuotedParam(std::istream& in, char& delimiter) {
  SkillTextSource text(in);
  std::string param;
  char block[256];
  std::size_t used = 0;
  for (;;) {
    int c = text.SkippingWithinSkill();
    if (c == '"') {
      c = text.SkippingWithinSkill();
      // A doubled quote stands for one quote character: the text a""b") gives a"b with delimiter
      // ')'.
      if (c != '"') {
        param.append(block, used);
        delimiter = static_cast<char>(c);
        return param;
      }
    }
    if (used == sizeof block) {
      param.append(block, used);
      used = 0;
    }
    block[used++] = static_cast<char>(c);
  }
}

void ReadParams(std::istream& in, std::vector<std::string>& params) {
  SkillTextSource text(in);
  int c = text.SkippingWithinSkill();
  while (c != '"' && c != ')') c = text.SkippingWithinSkill();
  if (c == ')') return;

  for (;;) {
    char delimiter = '\0';
    params.push_back(ReadQuotedParam(in, delimiter));
    if (delimiter == ')') return;
    // In "a", "b") the delimiter is the comma, and these two reads take the space and the next
    // opening quote. Skipping whitespace here would take the quote and the b instead.
    text.RawWithinSkill();
    text.RawWithinSkill();
  }
}

const Registry& StandardRegistry() {
  return aitest::RegistryFactsOf("plan/StandardSkillRegistry.cpp").entries;
}

OraclePlanReading ReadPlan(std::istream& in, const Registry& registry) {
  OraclePlanReading reading;
  try {
    for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
      const aitest::RegistryEntry* found = nullptr;
      for (const aitest::RegistryEntry& row : registry) {
        if (name == row.name) {
          found = &row;
          break;
        }
      }
      if (found == nullptr) {
        reading.failure = Failure::UnknownHighSkill;
        return reading;
      }
      OracleSkill skill{found->skill, {}};
      try {
        ReadParams(in, skill.params);
      } catch (const Truncated&) {
        // The half-read skill is dropped; reading.skills holds complete skills.
        reading.failure = Failure::TruncatedSkillText;
        return reading;
      }
      reading.skills.push_back(std::move(skill));
    }
  } catch (const Truncated&) {
    reading.failure = Failure::TruncatedSkillText;
  }
  return reading;
}

}  // namespace oracle
