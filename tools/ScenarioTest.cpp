/*
 * Plays one scenario and then either judges it or rewrites its expectations. Play loads and runs
 * it and fills a Played with the scenario, the outcomes and the observations; Judge counts the
 * outcomes and prints a verdict, while Update turns the observations into new scenario text and
 * replaces the file. TestScenario ties these together and turns the exceptions that stop a run
 * into an ERROR line and status 1.
 */
#include "ScenarioTest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "CrashReport.h"
#include "ExitCode.h"
#include "ScenarioPlugin.h"
#include "host/loading/PluginLibrary.h"
#include "host/plan/HostSkillTextReader.h"
#include "host/scenario/ScenarioLoader.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/scenario/ScenarioUpdate.h"
#include "host/trace/PlanDiff.h"

namespace aihost {
namespace {

// Keeps each cycle's expectation outcomes and nothing else: `test` prints verdicts, not traces.
class OutcomeTrace : public Trace {
 public:
  void Begin(const Scenario&, const std::string&) override {}
  void CycleBegin(const Cycle&) override {}
  void Sent(const SentMessage&) override {}
  void Called(const CallDescription&, const SentMessage&) override {}
  // Adds an entry even for a cycle that states no expectations, so that positions here match those
  // in the scenario.
  void CycleEnd(const CycleReport& report) override { cycles.push_back(report.expectations); }
  void End(const RunSummary&) override {}

