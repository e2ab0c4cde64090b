/*
 * Plays one scenario against two plug-ins, one after the other, and prints the first cycle where
 * the two recordings part. CompareScenario loads the scenario once, Record fills one recording per
 * side, and CompareRuns turns the pair into the comparison that Report prints and WritePage can
 * save as HTML. A run that breaks off is still compared, but a scenario or library that cannot be
 * loaded ends the command before anything is compared.
 */
#include "CompareCommand.h"

#include <fstream>
#include <iostream>

#include "CrashReport.h"
#include "ExitCode.h"
#include "LocatorHelp.h"
#include "ScenarioPlugin.h"
#include "host/loading/PluginLibrary.h"
#include "host/scenario/ScenarioLoader.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/trace/ComparisonPage.h"
#include "host/trace/RunComparison.h"

namespace aihost {
namespace {

int Fail(const std::string& message) {
  std::cout.flush();
  std::cerr << "ai-host: " << message << std::endl;
  return kExitFailure;
}

// Plays the scenario against one side; an exception out of the plug-in ends that side's run
// and is kept with it. Raises ScenarioError and LoadError.
void Record(const Scenario& scenario, const std::string& pluginOption, const char* side,
            const PluginLocator& locator, RunRecording& recording) {
  const std::string plugin = ChoosePlugin(pluginOption, scenario, locator);
  // Comes before the library is loaded, so that a crash during loading already names this side's
  // plug-in.
  InstallCrashReport(plugin);
  ScenarioRunner runner(scenario, PluginLibrary::Load(plugin), recording);
  // Keeps the bare pointer `side`, so the text must outlive the runner; the callers pass literals.
  runner.onActivity = [side](const std::string& activity) {
    SetCrashActivity(activity + " (side " + side + ")");
  };
  try {
    runner.Run();
  } catch (const RunError& error) {
    recording.error = error.what();
  }
}

void PrintSide(const char* name, const RunRecording& run, const std::optional<RecordedCycle>& side,
               const std::optional<RecordedCycle>& other) {
  std::cout << "  " << name << ": " << run.plugin << "\n";
  if (!side) {
    std::cout << "      not reached: " << run.error.value_or("the run ended earlier") << "\n";
    return;
  }
  // When the other side never reached this cycle, the calls are held against an empty list. The
  // loop below needs one flag per call.
  const std::vector<bool> onlyHere =
      CallsOnlyHere(side->calls, other ? other->calls : std::vector<std::string>{});
  for (std::size_t i = 0; i < side->calls.size(); ++i)
    std::cout << (onlyHere[i] ? "    ! " : "      ") << side->calls[i] << "\n";
  for (const std::string& edit : side->editTexts) std::cout << "      edit text: " << edit << "\n";
  if (side->editTexts.empty()) std::cout << "      edit text: none\n";
  if (side->hostPlan.empty() && run.error) std::cout << "      ended: " << *run.error << "\n";
}

int Report(const RunComparison& comparison) {
  const std::string cycles = std::to_string(comparison.cycles.size()) + " cycles";
  if (!comparison.firstDifference) {
    std::cout << "no difference: " << cycles << ", the same calls and edit texts" << std::endl;
    return kExitSuccess;
  }
  // firstDifference is an index into cycles; the number shown to the user is the cycle's own.
  const ComparedCycle& first = comparison.cycles[*comparison.firstDifference];
  std::cout << "first difference: cycle " << first.number << " (line " << first.line << ")"
            << (first.note.empty() ? "" : ": " + first.note) << "\n";
  // Each side is passed with the other as its counterpart, so the marks show what is found on that
  // side only.
  PrintSide("A", *comparison.a, first.a, first.b);
  PrintSide("B", *comparison.b, first.b, first.a);
  std::cout << "cycles that differ: " << comparison.differing << " of " << cycles << std::endl;
  return kExitFailure;
}

bool WritePage(const std::string& path, const RunComparison& comparison) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << ComparisonPage(comparison);
  // Closing first writes out what is still buffered, so the test of the stream also catches a
  // write that fails only at the end.
  out.close();
  if (out) std::cerr << "ai-host: report written to " << path << std::endl;
  return static_cast<bool>(out);
}

}  // namespace

CLI::App* AddCompareCommand(CLI::App& app, CompareOptions& options, const PluginLocator& locator) {
  CLI::App* compare = app.add_subcommand(
      "compare", "Play one scenario against two plug-ins and show where their decisions part");
  compare->add_option("SCENARIO", options.scenario, "the scenario file (TOML)")
      ->required()
      ->type_name("FILE");
  // Each --plugin takes a single value, so a scenario path that follows it is not swallowed as a
  // second plug-in.
  compare
      ->add_option("--plugin", options.plugins,
                   "give it twice: A, then B (a configuration name or a library path)")
      ->required()
      ->allow_extra_args(false)
      ->type_name("PATH|CONFIGURATION");
  compare
      ->add_option("--report", options.report, "also write both runs side by side as one HTML page")
      ->type_name("FILE.html");
  compare->footer(LocatorHelp(locator) +
                  "Exit status: 0 when no cycle differs, 1 when one does or on an error (file, "
                  "plug-in), 2 on a usage error.");
  return compare;
}

int CompareScenario(const CompareOptions& options, const PluginLocator& locator) {
  // required() is content with one --plugin, so the exact count is checked here: one or three end
  // as a usage error before anything is loaded.
  if (options.plugins.size() != 2) {
    std::cerr << "ai-host: compare needs --plugin twice, A then B (see ai-host compare --help)"
              << std::endl;
    return kExitUsage;
  }
  RunRecording a;
  RunRecording b;
  try {
    const Scenario scenario = LoadScenario(options.scenario);
    Record(scenario, options.plugins[0], "A", locator, a);
    Record(scenario, options.plugins[1], "B", locator, b);
  } catch (const ScenarioError& error) {
    return Fail(error.what());
  } catch (const LoadError& error) {
    return Fail(std::string(error.what()) + "; build the plug-in, or name another");
  }
  const RunComparison comparison = CompareRuns(options.scenario, a, b);
  const int status = Report(comparison);
  // The result is already printed by now; a page that cannot be written still turns a status of 0
  // into a failure.
  if (!options.report.empty() && !WritePage(options.report, comparison)) {
    return Fail("--report " + options.report +
                ": cannot write the file; check that its folder exists");
  }
  return status;
}

}  // namespace aihost
