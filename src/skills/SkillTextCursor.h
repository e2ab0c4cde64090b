// SkillTextCursor: one cursor over a text stream's buffer, from which the skill text reader takes
// its characters.
//
// The obvious reader takes each character with one call to the stream buffer (sbumpc). The
// cursor instead reads the characters standing in the buffer's get area straight from memory,
// and lets the reader look at runs of them (a whole name or parameter) in place; it goes to the
// buffer only when the get area is used up, with exactly the sbumpc call the obvious reader would
// make there. So a buffer that hands out its text in chunks sees the same calls, and one that
// exposes no get area at all is read character by character, one sbumpc each, as before.
//
// The buffer's read position is written back before every call into the buffer and when the
// cursor ends (also when reading ends with an exception): afterwards the stream stands exactly
// where the obvious reader would have left it, with eofbit set where that reader set it.
// While a cursor lives, nothing else may read from the stream.
#pragma once

#include <istream>
#include <streambuf>
#include <string>

#include "skills/SkillTextCharacters.h"
#include "skills/TruncatedSkillText.h"

namespace ai {

class SkillTextCursor {
 public:
  static constexpr int kEndOfText = std::char_traits<char>::eof();

  explicit SkillTextCursor(std::istream& in);
  SkillTextCursor(const SkillTextCursor&) = delete;
  SkillTextCursor& operator=(const SkillTextCursor&) = delete;
  ~SkillTextCursor() { WriteBack(); }

  // The characters standing in the get area from the cursor on: [next(), end()), maybe none.
  // The reader may look at them and then Advance over those it has taken.
  const char* next() const noexcept { return next_; }
  const char* end() const noexcept { return end_; }
  void Advance(const char* to) noexcept { next_ += to - next_; }

  // A raw read: the next character (0 to 255), or kEndOfText.
  int Raw() {
    if (next_ != end_) return static_cast<unsigned char>(*next_++);
    return Refill();
  }

  // A skipping read: passes over whitespace, then takes one character.
  int Skipping() {
    int c = Raw();
    while (IsSkillTextWhitespace(c)) c = Raw();
    return c;
  }

  // The same reads where the text must go on because a skill has begun.
  int RawWithinSkill() { return Required(Raw()); }
  int SkippingWithinSkill() { return Required(Skipping()); }

 private:
  static int Required(int c) {
    if (c == kEndOfText) throw TruncatedSkillText();
    return c;
  }

  int Refill();
  void LoadGetArea() noexcept;
  void WriteBack() noexcept;

  std::istream& in_;
  std::streambuf* buffer_;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace ai
