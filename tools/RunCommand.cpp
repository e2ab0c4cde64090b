#include "RunCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "CrashReport.h"
#include "ExitCode.h"
#include "LocatorHelp.h"
#include "ScenarioPlugin.h"
#include "host/loading/PluginLibrary.h"
#include "host/scenario/ScenarioLoader.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/trace/HtmlReport.h"
#include "host/trace/Trace.h"
#include "host/trace/TraceFanOut.h"

namespace aihost {
namespace {

namespace fs = std::filesystem;

const char* const kScenarioHelp = R"~(
A scenario is a TOML file:
  description = "..."                 optional, shown at the start
  plugin = "lstest-once"              a configuration name or a library path (relative to the
                                      file); --plugin overrides it
  plan = 'GoToPoint("1.5", "-2")'     the host's initial action plan (TOML literal strings
                                      keep the quotes readable)
  [[cycle]]                           one section per cycle, in order
  send = ["plan", "world"]            what the host sends, in order: "plan", "world",
                                      "destroy", "init" (IPC_MSG_INIT, IPC_MSG_SET_CALLBACK)
  status = 3                          the answer to IPC_MSG_GET_STATUS
  plan = 'Kick("1")'                  optional: the host replaces its plan first
  note = "..."                        optional, shown with the cycle
  [[cycle.team]], [[cycle.opponents]] the two player lists: id = 7, value = 0.5,
                                      vector_a = { x = 1.0, y = 2.0, z = 0.0, tag = 1 }, vector_b
  [[cycle.flags]]                     id = 1, vector_a, vector_b
What a cycle must decide (each optional; run shows each as met or missed, ai-host test judges):
  expect_edit_text = 'insert -1 Turn("75.0")'   the edit texts, exact (an array for several)
  expect_no_edit_text = true                    no edit text at all
  expect_plan = 'Kick("1"), Turn("75.0")'       the host's plan after the cycle
  expect_log = ["Planning action ~!"]           the log lines, in order
  expect_messages = ["IPC_MSG_GET_STATUS"]      the messages the plug-in sent, in order
An answer left out is left unwritten, as a real host might. The host keeps its own plan, sends
it as the plan text of every plan request and applies each edit text it gets back; a malformed
or out-of-range edit text is shown with its command and offset and leaves the plan as it was.
Examples: examples/kickoff.toml, examples/world.toml.
)~";

// An error that ends the run: one line on stderr and, under --trace json, one "error" event, so
// that a tool reading the trace sees why it ended.
int Fail(const RunOptions& options, const std::string& message) {
  std::cout.flush();
  if (options.trace == "json") std::cout << JsonErrorEvent(message) << std::endl;
  std::cerr << "ai-host: " << message << std::endl;
  return kExitFailure;
}

// The report file, opened before the run so that a path that cannot be written fails at once.
class ReportFile {
 public:
  explicit ReportFile(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) out_.open(path_, std::ios::binary | std::ios::trunc);
  }
  bool wanted() const { return !path_.empty(); }
  bool opened() const { return out_.is_open(); }
  const std::string& path() const { return path_; }
  // Where the report writes its page as the run goes.
  std::ostream& stream() { return out_; }

  // Ends the page and names the file on stderr (stdout holds the trace); false on failure.
  bool Write(HtmlReport& report) {
    report.Finish();
    out_.close();
    if (!out_) return false;
    std::error_code error;
    const fs::path absolute = fs::absolute(path_, error);
    std::cerr << "ai-host: report written to " << (error ? path_ : absolute.string()) << std::endl;
    return true;
  }

 private:
  std::string path_;
  std::ofstream out_;
};

}  // namespace

CLI::App* AddRunCommand(CLI::App& app, RunOptions& options, const PluginLocator& locator) {
  CLI::App* run = app.add_subcommand(
      "run", "Play a scenario against a plug-in and trace every call, edit text and log line");
  run->add_option("SCENARIO", options.scenario, "the scenario file (TOML)")
      ->required()
      ->type_name("FILE");
  run->add_option("--plugin", options.plugin,
                  "the plug-in to load instead of the scenario's: a configuration name or a "
                  "library path")
      ->type_name("PATH|CONFIGURATION");
  run->add_option("--trace", options.trace,
                  "text (default): one line per call, for people; json: JSON Lines, one object "
                  "per message sent, call and cycle end, for tools")
      ->check(CLI::IsMember({"text", "json"}).description(""))
      ->type_name("text|json");
  run->add_option("--report", options.report,
                  "also write the run as one self-contained HTML page (the pitch of each cycle, "
                  "the plan diffs, the host calls), to open in a browser")
      ->type_name("FILE.html");
  run->add_option("--whole-plan-every", options.wholePlanEvery,
                  "the trace shows each cycle's change to the host's plan, and the whole plan at "
                  "the start and the end; also show it after every N cycles (1: every cycle)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N");
  run->footer(std::string(kScenarioHelp) + "\n" + LocatorHelp(locator) +
              "Exit status: 0 when the scenario ran to its end, 1 on an error (file, plug-in, a "
              "crash or an exception out of the plug-in), 2 on a usage error.");
  return run;
}

namespace {

std::string LoadFailure(const LoadError& error, const RunOptions& options,
                        const Scenario& scenario) {
  return error.what() +
         (options.plugin.empty() ? " (named in " + Located(scenario.file, scenario.pluginLine) + ")"
                                 : std::string(" (given by --plugin)")) +
         "; build the plug-in, or name another";
}

// Plays the scenario with the trace on stdout and, when asked, the report beside it.
int Play(const RunOptions& options, const Scenario& scenario, PluginLibrary library,
         ReportFile& reportFile) {
  const TraceOptions traceOptions{options.wholePlanEvery};
  const std::unique_ptr<Trace> terminal = options.trace == "json"
                                              ? MakeJsonTrace(std::cout, traceOptions)
                                              : MakeTextTrace(std::cout, traceOptions);
  HtmlReport report(reportFile.stream());
  TraceFanOut trace(reportFile.wanted() ? std::vector<Trace*>{terminal.get(), &report}
                                        : std::vector<Trace*>{terminal.get()});
  ScenarioRunner runner(scenario, std::move(library), trace);
  runner.onActivity = SetCrashActivity;
  int status = kExitSuccess;
  try {
    runner.Run();
  } catch (const RunError& error) {
    report.Fail(error.what());
    status = Fail(options, error.what());
  }
  if (reportFile.wanted() && !reportFile.Write(report)) {
    return Fail(options, "--report " + options.report + ": writing the file failed");
  }
  return status;
}

}  // namespace

int RunScenario(const RunOptions& options, const PluginLocator& locator) {
  Scenario scenario;
  std::string plugin;
  try {
    scenario = LoadScenario(options.scenario);
    plugin = ChoosePlugin(options.plugin, scenario, locator);
  } catch (const ScenarioError& error) {
    return Fail(options, error.what());
  }
  ReportFile reportFile(options.report);
  if (reportFile.wanted() && !reportFile.opened()) {
    return Fail(options, "--report " + options.report +
                             ": cannot write the file; check that its folder exists");
  }
  InstallCrashReport(plugin);
  std::optional<PluginLibrary> library;
  try {
    library.emplace(PluginLibrary::Load(plugin));
  } catch (const LoadError& error) {
    return Fail(options, LoadFailure(error, options, scenario));
  }
  return Play(options, scenario, std::move(*library), reportFile);
}

}  // namespace aihost
