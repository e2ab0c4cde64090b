// A realistic plan text for the injection loops: more skills than the working copy's first 32
// places, one skill with 40 parameters (past its list's first 32 places), doubled quotes, texts
// long enough to live outside a string's own buffer, and every kind of separator between skills.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/ConfigurationFacts.h"

namespace reliability {

constexpr int kPlanSkills = 36;
constexpr int kManyParameters = 40;

// The skill names a configuration's registry knows (its facts); a plug-in without facts is read
// with the standard registry's names.
inline std::vector<std::string> KnownSkillNames(const std::string& configuration) {
  if (const aitest::ConfigurationFacts* facts = aitest::FactsOf(configuration)) {
    return facts->knownSkills;
  }
  return {"GoToPoint", "Kick", "StandUp", "Turn", "LSTest"};
}

inline std::string Parameter(int skill, int index) {
  switch ((skill + index) % 5) {
    case 0: return "1.5";
    case 1: return "-2";
    case 2: return "say \"\"hi\"\"";  // a doubled quote, and a blank the reader drops
    case 3: return "a,b)";
    default: return "a-parameter-longer-than-a-short-string-" + std::to_string(skill);
  }
}

inline std::string RealisticPlanText(const std::string& configuration) {
  const std::vector<std::string> names = KnownSkillNames(configuration);
  const char* const separators[] = {", ", ",\n", " ", ""};
  std::ostringstream text;
  for (int skill = 0; skill < kPlanSkills; ++skill) {
    if (skill > 0) text << separators[skill % 4];
    text << names[skill % names.size()] << '(';
    const int parameters = skill == 7 ? kManyParameters : skill % 4;
    for (int index = 0; index < parameters; ++index) {
      if (index > 0) text << ", ";
      text << '"' << Parameter(skill, index) << '"';
    }
    text << ')';
  }
  return text.str();
}

}  // namespace reliability
