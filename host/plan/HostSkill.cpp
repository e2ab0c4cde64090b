/*
 * Writes a skill's text form; WrittenLength must count exactly what AppendSkill writes, because
 * callers reserve by it.
 */
#include "host/plan/HostSkill.h"

#include <algorithm>

namespace aihost {

void AppendSkill(std::string& text, const HostSkill& skill) {
  text += skill.name;
  text += '(';
  for (std::size_t i = 0; i < skill.params.size(); ++i) {
    if (i > 0) text += ", ";
    text += '"';
    const std::string& param = skill.params[i];
    std::size_t start = 0;
    // Each run ends with the quote it found, and a second quote follows: a"b is appended as a",
    // then ", then b.
    for (std::size_t quote = param.find('"'); quote != std::string::npos;
         quote = param.find('"', quote + 1)) {
      text.append(param, start, quote + 1 - start);
      text += '"';
      start = quote + 1;
    }
    text.append(param, start, std::string::npos);
    text += '"';
  }
  text += ')';
}

std::size_t WrittenLength(const HostSkill& skill) {
  // The 2 is for the parentheses. Go with the parameter a"b counts 4, then 3 + 2 + 1 for text,
  // outer quotes and doubled quote: 10 in all.
  std::size_t length = skill.name.size() + 2;
  for (const std::string& param : skill.params) {
    length +=
        param.size() + 2 + static_cast<std::size_t>(std::count(param.begin(), param.end(), '"'));
  }
  if (skill.params.size() > 1) length += 2 * (skill.params.size() - 1);
  return length;
}

std::string WriteSkill(const HostSkill& skill) {
  std::string text;
  text.reserve(WrittenLength(skill));
  AppendSkill(text, skill);
  return text;
}

}  // namespace aihost
