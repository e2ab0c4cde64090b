#include "host/validation/NamePattern.h"

#ifndef _WIN32
#include <fnmatch.h>
#endif

namespace aihost {

#ifndef _WIN32

bool MatchesNamePattern(const char* pattern, const char* name) {
  return fnmatch(pattern, name, 0) == 0;
}

#else

namespace {

// Whether `c` is in the set that starts after the `[` at `set`; `end` is left after its `]`.
// A set with no closing `]` is no set: the `[` is then an ordinary character (end stays null).
bool InSet(const char* set, char c, const char*& end) {
  const bool negated = *set == '!' || *set == '^';
  const char* p = negated ? set + 1 : set;
  bool found = false;
  bool first = true;
  end = nullptr;
  for (; *p != '\0'; first = false) {
    if (*p == ']' && !first) {
      end = p + 1;
      return found != negated;
    }
    char low = *p == '\\' && p[1] != '\0' ? *++p : *p;
    ++p;
    char high = low;
    if (*p == '-' && p[1] != ']' && p[1] != '\0') {
      high = p[1] == '\\' && p[2] != '\0' ? p[2] : p[1];
      p += p[1] == '\\' && p[2] != '\0' ? 3 : 2;
    }
    found = found || (low <= c && c <= high);
  }
  return false;
}

}  // namespace

bool MatchesNamePattern(const char* pattern, const char* name) {
  // The last `*` seen and where in the name its run ends so far: on a mismatch the run grows.
  const char* star = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    const char* next = nullptr;
    bool matched = false;
    if (*pattern == '*') {
      star = ++pattern;
      starName = name;
      continue;
    }
    if (*pattern == '?') {
      matched = true;
      next = pattern + 1;
    } else if (*pattern == '[' && InSet(pattern + 1, *name, next)) {
      matched = true;
    } else if (*pattern == '[' && next != nullptr) {
      matched = false;
    } else if (*pattern != '\0') {
      const bool escaped = *pattern == '\\' && pattern[1] != '\0';
      const char literal = escaped ? pattern[1] : *pattern;
      matched = literal == *name;
      next = pattern + (escaped ? 2 : 1);
    }
    if (matched) {
      pattern = next;
      ++name;
    } else if (star != nullptr) {
      pattern = star;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

#endif

}  // namespace aihost
