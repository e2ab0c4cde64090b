// Reading skills out of a plan text, one after another on one stream:
//
//   name = ReadSkillName(in); while name is not empty: make the skill for the name,
//   skill->ReadParams(in), keep it, name = ReadSkillName(in).
//
// Characters are taken from the stream buffer in two ways: a skipping read passes over
// whitespace (blank, tab, line feed, vertical tab, form feed, carriage return) and takes the next
// character; a raw read takes the next character, whatever it is. The rules below are the ones
// hosts' plan texts have always been read by, quirks included:
// - whitespace is dropped everywhere, also inside a name and inside a quoted parameter;
// - characters that cannot begin a name are passed over before a name; a NUL there ends the text;
// - after a parameter's closing quote come any whitespace, one separator character (anything
//   but whitespace, a double quote or ")"), then two raw reads that are discarded unseen
//   (normally the blank after the comma and the next opening quote).
//
// Reading never goes past the end of the text. A text that ends after a name has begun and
// before the skill's ")" raises TruncatedSkillText; the stream is then at its end.
//
// Each function comes twice: on a stream, and on a SkillTextCursor over the stream's buffer,
// which the plan reader keeps for a whole plan text so that it sets the cursor up once.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace ai {

class CHighSkill;
class SkillTextCursor;

// Returns the next skill's name and leaves the stream just after the "(" that ends it; the empty
// name when no further name begins before the end of the text (or a NUL).
std::string ReadSkillName(std::istream& in);
// The same on a cursor. The name is looked at where it stands in the stream's buffer when it can
// be (no whitespace within it, all of it in the get area), and is otherwise gathered in
// `gathered`; either way it stays valid only until the next read.
std::string_view ReadSkillName(SkillTextCursor& text, std::string& gathered);

// Takes the stream just after a parameter's opening quote. Returns the parameter's text, consumes
// the closing quote and the first non-whitespace character after it, and stores that character
// in `delimiter`.
std::string ReadQuotedParam(std::istream& in, char& delimiter);
// The same on a cursor, as a new string the caller owns.
std::unique_ptr<std::string> ReadQuotedParam(SkillTextCursor& text, char& delimiter);

// What CHighSkill::ReadParams reads after clearing the parameters, on a cursor: appends the
// parameters read to those the skill holds, and leaves the text just after the list's ")".
void ReadParamList(SkillTextCursor& text, CHighSkill& skill);

}  // namespace ai
