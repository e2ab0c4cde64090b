// The shell wildcards of validate --include and --exclude: fnmatch on POSIX, the port's own
// matcher on Windows; the same table holds for both.
#include <gtest/gtest.h>

#include "host/validation/NamePattern.h"

namespace aihost {
namespace {

// One table of pattern, name and expected verdict drives a single test, which passes each row to
// MatchesNamePattern and compares the answers, so a new case needs only a new row.
struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(NamePatternTest, MatchesAsTheShellDoes) {
  // A ] placed first in a set, even after !, and a - placed last stand for themselves; a [ that is
  // never closed is an ordinary character. Doubled backslashes are C++ escapes: the matcher
  // receives a\?c, which takes a?c and refuses abc.
  const PatternCase cases[] = {
      {"hostile-*", "hostile-null-plan-text", true},
      {"hostile-*", "hostile-", true},
      {"hostile-*", "init-replies-three", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"*-text", "hostile-null-plan-text", true},
      {"*-text", "hostile-null-plan-texts", false},
      {"*plan*text*", "plan-text-two-call-protocol", true},
      {"*a*a*a", "aaaa", true},
      {"*a*a*b", "aaaa", false},
      {"?nit-*", "init-replies-three", true},
      {"?", "", false},
      {"??", "a", false},
      {"[hi]*", "init", true},
      {"[hi]*", "lowered-counts", false},
      {"[a-j]nit", "init", true},
      {"[!a-h]nit", "init", true},
      {"[!a-i]nit", "init", false},
      {"[^i]nit", "init", false},
      {"[]]x", "]x", true},
      {"[!]]x", "]x", false},
      {"[a-]x", "-x", true},
      {"[x", "[x", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a\\?c", "a?c", true},
      {"a\\?c", "abc", false},
      {"destroy-twice", "destroy-twice", true},
      {"destroy-twice", "destroy-twic", false},
  };
  for (const PatternCase& c : cases) {
    // A mismatch does not stop the loop, and the message tells which row failed, since all rows
    // share this line.
    EXPECT_EQ(MatchesNamePattern(c.pattern, c.name), c.matches)
        << "pattern '" << c.pattern << "', name '" << c.name << "'";
  }
}

}  // namespace
}  // namespace aihost
