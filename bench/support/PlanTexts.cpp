/*
 * Builds skill texts of a requested size and works out how many parameters they hold. MakePlanText
 * walks the cycle's texts and ParamsInPlanText the matching counts, so the two agree only while
 * both tables keep the same order and length.
 */
#include "support/PlanTexts.h"

namespace aibench {
namespace {

const char* const kCycle[] = {"GoToPoint(\"1.5\", \"-2\")", "Kick(\"10\")", "StandUp()"};
const std::int64_t kCycleParams[] = {2, 1, 0};
constexpr std::int64_t kCycleLength = 3;

}  // namespace

std::string MakePlanText(std::int64_t skills) {
  std::string text;
  text.reserve(static_cast<std::size_t>(skills) * 18);
  for (std::int64_t i = 0; i < skills; ++i) {
    if (i > 0) text += ", ";
    text += kCycle[i % kCycleLength];
  }
  return text;
}

std::int64_t ParamsInPlanText(std::int64_t skills) {
  std::int64_t params = 0;
  for (std::int64_t i = 0; i < kCycleLength; ++i) {
    // The quotient is how often entry i occurs, rounded up for a cycle cut short: with 4 skills
    // the entries occur 2, 1 and 1 times, which gives 2*2 + 1*1 + 0*1 = 5 parameters.
    params += kCycleParams[i] * ((skills - i + kCycleLength - 1) / kCycleLength);
  }
  return params;
}

std::string MakeLongParameterText(std::int64_t skills, std::int64_t paramBytes) {
  static const char kCharacters[] =
      "0123456789.-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  std::string param;
  param.reserve(static_cast<std::size_t>(paramBytes));
  for (std::int64_t i = 0; i < paramBytes; ++i) {
    param += kCharacters[(i * 7 + i / 13) % (sizeof kCharacters - 1)];
  }
  std::string text;
  for (std::int64_t i = 0; i < skills; ++i) {
    if (i > 0) text += ", ";
    text += "Kick(\"" + param + "\", \"" + param + "\")";
  }
  return text;
}

}  // namespace aibench
