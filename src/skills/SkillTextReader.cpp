#include "skills/SkillTextReader.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>

#include "containers/OwnedEntries.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextCharacters.h"
#include "skills/TruncatedSkillText.h"

namespace ai {
namespace {

constexpr int kEndOfText = std::char_traits<char>::eof();

// The two ways of taking a character, straight from the stream buffer: one call per character
// instead of a formatted extraction with its sentry and locale look-ups.
class SkillTextSource {
 public:
  explicit SkillTextSource(std::istream& in) : in_(in), buffer_(in.rdbuf()) {}

  int Raw() {
    const int c = buffer_ != nullptr ? buffer_->sbumpc() : kEndOfText;
    if (c == kEndOfText) in_.setstate(std::ios_base::eofbit);
    return c;
  }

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
  for (c = text.SkippingWithinSkill(); c != '('; c = text.SkippingWithinSkill()) {
    name += static_cast<char>(c);
  }
  return name;
}

// The characters are gathered in a small block on the stack and appended to the string a block
// at a time: appending them one by one costs a capacity check and a terminator store each, which
// held long parameters to a third of this speed.
std::string ReadQuotedParam(std::istream& in, char& delimiter) {
  SkillTextSource text(in);
  std::string param;
  char block[256];
  std::size_t used = 0;
  for (;;) {
    int c = text.SkippingWithinSkill();
    if (c == '"') {
      c = text.SkippingWithinSkill();
      if (c != '"') {
        param.append(block, used);
        delimiter = static_cast<char>(c);
        return param;
      }
      // A doubled quote stands for one quote of the text.
    }
    if (used == sizeof block) {
      param.append(block, used);
      used = 0;
    }
    block[used++] = static_cast<char>(c);
  }
}

void CHighSkill::ReadParams(std::istream& in) {
  ClearParams();
  SkillTextSource text(in);
  int c = text.SkippingWithinSkill();
  while (c != '"' && c != ')') c = text.SkippingWithinSkill();
  if (c == ')') return;

  for (;;) {
    char delimiter = '\0';
    AppendOwned(params, std::make_unique<std::string>(ReadQuotedParam(in, delimiter)));
    if (delimiter == ')') return;
    // The separator has been taken; the two characters after it are not looked at.
    text.RawWithinSkill();
    text.RawWithinSkill();
  }
}

}  // namespace ai
