// ai-host: the reference host. `run` plays a scripted match against a plug-in and traces what it
// decides; `validate` checks a plug-in against the protocol.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ExitCode.h"
#include "RunCommand.h"
#include "StandardOutput.h"
#include "ValidateCommand.h"
#include "host/loading/PluginLocator.h"

namespace {

std::vector<std::string> KnownConfigurations() {
  std::vector<std::string> names;
  std::istringstream list(AI_HOST_CONFIGURATIONS);
  for (std::string name; std::getline(list, name, ',');) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

int Main(int argc, char** argv) {
  using namespace aihost;
  const PluginLocator locator = PluginLocator::ForThisProgram(KnownConfigurations());
  CLI::App app{
      "ai-host: the reference host for AI plug-ins. It runs a plug-in over a scripted "
      "match and traces every call (run), and checks a plug-in against the protocol "
      "(validate).",
      "ai-host"};
  app.set_version_flag("--version", AI_HOST_VERSION);
  app.footer(
      "Examples:\n"
      "  ai-host run examples/kickoff.toml --plugin turn-once\n"
      "  ai-host run examples/world.toml --trace json\n"
      "  ai-host run examples/world.toml --report world.html   (a page to open in a browser)\n"
      "  ai-host validate lstest-once\n"
      "  ai-host validate path/to/libAI.so --include 'hostile-*' --json\n"
      "Run `ai-host run --help` or `ai-host validate --help` for each command.\n"
      "Exit status: 0 on success, 1 on an error or a failed validation, 2 on a usage "
      "error.");
  RunOptions run;
  ValidateOptions validate;
  CLI::App* runCommand = AddRunCommand(app, run, locator);
  CLI::App* validateCommand = AddValidateCommand(app, validate, locator);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    const std::string help = runCommand->parsed()        ? "ai-host run --help"
                             : validateCommand->parsed() ? "ai-host validate --help"
                                                         : "ai-host --help";
    std::cerr << "ai-host: " << error.what() << " (see " << help << ")" << std::endl;
    return kExitUsage;
  }
  if (runCommand->parsed()) return RunScenario(run, locator);
  if (validateCommand->parsed()) return Validate(validate, locator);
  std::cerr << app.help() << "ai-host: name a command: run or validate" << std::endl;
  return kExitUsage;
}

// Nothing may end the program with a stack trace: whatever escapes is one line.
int MainCaught(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "ai-host: an unexpected failure" << std::endl;
  }
  return aihost::kExitFailure;
}

}  // namespace

// What was written and lost (a full disk, a closed pipe) is a failure, whatever the command did.
int main(int argc, char** argv) {
  aihost::WatchStandardOutput();
  const int status = MainCaught(argc, argv);
  const std::string lost = aihost::StandardOutputFailure();
  if (lost.empty()) return status;
  std::cerr << "ai-host: writing to standard output failed: " << lost << std::endl;
  return status == aihost::kExitSuccess ? aihost::kExitFailure : status;
}
