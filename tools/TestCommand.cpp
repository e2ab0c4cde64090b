/*
 * Expands the files and folders of the command line into one list, plays each entry by running
 * this same program again with --one, and turns the children's exit statuses into one verdict per
 * scenario. A pool of threads starts the children and waits for them, each thread storing a
 * verdict in the slot of its file. Printing and the JUnit file wait until the threads are joined,
 * so the output follows the list and not the order in which children end.
 */
#include "TestCommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "ExitCode.h"
#include "JUnitReport.h"
#include "LocatorHelp.h"
#include "ScenarioTest.h"
#include "ScenarioVerdict.h"
#include "SpawnedProgram.h"

namespace aihost {
namespace {

namespace fs = std::filesystem;

// A folder or a file that is neither; the message names it and the fix.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::string> ScenariosIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // Folders below this one are not entered, and a folder that is itself called old.toml is
    // passed over.
    if (entry.path().extension() == ".toml" && entry.is_regular_file(error))
      files.push_back(entry.path().string());
  }
  // Tested before the empty list: a folder that cannot be opened yields no entries either, and
  // would otherwise be said to hold no scenario.
  if (error) throw InputError(folder + ": cannot be read; check its permissions");
  if (files.empty())
    throw InputError(folder + ": holds no .toml scenario; name a scenario or a folder of them");
  // directory_iterator gives its entries in no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

// The scenarios to play: each file as given, each folder's .toml files in name order.
std::vector<std::string> Scenarios(const std::vector<std::string>& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (fs::is_directory(input, error)) {
      for (std::string& file : ScenariosIn(input)) files.push_back(std::move(file));
    } else if (fs::exists(input, error)) {
      files.push_back(input);
    } else {
      throw InputError(input + ": no such file or folder; check the path");
    }
  }
  return files;
}

// exitStatus stays -1 for a child that was not started or was ended by a signal, so both become
// Error, as does any status other than kExitSuccess and kExitMissed.
ScenarioResult ResultOf(const SpawnedResult& result) {
  if (result.exitStatus == kExitSuccess) return ScenarioResult::Passed;
  return result.exitStatus == kExitMissed ? ScenarioResult::Missed : ScenarioResult::Error;
}

ScenarioVerdict PlayInChild(const std::string& self, const std::string& file,
                            const TestOptions& options) {
  // Only --plugin and --update are passed on; --jobs and --junit concern the whole run and stay
  // with the parent.
  std::vector<std::string> arguments = {"test", "--one", file};
  if (!options.plugin.empty()) arguments.insert(arguments.end(), {"--plugin", options.plugin});
  if (options.update) arguments.push_back("--update");
  const auto start = std::chrono::steady_clock::now();
  const SpawnedResult result = RunSpawned(self, arguments);
  ScenarioVerdict verdict;
  verdict.file = file;
  verdict.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  verdict.result = ResultOf(result);
  verdict.output = result.output;
  // A failed start replaces the output, while a signal only puts its line before what the child
  // had written.
  if (!result.error.empty()) verdict.output = "ERROR " + file + ": " + result.error + "\n";
  if (result.signal != 0) {
    verdict.output = "ERROR " + file + ": ended by signal " + std::to_string(result.signal) + "\n" +
                     verdict.output;
  }
  return verdict;
}

std::vector<ScenarioVerdict> PlayAll(const std::vector<std::string>& files,
                                     const TestOptions& options, const std::string& self) {
  // Sized up front: a thread writes only the elements whose index it drew, so no lock is needed
  // and the verdicts keep the order of `files`.
  std::vector<ScenarioVerdict> verdicts(files.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic next++ gives each index to one thread. With 3 files and 2 threads, indexes 0, 1
    // and 2 are played, and the draws of 3 and 4 end the two loops.
    for (std::size_t i = next++; i < files.size(); i = next++)
      verdicts[i] = PlayInChild(self, files[i], options);
  };
  // hardware_concurrency may return 0 when the number is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t wanted = options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores;
  // No more threads than files: --jobs 8 with 3 files starts 3.
  std::vector<std::thread> workers(std::min(wanted, files.size()));
  for (std::thread& worker : workers) worker = std::thread(work);
  for (std::thread& worker : workers) worker.join();
  return verdicts;
}

