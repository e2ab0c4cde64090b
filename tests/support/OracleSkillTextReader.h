// The skill text reader as it was before it read the stream buffer in place: every character
// taken with its own sbumpc, names gathered into strings and compared whole with the registry's
// names. Kept as the oracle that the faster reader must match byte for byte, in the differential
// tests and the differential fuzz target; it is not part of the plug-in.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "support/SkillRegistryFacts.h"

namespace oracle {

std::string ReadSkillName(std::istream& in);
std::string ReadQuotedParam(std::istream& in, char& delimiter);
// CHighSkill::ReadParams after its ClearParams: the parameters read, in order, into `params`
// (appended as they are read, so that a failure leaves those read before it).
void ReadParams(std::istream& in, std::vector<std::string>& params);

// A registry: each name, in look-up order, and the skill whose class it makes.
using Registry = std::vector<aitest::RegistryEntry>;

// The standard registry, as its line declares it (support/SkillRegistryFacts.h).
const Registry& StandardRegistry();

struct OracleSkill {
  std::string skillClass;
  std::vector<std::string> params;
  bool operator==(const OracleSkill& other) const {
    return skillClass == other.skillClass && params == other.params;
  }
};

enum class Failure { None, UnknownHighSkill, TruncatedSkillText };

struct OraclePlanReading {
  std::vector<OracleSkill> skills;  // those read before a failure too
  Failure failure = Failure::None;
};

// ParsePlanText's loop on a stream: name, registry look-up (compared whole, in order), then
// the parameters, until the empty name or the first failure.
OraclePlanReading ReadPlan(std::istream& in, const Registry& registry);

}  // namespace oracle
