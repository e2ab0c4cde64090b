// `ai-host test --junit FILE`: the verdicts as JUnit XML, the format CI systems read: one
// testsuite, one testcase per scenario, a <failure> for missed expectations and an <error> for
// a scenario that could not run to its end, each with the lines `test` printed for it.
#pragma once

#include <string>
#include <vector>

#include "ScenarioVerdict.h"

namespace aihost {

std::string JUnitXml(const std::vector<ScenarioVerdict>& verdicts);

}  // namespace aihost
