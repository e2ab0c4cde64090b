/*
 * Registers the `run` subcommand and carries it out. RunScenario loads the scenario, chooses the
 * plug-in, opens the report page, installs the crash report and loads the library, in that order,
 * so that a bad file or path is reported before any plug-in code runs. Play then drives the
 * ScenarioRunner, whose events go to the trace on stdout and, when asked for, to the HTML report
 * as well. Errors end in Fail, which prints them and gives status 1, and FinishPage puts the page
 * in place after a run that ended either way.
 */
#include "RunCommand.h"

#include <iostream>
#include <memory>
#include <optional>

#include "CrashReport.h"
#include "ExitCode.h"
#include "LocatorHelp.h"
#include "PageFile.h"
#include "ScenarioPlugin.h"
#include "host/loading/PluginLibrary.h"
#include "host/scenario/ScenarioLoader.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/system/RegularFile.h"
#include "host/trace/HtmlReport.h"
#include "host/trace/Trace.h"
#include "host/trace/TraceFanOut.h"

namespace aihost {
namespace {

// Shown as the footer of the subcommand's help, followed by the lookup paths and the exit
// statuses.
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
  // Flushed first, so that the trace so far comes out ahead of the error line when stdout and
  // stderr share a terminal.
  std::cout.flush();
  if (options.trace == "json") std::cout << JsonErrorEvent(message) << std::endl;
  std::cerr << "ai-host: " << message << std::endl;
  return kExitFailure;
}

// The page of --report, when asked for, opened before the run so that a path that cannot take
// it fails at once; false after saying why.
bool OpenPage(const RunOptions& options, std::optional<PageFile>& page) {
  if (options.report.empty()) return true;
  try {
    // The constructor does the checking and creates the temporary file; a PageFile cannot be
    // copied, so it is built in place in the caller's optional.
    page.emplace(options.report);
  } catch (const FileError& error) {
    Fail(options, "--report " + options.report + ": " + error.what());
    return false;
  }
  // A crash ends ai-host at once: the half-written page goes with it.
  RemoveOnCrash(page->temporaryPath());
  return true;
}

// Ends the page, puts it in place and names it on stderr (stdout holds the trace).
int FinishPage(const RunOptions& options, HtmlReport& report, PageFile& page, int status) {
  // Must come before Commit, which closes the file that the report writes to.
  report.Finish();
  try {
    page.Commit();
  } catch (const FileError& error) {
    // A page that cannot be put in place makes the command fail even if the run itself succeeded.
    // The temporary file is still there at this point and goes when the PageFile is destroyed.
    return Fail(options, "--report " + options.report + ": " + error.what() +
                             "; an earlier page there is left as it was");
  }
  // The temporary name no longer exists after the rename, so a later crash has nothing to remove.
  RemoveOnCrash({});
  std::cerr << "ai-host: report written to " << page.path() << std::endl;
  // The status of the run is passed on: a failed run also gets its page, and still ends with 1.
  return status;
}

}  // namespace

// The options are bound by reference and filled in when `app` parses the command line, so
// `options` must outlive that. The returned subcommand belongs to `app`.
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
  // AsSizeValue(false) takes the units as powers of 1024, so "64MB" becomes 67108864 bytes.
  run->add_option("--max-scenario-size", options.maxScenarioSize,
                  "the largest scenario file to read (default 64MB): a larger one is refused "
                  "before it is read")
      ->transform(CLI::AsSizeValue(false))
      ->type_name("SIZE");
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
  // An empty --plugin is the same test ChoosePlugin makes, so the origin named here is the one
  // really used, for example "named in kickoff.toml:3".
  const std::string origin = options.plugin.empty()
                                 ? "named in " + Located(scenario.file, scenario.pluginLine)
                                 : "given by --plugin";
  // The inner parentheses make a std::string first, so that what() is joined to a string and not
  // to a literal.
  return error.what() + (" (" + origin + ")") + "; build the plug-in, or name another";
}

// Plays the scenario with the trace on stdout and, when asked, the report beside it.
int Play(const RunOptions& options, const Scenario& scenario, PluginLibrary library,
         std::optional<PageFile>& page) {
  const TraceOptions traceOptions{options.wholePlanEvery};
  const std::unique_ptr<Trace> terminal = options.trace == "json"
                                              ? MakeJsonTrace(std::cout, traceOptions)
                                              : MakeTextTrace(std::cout, traceOptions);
  // A stream without a buffer discards what is written to it. The report can thus exist in every
  // run, and the error path below can call it without asking whether there is a page.
  std::ostream noPage(nullptr);
  HtmlReport report(page ? page->stream() : noPage);
  // The fan-out gets plain pointers, so `terminal` and `report` are declared before it and outlive
  // it. Without a page the report is left out and receives no events.
  TraceFanOut trace(page ? std::vector<Trace*>{terminal.get(), &report}
                         : std::vector<Trace*>{terminal.get()});
  ScenarioRunner runner(scenario, std::move(library), trace);
  // Keeps the crash line's "while handling" part in step with what the runner is doing.
  runner.onActivity = SetCrashActivity;
  int status = kExitSuccess;
  try {
    // RunError is caught here rather than in RunScenario, so that the failure is written into the
    // report and the page is still finished and put in place.
    runner.Run();
  } catch (const RunError& error) {
    report.Fail(error.what());
    status = Fail(options, error.what());
  }
  return page ? FinishPage(options, report, *page, status) : status;
}

}  // namespace

int RunScenario(const RunOptions& options, const PluginLocator& locator) {
  Scenario scenario;
  std::string plugin;
  try {
    scenario = LoadScenario(options.scenario, options.maxScenarioSize);
    plugin = ChoosePlugin(options.plugin, scenario, locator);
  } catch (const ScenarioError& error) {
    return Fail(options, error.what());
  }
  // Owned here, so that any return before Commit destroys it and removes the temporary file,
  // leaving an earlier page untouched.
  std::optional<PageFile> page;
  if (!OpenPage(options, page)) return kExitFailure;
  // Comes before the load, because loading a library already runs its initialisers, which can
  // crash.
  InstallCrashReport(plugin);
  // Optional only so that the load can sit in its own try block and the library be moved out after
  // it.
  std::optional<PluginLibrary> library;
  try {
    library.emplace(PluginLibrary::Load(plugin));
  } catch (const LoadError& error) {
    return Fail(options, LoadFailure(error, options, scenario));
  }
  return Play(options, scenario, std::move(*library), page);
}

}  // namespace aihost
