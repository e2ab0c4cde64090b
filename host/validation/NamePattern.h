// Shell wildcards for selecting checks by name ("hostile-*", "plan-?-*", "[lp]*"): `*` any run
// of characters, `?` one character, `[...]` one of a set (ranges, `!` or `^` for "not"), and a
// backslash takes the next character as it is. On POSIX this is fnmatch without flags; Windows
// has no fnmatch, so the same rules are implemented here.
#pragma once

namespace aihost {

bool MatchesNamePattern(const char* pattern, const char* name);

}  // namespace aihost
