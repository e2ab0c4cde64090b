// ai-host: the reference host. `run` plays a scripted match against a plug-in and traces what it
// decides; `test` checks what each cycle must decide; `compare` shows where two plug-ins part on
// one match; `validate` checks a plug-in against the protocol.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CompareCommand.h"
#include "ExitCode.h"
#include "RunCommand.h"
#include "StandardOutput.h"
#include "TestCommand.h"
#include "ValidateCommand.h"
#include "host/loading/PluginLocator.h"

#ifdef _WIN32
#include "host/system/ChildProgram.h"
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

std::vector<std::string> KnownConfigurations() {
  std::vector<std::string> names;
  std::istringstream list(AI_HOST_CONFIGURATIONS);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

// This program's own file, which `test` runs again for each scenario.
std::string SelfPath(const char* argv0) {
#ifdef _WIN32
  const std::string path = aihost::ThisProgram();
  return path.empty() ? std::string(argv0) : path;
#else
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return argv0;  // without /proc
  return std::string(path, static_cast<std::size_t>(length));
#endif
}

void Describe(CLI::App& app) {
  app.description(
      "ai-host: the reference host for AI plug-ins. It runs a plug-in over a scripted match and "
      "traces every call (run), checks what each cycle must decide (test), shows where two "
      "plug-ins decide differently on one match (compare), and checks a plug-in against the "
      "protocol (validate).");
  app.set_version_flag("--version", AI_HOST_VERSION);
  app.footer(
      "Examples:\n"
      "  ai-host run examples/kickoff.toml --plugin turn-once\n"
      "  ai-host run examples/world.toml --trace json\n"
      "  ai-host run examples/world.toml --report world.html   (a page to open in a browser)\n"
      "  ai-host test examples --junit results.xml   (the scenarios' expectations, for CI)\n"
      "  ai-host compare examples/kickoff.toml --plugin lstest-once --plugin turn-once\n"
      "  ai-host validate lstest-once\n"
      "  ai-host validate path/to/libAI.so --include 'hostile-*' --json\n"
      "Run `ai-host COMMAND --help` for each command.\n"
      "Exit status: 0 on success, 1 on an error, a miss, a difference or a failed validation, 2 "
      "on a usage error.");
}

// Where to read more after a usage error: the help of the command that was named, if any.
std::string HelpFor(CLI::App& app) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->parsed()) return "ai-host " + command->get_name() + " --help";
  }
  return "ai-host --help";
}

int Main(int argc, char** argv) {
  using namespace aihost;
  const PluginLocator locator = PluginLocator::ForThisProgram(KnownConfigurations());
  CLI::App app{"", "ai-host"};
  // Options are --words on every system; "/..." is a path (as Wine and MSYS give them), never a
  // Windows-style option. Set before the commands are added, which take it over.
  app.allow_windows_style_options(false);
  Describe(app);
  RunOptions run;
  TestOptions test;
  CompareOptions compare;
  ValidateOptions validate;
  CLI::App* runCommand = AddRunCommand(app, run, locator);
  CLI::App* testCommand = AddTestCommand(app, test, locator);
  CLI::App* compareCommand = AddCompareCommand(app, compare, locator);
  CLI::App* validateCommand = AddValidateCommand(app, validate, locator);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    std::cerr << "ai-host: " << error.what() << " (see " << HelpFor(app) << ")" << std::endl;
    return kExitUsage;
  }
  if (runCommand->parsed()) return RunScenario(run, locator);
  if (testCommand->parsed()) return RunTests(test, locator, SelfPath(argv[0]));
  if (compareCommand->parsed()) return CompareScenario(compare, locator);
  if (validateCommand->parsed()) return Validate(validate, locator);
  std::cerr << app.help() << "ai-host: name a command: run, test, compare or validate" << std::endl;
  return kExitUsage;
}

// Nothing may end the program with a stack trace: whatever escapes is one line.
int MainCaught(int argc, char** argv) {
  try {
    return Main(argc, argv);
    // GCOVR_EXCL_START: a last guard; every command stops its own failures, and no test makes
    // one let a failure out
  } catch (const std::exception& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "ai-host: an unexpected failure" << std::endl;
  }
  return aihost::kExitFailure;
  // GCOVR_EXCL_STOP
}

// A coverage build writes its counters at exit, after main: a file size limit that a test set
// to make a page's writes fail must not make those fail too. The soft limit is raised to the
// hard one, which such a test leaves as it was.
void LetCoverageCountersBeWritten() {
#if defined(AI_COVERAGE) && !defined(_WIN32)
  rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

int Finish(int status) {
  const std::string lost = aihost::StandardOutputFailure();
  LetCoverageCountersBeWritten();
  if (lost.empty()) return status;
  std::cerr << "ai-host: writing to standard output failed: " << lost << std::endl;
  return status == aihost::kExitSuccess ? aihost::kExitFailure : status;
}

}  // namespace

// What was written and lost (a full disk, a closed pipe) is a failure, whatever the command did.
int main(int argc, char** argv) {
  aihost::WatchStandardOutput();
  return Finish(MainCaught(argc, argv));
}
