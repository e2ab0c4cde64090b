// The host's reader of the skill text grammar, shared by the plan text and the edit text readers.
//
// It accepts exactly what a plug-in writes: a name of ASCII letters, digits and "_", then "(",
// then the parameters, each in double quotes with inner double quotes doubled, separated by ", ",
// then ")". Nothing else is skipped or guessed, so a text that a plug-in got wrong is reported at
// the first character that breaks the form, rather than read into something the plug-in never
// meant. The plug-in's own reader (src/skills/SkillTextReader.h) is lenient instead, as a
// plug-in must be towards the texts a host sends it; hence the two names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/plan/HostSkill.h"

namespace aihost {

// A text that breaks the grammar; `offset` is the byte at which reading stopped.
class SkillTextError : public std::runtime_error {
 public:
  SkillTextError(std::size_t offset, const std::string& problem)
      : std::runtime_error(problem), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// A skill as it stands in the text: its name, each parameter between its quotes with its inner
// quotes still doubled, and the whole skill, which is its canonical text since the grammar is
// exact. The views point into the text read.
struct SkillSpans {
  std::string_view name;
  std::vector<std::string_view> params;
  std::string_view text;
  bool doubledQuotes = false;  // whether any parameter holds a doubled quote
};

// A parameter as it stands between its quotes, with each doubled quote made one.
std::string UnquotedParam(std::string_view quoted);

// The skill the spans show.
HostSkill SkillFromSpans(const SkillSpans& spans);

class HostSkillTextReader {
 public:
  explicit HostSkillTextReader(std::string_view text) : text_(text) {}

  std::size_t offset() const { return offset_; }
  bool AtEnd() const { return offset_ >= text_.size(); }
  // The next character, or NUL at the end of the text.
  char Peek() const { return AtEnd() ? '\0' : text_[offset_]; }
  bool StartsWith(std::string_view literal) const;

  // Consumes `literal` or reports `expected` at the current offset. The message is built only
  // when the literal is not there.
  void Expect(std::string_view literal, const char* expected);
  // Consumes `literal` when it is next; tells whether it did.
  bool Accept(std::string_view literal);
  // Moves past `bytes` bytes the caller has looked at already (at most to the end).
  void Skip(std::size_t bytes) {
    offset_ = bytes < text_.size() - offset_ ? offset_ + bytes : text_.size();
  }
  // Tells whether there was any whitespace to skip.
  bool SkipWhitespace();

  // Reads the next skill into `skill`, which is empty.
  void ReadSkillInto(HostSkill& skill);
  // Reads the next skill where it stands, making nothing.
  void ReadSkillSpans(SkillSpans& spans);
  // A decimal signed 32-bit int with an optional leading minus sign and no plus sign.
  std::int32_t ReadIndex();

  [[noreturn]] void Fail(const std::string& problem) const { Fail(offset_, problem); }
  [[noreturn]] static void Fail(std::size_t offset, const std::string& problem) {
    throw SkillTextError(offset, problem);
  }

 private:
  std::string_view ReadName();
  // A parameter between its quotes, doubled quotes kept.
  std::string_view ReadQuotedParam();
  [[noreturn]] void FailExpecting(const std::string& expected) const;
  // The grammar's one- and two-character literals, compared in place.
  bool AcceptCharacter(char c) {
    if (offset_ >= text_.size() || text_[offset_] != c) return false;
    ++offset_;
    return true;
  }
  bool AcceptCommaBlank() {
    if (text_.size() - offset_ < 2 || text_[offset_] != ',' || text_[offset_ + 1] != ' ')
      return false;
    offset_ += 2;
    return true;
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  SkillSpans spans_;  // the skill being read into a HostSkill
  bool doubledQuotes_ = false;
};

bool IsNameCharacter(char c);

}  // namespace aihost
