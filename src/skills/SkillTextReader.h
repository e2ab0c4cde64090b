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
#pragma once

#include <iosfwd>
#include <string>

namespace ai {

// Returns the next skill's name and leaves the stream just after the "(" that ends it; the empty
// name when no further name begins before the end of the text (or a NUL).
std::string ReadSkillName(std::istream& in);

// Takes the stream just after a parameter's opening quote. Returns the parameter's text, consumes
// the closing quote and the first non-whitespace character after it, and stores that character
// in `delimiter`.
std::string ReadQuotedParam(std::istream& in, char& delimiter);

}  // namespace ai