  std::vector<std::vector<ExpectationOutcome>> cycles;
};

// The three parts are matched by position: index i means the same cycle in scenario.cycles,
// outcomes.cycles and observed.
struct Played {
  Scenario scenario;
  OutcomeTrace outcomes;
  std::vector<CycleObservation> observed;
};

// Gives "1 cycle", but "0 cycles" and "2 cycles".
std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int Error(const std::string& file, const std::string& message) {
  std::cout << "ERROR " << file << ": " << message << std::endl;
  return kExitFailure;
}

// Loads and plays the scenario; raises ScenarioError, LoadError or RunError.
void Play(const std::string& file, const std::string& pluginOption, const PluginLocator& locator,
          Played& played) {
  played.scenario = LoadScenario(file);
  const std::string plugin = ChoosePlugin(pluginOption, played.scenario, locator);
  // Must precede PluginLibrary::Load, as a library's initialisers may already crash.
  InstallCrashReport(plugin);
  ScenarioRunner runner(played.scenario, PluginLibrary::Load(plugin), played.outcomes);
  runner.onActivity = SetCrashActivity;
  runner.keepObservations = true;  // for the plan diffs of the misses, and for --update
  runner.Run();
  // Kept in `played` because the runner ends with this function.
  played.observed = runner.observations();
}

// How the expected plan and the one that came differ, skill by skill.
std::string PlanDiffLine(const std::string& expected, const std::string& came) {
  // If either text cannot be read as a plan, only the diff is lost; PrintMiss has already printed
  // both texts.
  try {
    const HostPlan before = ReadPlanText(expected);
    const HostPlan after = ReadPlanText(came);
    return DescribePlanDiff(before, after, DiffPlans(before, after));
  } catch (const SkillTextError&) {
    return "(not a plan text)";
  }
}

void PrintMiss(const Played& played, std::size_t cycle, const ExpectationOutcome& miss) {
  // The index counts from 0 and the printed cycle from 1.
  std::cout << "  " << Located(played.scenario.file, miss.line) << ": cycle " << cycle + 1 << ": "
            << miss.key << ": expected " << miss.expected << "\n"
            << "      came " << miss.actual << "\n";
  // Optional in the scenario, so it is tested before use; the diff is printed for a missed
  // expect_plan alone.
  const auto& plan = played.scenario.cycles[cycle].expect.planText;
  if (miss.key == kExpectPlan && plan) {
    std::cout << "      plan diff (expected -> came): "
              << PlanDiffLine(plan->value, played.observed[cycle].planText) << "\n";
  }
}

int Missed(const Played& played, int missed, int stated, const std::string& cycles) {
  std::cout << "FAIL " << played.scenario.file << ": " << missed << " of " << stated
            << " expectations missed (" << cycles << ")\n";
  for (std::size_t i = 0; i < played.outcomes.cycles.size(); ++i) {
    for (const ExpectationOutcome& outcome : played.outcomes.cycles[i]) {
      if (!outcome.met) PrintMiss(played, i, outcome);
    }
  }
  std::cout.flush();
  return kExitMissed;
}

// With 5 outcomes in 3 cycles, 2 of them not met, the line reads "2 of 5 expectations missed (3
// cycles)". A scenario that states none passes by reaching its end, and says so.
int Judge(const Played& played) {
  int stated = 0;
  int missed = 0;
  for (const auto& cycle : played.outcomes.cycles) {
    for (const ExpectationOutcome& outcome : cycle) {
      ++stated;
      missed += outcome.met ? 0 : 1;
    }
  }
  const std::string cycles = Counted(played.outcomes.cycles.size(), "cycle", "cycles");
  if (missed > 0) return Missed(played, missed, stated, cycles);
  std::cout << "PASS " << played.scenario.file << ": " << cycles << ", "
            << (stated == 0
                    ? std::string("no expectations stated (it ran to its end)")
                    : Counted(static_cast<std::size_t>(stated), "expectation", "expectations") +
                          " met")
            << std::endl;
  return kExitSuccess;
}

// Writes the new text beside the file and renames it over, so that a failed write leaves the
// scenario as it was.
bool WriteWhole(const std::string& path, const std::string& text) {
  // In the same folder, hence on the same file system, as a rename needs.
  const std::string temporary = path + ".update";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that an error in writing out the last buffered bytes is seen too.
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  // The new file starts with default permissions, so it takes over those of the file it replaces.
  // A failure here is ignored and does not stop the update.
  std::filesystem::permissions(temporary, std::filesystem::status(path, error).permissions(),
                               error);
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int Update(const Played& played) {
  const std::string& file = played.scenario.file;
  // The file is read again because Played holds the parsed scenario, not its text.
  const ScenarioUpdate update =
      UpdateScenario(ReadScenarioFile(file), played.scenario, played.observed);
  // Nothing to change means nothing is written, and the file keeps its modification time.
  if (update.changed == 0) {
    std::cout << "PASS " << file << ": every expectation already states what came" << std::endl;
    return kExitSuccess;
  }
  // What is written must read back as a scenario stating what came, or the file stays as it was.
  try {
    // The parsed result is dropped; only whether it throws matters.
    ParseScenario(update.text, file);
  } catch (const ScenarioError& error) {
    return Error(file, std::string("--update would not leave a readable scenario (") +
                           error.what() + "); the file is unchanged");
  }
  if (!WriteWhole(file, update.text)) {
    return Error(file, "--update: cannot write the file; check its permissions");
  }
  std::cout << "UPDATED " << file << ": "
            << Counted(static_cast<std::size_t>(update.changed), "expectation", "expectations")
            << " now stating what came" << std::endl;
  return kExitSuccess;
}

}  // namespace

int TestScenario(const std::string& file, const std::string& pluginOption, bool update,
                 const PluginLocator& locator) {
  Played played;
  try {
    Play(file, pluginOption, locator, played);
    // A missed expectation is no exception: Judge returns its status. With `update` the misses are
    // not judged at all, and a successful rewrite gives 0.
    return update ? Update(played) : Judge(played);
  } catch (const ScenarioError& error) {
    return Error(file, error.what());
  } catch (const LoadError& error) {
    return Error(file, std::string(error.what()) + "; build the plug-in, or name another");
  } catch (const RunError& error) {
    return Error(file, error.what());
  }
}

}  // namespace aihost
