// The plan texts the benchmarks read: written as a host writes them, in the skill text form
// Name("p1", "p2") with ", " between skills, using only names that every configuration knows.
#pragma once

#include <cstdint>
#include <string>

namespace aibench {

// `skills` skills, cycling through GoToPoint("1.5", "-2"), Kick("10") and StandUp(): on average
// one parameter and about 16 bytes per skill.
std::string MakePlanText(std::int64_t skills);
// How many parameters MakePlanText(skills) holds.
std::int64_t ParamsInPlanText(std::int64_t skills);

// `skills` Kick skills with two parameters of `paramBytes` bytes each: digits, letters, "." and
// "-", without whitespace or quotes, as long numbers or identifiers would be.
std::string MakeLongParameterText(std::int64_t skills, std::int64_t paramBytes);

}  // namespace aibench
