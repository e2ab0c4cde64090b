// The scenario loader on arbitrary bytes as a scenario file. A load either gives a scenario or
// raises one ScenarioError: any other exception, a crash or a sanitizer report is a finding.
//
// The oracle: an error is one line of printable text naming the file, with the line where the
// file has one (a problem of the file as a whole, such as having no cycles, names none); a
// scenario's plans read back from the plan texts the host writes of them, and the scenario plays
// through the runner against a plug-in of this build, every cycle, with a JSON trace whose every
// line parses.
#include <cstdint>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "host/loading/PluginLibrary.h"
#include "host/plan/HostPlan.h"
#include "host/scenario/ScenarioLoader.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/trace/Trace.h"
#include "writers/JsonStrings.h"

namespace {

using fuzzcheck::Require;

constexpr const char* kFile = "fuzzed.toml";

void CheckError(const std::string& message) {
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) std::fprintf(stderr, "error: %s\n", message.c_str());
    Require(byte >= 0x20 && byte != 0x7f, "a scenario error holds a control byte");
  }
  static const std::regex located("fuzzed\\.toml(:[0-9]+(:[0-9]+)?)?: .+");
  if (!std::regex_match(message, located)) std::fprintf(stderr, "error: %s\n", message.c_str());
  Require(std::regex_match(message, located), "a scenario error does not name the file");
  const bool wholeFile = message.compare(0, std::strlen(kFile) + 2, std::string(kFile) + ": ") == 0;
  if (wholeFile) {
    static const std::regex fileProblems(
        "fuzzed\\.toml: (no cycles; .*|.*too (large|deep).*|.*out of memory.*)");
    if (!std::regex_match(message, fileProblems))
      std::fprintf(stderr, "error: %s\n", message.c_str());
    Require(std::regex_match(message, fileProblems), "a scenario error names no line");
  }
}

void RequirePlanRoundTrip(const aihost::HostPlan& plan) {
  Require(aihost::ReadPlanText(aihost::WritePlanText(plan)) == plan,
          "a scenario's plan does not read back from its plan text");
}

void Play(const aihost::Scenario& scenario) {
  std::ostringstream out;
  auto trace = aihost::MakeJsonTrace(out);
  aihost::ScenarioRunner runner(scenario, aihost::PluginLibrary::Load(AI_FUZZ_PLUGIN), *trace);
  const aihost::RunSummary summary = runner.Run();
  Require(summary.cycles == static_cast<int>(scenario.cycles.size()), "the runner skipped cycles");
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    Require(fuzzjson::StringsOf(line).has_value(), "a JSON trace line of the run does not parse");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  aihost::Scenario scenario;
  try {
    scenario = aihost::ParseScenario(text, kFile);
  } catch (const aihost::ScenarioError& error) {
    CheckError(error.what());
    return 0;
  }
  RequirePlanRoundTrip(scenario.plan);
  for (const aihost::Cycle& cycle : scenario.cycles) {
    if (cycle.plan) RequirePlanRoundTrip(*cycle.plan);
  }
  Play(scenario);
  return 0;
}
