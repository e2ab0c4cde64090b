// The one pass over a plan text's bytes that every floor makes: it finds each skill's name and
// each parameter and hands them to the caller. Written for the plan texts of PlanTexts.h: no
// whitespace or doubled quotes inside a name or a parameter, for which it does the reader's work.
#pragma once

#include <cstddef>

namespace aibench {

inline bool CanBeginName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Calls onSkill(nameBegin, nameEnd) for each skill, then onParam(begin, end) for each of its
// parameters.
template <typename OnSkill, typename OnParam>
void ScanPlanText(const char* text, std::size_t bytes, OnSkill&& onSkill, OnParam&& onParam) {
  const char* p = text;
  const char* const end = text + bytes;
  for (;;) {
    while (p < end && !CanBeginName(*p)) ++p;
    if (p == end) return;
    const char* const name = p;
    while (p < end && *p != '(') ++p;
    onSkill(name, p);
    while (p < end && *p != ')') {
      if (*p++ != '"') continue;
      const char* const begin = p;
      while (p < end && *p != '"') ++p;
      onParam(begin, p);
      if (p < end) ++p;
    }
    if (p < end) ++p;
  }
}

}  // namespace aibench
