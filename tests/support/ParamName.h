// Names for the cases of INSTANTIATE_TEST_SUITE_P, so that ctest lists what a case is about
// rather than a number and a dump of its bytes. GoogleTest accepts only letters, digits and '_'.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

// "insert -1 Kick(\"a\")" becomes "insert_Minus1_Kick_a": letters and digits kept, a minus sign
// spelled out, every other run of characters one '_'; at most `longest` characters, "Empty" for "".
inline std::string NameFromText(const std::string& text, std::size_t longest = 40) {
  std::string name;
  for (const char c : text) {
    if (name.size() >= longest) break;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (c == '-') {
      name += "Minus";
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  name.resize(std::min(name.size(), longest));
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "Empty" : name;
}

// For tables whose texts may repeat once shortened: the case's place in the table first, the
// whole within 36 characters.
inline std::string NumberedName(std::size_t index, const std::string& text) {
  const std::string place = std::to_string(index) + "_";
  return place + NameFromText(text, 36 - place.size());
}
