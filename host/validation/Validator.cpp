/*
 * Turns name patterns into a list of checks, runs them in child processes or in this one, and
 * judges the outcomes. SelectChecks yields pointers into the shared list; RunChecks hands them to
 * the process runner, and each verdict comes back by index to one reporting lambda, which stores
 * the outcome and passes it on. LoadProblem tries the library once by the same choice of routes.
 * RunNamedCheckHere serves the route that can pass a child only a name.
 */
#include "host/validation/Validator.h"

#include <cstring>

#include "ai/ipc.h"
#include "host/loading/PluginLibrary.h"
#include "host/validation/ChildProcess.h"
#include "host/validation/InFlight.h"
#include "host/validation/NamePattern.h"

namespace aihost {
namespace {

bool MatchesAny(const std::vector<std::string>& patterns, const char* name) {
  for (const std::string& pattern : patterns) {
    if (MatchesNamePattern(pattern.c_str(), name)) return true;
  }
  return false;
}

// Tests each pattern alone against the whole list, so one misspelt pattern raises SelectionError
// even when the others match. An empty list passes.
void RequireEachMatches(const std::vector<std::string>& patterns, const char* option) {
  for (const std::string& pattern : patterns) {
    bool matched = false;
    for (const ValidationCheck& check : ValidationChecks()) {
      matched = matched || MatchesNamePattern(pattern.c_str(), check.name);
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
    // An empty include list admits every check, while an empty exclude list matches nothing and so
    // removes none. A check matched by both lists is left out.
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

namespace {

// The seed to rerun a randomised check with, when it did not pass.
CheckOutcome Outcome(const ValidationCheck& check, CheckVerdict verdict,
                     const CheckContext& context) {
  if (check.randomised && verdict.result != CheckResult::Pass &&
      verdict.result != CheckResult::Skip) {
    const std::string seed = std::to_string(context.seed);
    // With seed 7 the detail gains " (seed 7; rerun with --seed 7)".
    verdict.detail += " (seed " + seed + "; rerun with --seed " + seed + ")";
  }
  return {&check, std::move(verdict)};
}

}  // namespace

std::vector<CheckOutcome> RunChecks(const std::vector<const ValidationCheck*>& checks,
                                    const CheckContext& context, const RunSettings& settings,
                                    const std::function<void(const CheckOutcome&)>& onReport) {
  std::vector<CheckOutcome> outcomes;
  // Both ways of running end here. The outcome is stored first and the callback gets a reference
  // into the vector, which the next push_back may invalidate: a callback that needs it longer must
  // copy it.
  const auto report = [&](const ValidationCheck& check, CheckVerdict verdict) {
    outcomes.push_back(Outcome(check, std::move(verdict), context));
    if (onReport) onReport(outcomes.back());
  };
  if (settings.inProcess) {
    for (const ValidationCheck* check : checks) report(*check, RunCheckHere(*check, context));
    return outcomes;
  }
  // The index is a position in `checks`, so `names` and `work` below must be filled in that same
  // order, with no entry left out.
  const auto onVerdict = [&](std::size_t index, CheckVerdict verdict) {
    report(*checks[index], std::move(verdict));
  };
#ifdef _WIN32
  std::vector<std::string> names;
  for (const ValidationCheck* check : checks) names.emplace_back(check->name);
  RunInChildPrograms(names, context, settings.jobs, settings.timeout, onVerdict);
#else
  std::vector<std::function<CheckVerdict()> > work;
  for (const ValidationCheck* check : checks) {
    // The pointer is captured by value because the loop variable is gone when the work runs;
    // `context` belongs to the caller and outlives the run.
    work.emplace_back([check, &context] { return RunCheckHere(*check, context); });
  }
  RunInChildProcesses(work, settings.jobs, settings.timeout, onVerdict);
#endif
  return outcomes;
}

namespace {

// Loads the library, and starts and ends an instance: what every check but the export table's and
// the load-time code's does first.
CheckVerdict LoadAndStart(const std::string& path) {
  // Each note is made before the step it describes, so the latest one names the step under way if
  // the process crashes or hangs.
  NoteInFlight("while the system loaded the library");
  try {
    const PluginLibrary library = PluginLibrary::Load(path);
    // The reply is not examined afterwards: what counts here is getting through both messages.
    std::int32_t reply = 0;
    const void* outputs[1] = {&reply};
    NoteInFlight("while the plug-in handled IPC_MSG_INIT");
    library.Send(IPC_MSG_INIT, nullptr, outputs);
    NoteInFlight("while the plug-in handled IPC_MSG_DESTROY, after IPC_MSG_INIT");
    library.Send(IPC_MSG_DESTROY, nullptr, nullptr);
    // `library` is destroyed at the end of this block, so the note has to come before the closing
    // brace.
    NoteInFlight("while the system unloaded the library");
  } catch (const LoadError& error) {
    return {CheckResult::Fail, error.what()};
  } catch (...) {
    // An exception out of IPCProcessMsg: no-exception-escapes names it.
  }
  return {CheckResult::Pass, ""};
}

// LoadAndStart in a child process.
CheckVerdict LoadAndStartInChild(const std::string& path, std::chrono::milliseconds timeout) {
#ifdef _WIN32
  CheckVerdict verdict;
  // A list of one name and a single job reuse the checks' own route; the callback moves the one
  // verdict out.
  RunInChildPrograms({kLoadAndStart}, {path, 0}, 1, timeout,
                     [&verdict](std::size_t, CheckVerdict done) { verdict = std::move(done); });
  return verdict;
#else
  return RunInChildProcess([&path] { return LoadAndStart(path); }, timeout);
#endif
}

}  // namespace

CheckVerdict RunNamedCheckHere(const std::string& name, const CheckContext& context) {
  // Tested before the list, where no check has this name. Names are compared exactly here, not as
  // patterns.
  if (name == kLoadAndStart) return LoadAndStart(context.pluginPath);
  for (const ValidationCheck& check : ValidationChecks()) {
    if (name == check.name) return RunCheckHere(check, context);
  }
  return {CheckResult::Fail, "no check is named " + name};
}

std::string LoadProblem(const std::string& path, const RunSettings& settings) {
  // LoadAndStart itself returns only Pass or Fail, so the Crash and Timeout branches below serve
  // the child route; in this process a crash or hang hits the caller itself.
  const CheckVerdict verdict =
      settings.inProcess ? LoadAndStart(path) : LoadAndStartInChild(path, settings.timeout);
  const std::string why =
      " (every check but exports-only-entry-point and no-load-time-code needs a library that "
      "loads and starts)";
  if (verdict.result == CheckResult::Crash) {
    return path + ": loading and starting it crashed: " + verdict.detail + why;
  }
  if (verdict.result == CheckResult::Timeout) {
    return path + ": loading and starting it did not finish: " + verdict.detail + why;
  }
  return verdict.detail;  // empty when it passed
}

namespace {

// Leaves a word of harmless characters as it is and puts any other in single quotes, closing and
// reopening them around each quote inside: it's becomes 'it'\''s'. The empty word becomes '' so
// that it still counts as an argument.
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
         std::to_string(seed) + " --in-process" +
         (check.level == CheckLevel::Robustness ? " --level robustness" : "");
}

bool Passed(const CheckVerdict& verdict) {
  return verdict.result == CheckResult::Pass || verdict.result == CheckResult::Skip;
}

// Relies on the numeric order of CheckLevel: a check counts when its level is not above
// `decisive`, so reordering the enumerators would change which failures fail a run.
bool Decides(const ValidationCheck& check, CheckLevel decisive) {
  return static_cast<int>(check.level) <= static_cast<int>(decisive);
}

// Outcomes above the decisive level are passed over even when they failed, and an empty list
// passes.
bool Passed(const std::vector<CheckOutcome>& outcomes, CheckLevel decisive) {
  for (const CheckOutcome& outcome : outcomes) {
    if (Decides(*outcome.check, decisive) && !Passed(outcome.verdict)) return false;
  }
  return true;
}

}  // namespace aihost