// Each scenario's lines in the order given, then one line for them all; true when all passed.
bool Print(const std::vector<ScenarioVerdict>& verdicts) {
  int passed = 0;
  int missed = 0;
  for (const ScenarioVerdict& verdict : verdicts) {
    std::cout << verdict.output;
    // A child that ended in mid-line leaves no newline, and the next status line would run on from
    // it.
    if (!verdict.output.empty() && verdict.output.back() != '\n') std::cout << '\n';
    passed += verdict.result == ScenarioResult::Passed ? 1 : 0;
    missed += verdict.result == ScenarioResult::Missed ? 1 : 0;
  }
  const int errors = static_cast<int>(verdicts.size()) - passed - missed;
  std::cout << verdicts.size() << (verdicts.size() == 1 ? " scenario: " : " scenarios: ") << passed
            << " passed, " << missed << " missed an expectation, " << errors
            << (errors == 1 ? " error" : " errors") << std::endl;
  return passed == static_cast<int>(verdicts.size());
}

bool WriteJUnit(const std::string& path, const std::vector<ScenarioVerdict>& verdicts) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << JUnitXml(verdicts);
  // Closed before the state is read: buffered data may be written only now, and a failure of that
  // write shows in the stream afterwards.
  out.close();
  return static_cast<bool>(out);
}

const std::string kTestHelp =
    "Each scenario plays in a child process of its own; a line says PASS, FAIL (each missed "
    "expectation follows, with what came) or ERROR. The expect_* keys: ai-host run --help.\n";
const char* const kTestExitStatus =
    "Exit status: 0 when every scenario met its expectations (or, with --update, was written), 1 "
    "when one missed or could not run, 2 on a usage error.";

}  // namespace

CLI::App* AddTestCommand(CLI::App& app, TestOptions& options, const PluginLocator& locator) {
  CLI::App* test = app.add_subcommand(
      "test", "Play scenarios and check what each cycle must decide (expect_* keys)");
  test->add_option("SCENARIO", options.inputs,
                   "scenario files, and folders whose .toml files are all played")
      ->required()
      ->type_name("FILE|FOLDER");
  test->add_option("--plugin", options.plugin,
                   "the plug-in to load instead of each scenario's: a configuration name or a "
                   "library path")
      ->type_name("PATH|CONFIGURATION");
  test->add_option("--junit", options.junit, "also write the verdicts as JUnit XML, for CI")
      ->type_name("FILE.xml");
  test->add_option("--jobs", options.jobs, "scenarios played at once (default: one per core)")
      ->check(CLI::Range(1, 1024))
      ->type_name("N");
  test->add_flag("--update", options.update,
                 "write what came as the expectations (approve new behaviour): only the values "
                 "that changed are rewritten, comments and layout kept; a cycle without "
                 "expectations gets its edit text, plan and log lines");
  test->add_flag("--one", options.one, "play the one scenario in this process")->group("");
  test->footer(kTestHelp + LocatorHelp(locator) + kTestExitStatus);
  return test;
}

int RunTests(const TestOptions& options, const PluginLocator& locator, const std::string& self) {
  // The child's branch comes first, so that a child starts no children of its own. front() relies
  // on SCENARIO being a required option.
  if (options.one) {
    return TestScenario(options.inputs.front(), options.plugin, options.update, locator);
  }
  std::vector<std::string> files;
  // The whole list is built before the first child starts, so one wrong path ends the run with
  // nothing played.
  try {
    files = Scenarios(options.inputs);
  } catch (const InputError& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
    return kExitFailure;
  }
  const std::vector<ScenarioVerdict> verdicts = PlayAll(files, options, self);
  const bool passed = Print(verdicts);
  // The verdicts are already printed here; a JUnit file that cannot be written still makes a
  // passing run end in kExitFailure.
  if (!options.junit.empty() && !WriteJUnit(options.junit, verdicts)) {
    std::cerr << "ai-host: --junit " << options.junit
              << ": cannot write the file; check that its folder exists" << std::endl;
    return kExitFailure;
  }
  return passed ? kExitSuccess : kExitFailure;
}

}  // namespace aihost
