#include "host/validation/Validator.h"

#include <fnmatch.h>

#include "host/loading/PluginLibrary.h"
#include "host/validation/ChildProcess.h"
#include "host/validation/InFlight.h"

namespace aihost {
namespace {

bool MatchesAny(const std::vector<std::string>& patterns, const char* name) {
  for (const std::string& pattern : patterns) {
    if (fnmatch(pattern.c_str(), name, 0) == 0) return true;
  }
  return false;
}

void RequireEachMatches(const std::vector<std::string>& patterns, const char* option) {
  for (const std::string& pattern : patterns) {
    bool matched = false;
    for (const ValidationCheck& check : ValidationChecks()) {
      matched = matched || fnmatch(pattern.c_str(), check.name, 0) == 0;
    }
    if (!matched) {
      throw SelectionError(std::string(option) + " " + pattern +
                           " matches no check; see the names with --list");
    }
  }
}

}  // namespace

std::vector<const ValidationCheck*> SelectChecks(const std::vector<std::string>& include,
                                                 const std::vector<std::string>& exclude) {
  RequireEachMatches(include, "--include");
  RequireEachMatches(exclude, "--exclude");
  std::vector<const ValidationCheck*> selected;
  for (const ValidationCheck& check : ValidationChecks()) {
    if ((include.empty() || MatchesAny(include, check.name)) && !MatchesAny(exclude, check.name)) {
      selected.push_back(&check);
    }
  }
  if (selected.empty()) {
    throw SelectionError(
        "nothing selected: every check matched by --include is also excluded; "
        "loosen --exclude");
  }
  return selected;
}

std::vector<CheckOutcome> RunChecks(const std::vector<const ValidationCheck*>& checks,
                                   const CheckContext& context, const RunSettings& settings,
                                   const std::function<void(const CheckOutcome&)>& onReport) {
  std::vector<CheckOutcome> outcomes;
  for (const ValidationCheck* check : checks) {
    CheckOutcome outcome;
    outcome.check = check;
    outcome.verdict =
        settings.inProcess
            ? RunCheckHere(*check, context)
            : RunInChildProcess([&] { return RunCheckHere(*check, context); }, settings.timeout);
    if (check->randomised && outcome.verdict.result != CheckResult::Pass &&
        outcome.verdict.result != CheckResult::Skip) {
      const std::string seed = std::to_string(context.seed);
      outcome.verdict.detail += " (seed " + seed + "; rerun with --seed " + seed + ")";
    }
    if (onReport) onReport(outcome);
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

std::string LoadProblem(const std::string& path, const RunSettings& settings) {
  const auto load = [&path]() -> CheckVerdict {
    NoteInFlight("while the system loaded the library");
    try {
      const PluginLibrary library = PluginLibrary::Load(path);
      NoteInFlight("while the system unloaded the library");
    } catch (const LoadError& error) {
      return {CheckResult::Fail, error.what()};
    }
    return {CheckResult::Pass, ""};
  };
  const CheckVerdict verdict =
      settings.inProcess ? load() : RunInChildProcess(load, settings.timeout);
  switch (verdict.result) {
    case CheckResult::Pass:
    case CheckResult::Skip: return "";
    case CheckResult::Fail: return verdict.detail;
    case CheckResult::Crash: return path + ": loading it crashed: " + verdict.detail;
    case CheckResult::Timeout: return path + ": loading it did not finish: " + verdict.detail;
  }
  return "";
}

namespace {

std::string ShellQuoted(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_./-+=:,@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string RerunCommand(const std::string& plugin, const ValidationCheck& check,
                         std::uint64_t seed) {
  return "ai-host validate " + ShellQuoted(plugin) + " --include " + check.name + " --seed " +
         std::to_string(seed) + " --in-process";
}

bool Passed(const std::vector<CheckOutcome>& outcomes) {
  for (const CheckOutcome& outcome : outcomes) {
    const CheckResult result = outcome.verdict.result;
    if (result != CheckResult::Pass && result != CheckResult::Skip) return false;
  }
  return true;
}

}  // namespace aihost
