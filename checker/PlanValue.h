// The host's plan as host-check compares it: skills with their names and parameters, and the
// canonical text of a plan (the skill texts joined with ", ").
#pragma once

#include <string>
#include <vector>

namespace hostcheck {

struct SkillValue {
  std::string name;
  std::vector<std::string> params;

  bool operator==(const SkillValue& other) const {
    return name == other.name && params == other.params;
  }
};

using PlanValue = std::vector<SkillValue>;

// `Kick("1"), Turn("2")`: written by the plug-in's own skill text writer.
std::string CanonicalPlanText(const PlanValue& plan);

// The result of reading a plan text: the skills, or where and why it could not be read.
struct PlanReading {
  bool readable = false;
  PlanValue plan;
  std::string problem;  // when not readable: "at byte 12: ..."
};

// Reads a plan text the way the protocol writes it: each skill exactly Name("p1", "p2") with
// every double quote inside a parameter doubled; between skills anything that cannot begin a
// name. Stricter than the plug-in's own reader on purpose: that one passes over whitespace
// inside parameters, which would hide a host that changes them.
PlanReading ReadHostPlanText(const std::string& text);

}  // namespace hostcheck
