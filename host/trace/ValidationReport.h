// `ai-host validate --report`: the check table as an HTML page in the style of the run report.
// It takes plain rows, so that it needs nothing of the validator but its results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aihost {

struct ValidationRow {
  std::string name;
  std::string description;
  std::string result;  // PASS, FAIL, CRASH, TIMEOUT, SKIP
  std::string detail;
  std::optional<std::uint64_t> seed;  // for a randomised check
  std::string command;                // the command that runs this check again
};

struct ValidationRun {
  std::string plugin;
  std::uint64_t seed = 0;
  std::string mode;     // how the checks ran
  std::string verdict;  // SUCCESS or FAILURE
  std::string tally;    // "40 passed, 0 failed, ..."
  std::vector<ValidationRow> rows;
};

std::string ValidationReportPage(const ValidationRun& run);

}  // namespace aihost
