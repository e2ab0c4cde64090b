#include "skills/SkillTextReader.h"

#include <array>
#include <istream>
#include <utility>

#include "containers/OwnedEntries.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextCharacters.h"
#include "skills/SkillTextCursor.h"

namespace ai {
namespace {

constexpr int kEndOfText = SkillTextCursor::kEndOfText;

// The character classes of SkillTextCharacters.h as a table, for the loops that scan runs of
// text in place: one look-up per character instead of up to six compares.
enum CharacterClass : unsigned char {
  kWhitespace = 1,
  kNameStart = 2,
  kQuote = 4,
  kOpenParenthesis = 8,
  kNul = 16,
};

constexpr std::array<unsigned char, 256> MakeClassTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    unsigned char classes = 0;
    if (IsSkillTextWhitespace(c)) classes |= kWhitespace;
    if (IsNameStart(c)) classes |= kNameStart;
    if (c == '"') classes |= kQuote;
    if (c == '(') classes |= kOpenParenthesis;
    if (c == '\0') classes |= kNul;
    table[static_cast<std::size_t>(c)] = classes;
  }
  return table;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClassTable();

constexpr bool IsIn(char c, unsigned char classes) noexcept {
  return (kClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

// A character that a parameter's text takes as it stands: neither whitespace nor a quote.
constexpr bool IsPlainParamCharacter(char c) noexcept { return !IsIn(c, kWhitespace | kQuote); }

// A character that continues a name as it stands: neither whitespace nor its "(".
constexpr bool IsPlainNameCharacter(char c) noexcept {
  return !IsIn(c, kWhitespace | kOpenParenthesis);
}

// Passes over what cannot begin a name. Returns the name's first character, or kEndOfText (also
// for a NUL), consumed; `inPlace` tells whether that character stands just before next() in the
// get area (rather than having come from a call into the buffer).
int SkipToNameStart(SkillTextCursor& text, bool& inPlace) {
  for (;;) {
    const char* stop = text.next();
    while (stop != text.end() && !IsIn(*stop, kNameStart | kNul)) ++stop;
    inPlace = stop != text.end();
    text.Advance(stop);
    const int c = text.Raw();
    if (c == kEndOfText || c == '\0') return kEndOfText;
    if (IsNameStart(c)) return c;
  }
}

// The rest of a name, character by character, after what `gathered` holds.
void GatherRestOfName(SkillTextCursor& text, std::string& gathered) {
  for (int c = text.SkippingWithinSkill(); c != '('; c = text.SkippingWithinSkill()) {
    gathered += static_cast<char>(c);
  }
}

// The rest of a quoted parameter after what `param` holds: runs of plain characters are appended
// as they stand in the get area, one append each instead of one per character; whitespace, quotes
// and the get area's end go through the reads of the rules.
void ReadRestOfQuotedParam(SkillTextCursor& text, std::string& param, char& delimiter) {
  for (;;) {
    const char* run = text.next();
    const char* runEnd = run;
    while (runEnd != text.end() && IsPlainParamCharacter(*runEnd)) ++runEnd;
    param.append(run, static_cast<std::size_t>(runEnd - run));
    text.Advance(runEnd);

    int c = text.SkippingWithinSkill();
    if (c == '"') {
      c = text.SkippingWithinSkill();
      if (c != '"') {
        delimiter = static_cast<char>(c);
        return;
      }
      // A doubled quote stands for one quote of the text.
    }
    param += static_cast<char>(c);
  }
}

}  // namespace

// The name is found where it stands and handed out as a view of it: gathering it into a string
// one character at a time and moving that string out cost more than reading its characters.
std::string_view ReadSkillName(SkillTextCursor& text, std::string& gathered) {
  bool inPlace = false;
  const int first = SkipToNameStart(text, inPlace);
  if (first == kEndOfText) return std::string_view();
  if (inPlace) {
    const char* const start = text.next() - 1;
    const char* stop = text.next();
    while (stop != text.end() && IsPlainNameCharacter(*stop)) ++stop;
    if (stop != text.end() && *stop == '(') {
      text.Advance(stop + 1);
      return std::string_view(start, static_cast<std::size_t>(stop - start));
    }
    gathered.assign(start, stop);
    text.Advance(stop);
  } else {
    gathered.assign(1, static_cast<char>(first));
  }
  GatherRestOfName(text, gathered);
  return gathered;
}

// A parameter that stands in the get area without whitespace or doubled quotes, followed by its
// closing quote and the delimiter, is made straight from that span: one string of the right size,
// instead of a block-wise gathering and a move.
std::unique_ptr<std::string> ReadQuotedParam(SkillTextCursor& text, char& delimiter) {
  const char* const start = text.next();
  const char* stop = start;
  while (stop != text.end() && IsPlainParamCharacter(*stop)) ++stop;
  const bool closed = text.end() - stop >= 2 && *stop == '"' && IsPlainParamCharacter(stop[1]);
  if (closed) {
    auto param = std::make_unique<std::string>(start, stop);
    delimiter = stop[1];
    text.Advance(stop + 2);
    return param;
  }
  // Whitespace, a doubled quote or the get area's end: the rest by the rules.
  auto param = std::make_unique<std::string>(start, stop);
  text.Advance(stop);
  ReadRestOfQuotedParam(text, *param, delimiter);
  return param;
}

void ReadParamList(SkillTextCursor& text, CHighSkill& skill) {
  int c = text.SkippingWithinSkill();
  while (c != '"' && c != ')') c = text.SkippingWithinSkill();
  if (c == ')') return;

  for (;;) {
    char delimiter = '\0';
    AppendOwned(skill.params, ReadQuotedParam(text, delimiter));
    if (delimiter == ')') return;
    // The separator has been taken; the two characters after it are not looked at.
    text.RawWithinSkill();
    text.RawWithinSkill();
  }
}

std::string ReadSkillName(std::istream& in) {
  SkillTextCursor text(in);
  std::string gathered;
  return std::string(ReadSkillName(text, gathered));
}

std::string ReadQuotedParam(std::istream& in, char& delimiter) {
  SkillTextCursor text(in);
  return std::move(*ReadQuotedParam(text, delimiter));
}

void CHighSkill::ReadParams(std::istream& in) {
  ClearParams();
  SkillTextCursor text(in);
  ReadParamList(text, *this);
}

}  // namespace ai
