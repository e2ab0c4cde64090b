#include "ValidateCommand.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>

#include "ExitCode.h"
#include "LocatorHelp.h"
#include "Memcheck.h"
#include "PageFile.h"
#include "host/system/RegularFile.h"
#include "host/trace/TraceValue.h"
#include "host/trace/ValidationReport.h"
#include "host/validation/CountText.h"
#include "host/validation/Validator.h"

namespace aihost {
namespace {

using V = TraceValue;

std::size_t NameWidth() {
  std::size_t width = 0;
  for (const ValidationCheck& check : ValidationChecks())
    width = std::max(width, std::strlen(check.name));
  return width;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

void PrintList(const std::vector<const ValidationCheck*>& checks, bool json) {
  if (json) {
    std::vector<V> items;
    for (const ValidationCheck* check : checks) {
      items.push_back(V::Object({{"name", V::Word(check->name)},
                                 {"description", V::Word(check->description)},
                                 {"randomised", V::Bool(check->randomised)}}));
    }
    std::cout << V::List(std::move(items)).ToJson() << std::endl;
    return;
  }
  for (const ValidationCheck* check : checks) {
    std::cout << Padded(check->name, NameWidth() + 2) << check->description
              << (check->randomised ? " [takes --seed]" : "") << '\n';
  }
  std::cout.flush();
}

// FAIL, CRASH and TIMEOUT: the report says how to run the check again alone.
bool NeedsRerun(const CheckOutcome& outcome) {
  return outcome.result != CheckResult::Pass && outcome.result != CheckResult::Skip;
}

// The command that reruns a check alone; under valgrind for a report of --memcheck.
std::string Rerun(const CheckReport& report, const CheckContext& context, bool underValgrind) {
  return (underValgrind ? "valgrind " : "") +
         RerunCommand(context.pluginPath, *report.check, context.seed);
}

void PrintReport(const CheckReport& report, const CheckContext& context, bool underValgrind) {
  std::cout << Padded(CheckResultName(report.outcome.result), 9)
            << Padded(report.check->name, NameWidth() + 2) << report.check->description << '\n';
  if (!report.outcome.detail.empty()) std::cout << "         " << report.outcome.detail << '\n';
  if (NeedsRerun(report.outcome)) {
    std::cout << "         to rerun: " << Rerun(report, context, underValgrind) << '\n';
  }
  std::cout.flush();
}

struct Tally {
  int counts[5] = {};
  int of(CheckResult result) const { return counts[static_cast<int>(result)]; }
};

Tally Count(const std::vector<CheckReport>& reports) {
  Tally tally;
  for (const CheckReport& report : reports) ++tally.counts[static_cast<int>(report.outcome.result)];
  return tally;
}

std::string TallyLine(const Tally& tally) {
  return std::to_string(tally.of(CheckResult::Pass)) + " passed, " +
         std::to_string(tally.of(CheckResult::Fail)) + " failed, " +
         std::to_string(tally.of(CheckResult::Crash)) + " crashed, " +
         std::to_string(tally.of(CheckResult::Timeout)) + " timed out, " +
         std::to_string(tally.of(CheckResult::Skip)) + " skipped";
}

V JsonReports(const std::vector<CheckReport>& reports, const CheckContext& context,
              bool underValgrind) {
  std::vector<V> checks;
  for (const CheckReport& report : reports) {
    TraceFields fields = {{"name", V::Word(report.check->name)},
                          {"description", V::Word(report.check->description)},
                          {"result", V::Word(CheckResultName(report.outcome.result))},
                          {"detail", V::Text(report.outcome.detail)}};
    if (NeedsRerun(report.outcome)) {
      fields.emplace_back("rerun", V::Text(Rerun(report, context, underValgrind)));
    }
    checks.push_back(V::Object(std::move(fields)));
  }
  return V::List(std::move(checks));
}

// `memcheck`: the reports of the runs under valgrind, when --memcheck asked for them; the counts
// and the result cover both lists.
void PrintJson(const ValidateOptions& options, const CheckContext& context,
               const std::vector<CheckReport>& reports,
               const std::optional<std::vector<CheckReport>>& memcheck) {
  std::vector<CheckReport> all = reports;
  if (memcheck) all.insert(all.end(), memcheck->begin(), memcheck->end());
  const Tally tally = Count(all);
  TraceFields fields = {
      {"plugin", V::Text(context.pluginPath)},
      {"seed", V::Word(std::to_string(context.seed))},
      {"mode", V::Word(options.inProcess ? "in-process" : "child-process")},
      {"timeout_seconds", V::Double(options.timeoutSeconds)},
      {"checks", JsonReports(reports, context, false)},
  };
  if (memcheck) fields.emplace_back("memcheck", JsonReports(*memcheck, context, true));
  const TraceFields counts = {
      {"passed", V::Int(tally.of(CheckResult::Pass))},
      {"failed", V::Int(tally.of(CheckResult::Fail))},
      {"crashed", V::Int(tally.of(CheckResult::Crash))},
      {"timed_out", V::Int(tally.of(CheckResult::Timeout))},
      {"skipped", V::Int(tally.of(CheckResult::Skip))},
      {"result", V::Word(Passed(all) ? "SUCCESS" : "FAILURE")},
  };
  fields.insert(fields.end(), counts.begin(), counts.end());
  std::cout << V::Object(std::move(fields)).ToJson() << std::endl;
}

// An ai-host built with a sanitizer cannot run under valgrind.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBuiltWithSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBuiltWithSanitizer = true;
#else
constexpr bool kBuiltWithSanitizer = false;
#endif
#else
constexpr bool kBuiltWithSanitizer = false;
#endif

// The checks once more under valgrind, each alone; nothing when valgrind is not installed (said
// on standard error, so that a JSON report stays one document).
std::optional<std::vector<CheckReport>> RunUnderMemcheck(
    const std::vector<const ValidationCheck*>& checks, const CheckContext& context,
    const RunSettings& settings, bool print) {
  const std::string valgrind = FindValgrind();
  if (valgrind.empty()) {
    std::cerr << "ai-host: --memcheck: valgrind is not installed, so the checks ran once"
              << std::endl;
    return std::nullopt;
  }
  if (print) std::cout << "once more under valgrind's memcheck, each check alone:" << std::endl;
  std::vector<CheckReport> reports;
  for (const ValidationCheck* check : checks) {
    CheckReport report;
    report.check = check;
    // Valgrind runs a program some 20 to 50 times slower.
    report.outcome =
        RunUnderValgrind(valgrind, context.pluginPath, *check, context.seed, settings.timeout * 50);
    if (print) PrintReport(report, context, true);
    reports.push_back(std::move(report));
  }
  return reports;
}

// A seed is a whole number from 0 to 2^64-1, written in decimal digits only: no sign (which the
// option parser would wrap around), no blanks, no other base.
std::uint64_t ParseSeed(const std::string& text) {
  const std::string range = "--seed takes a whole number from 0 to 18446744073709551615";
  if (text.empty() || text.size() > 20 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw CLI::ValidationError(range + ", not '" + text + "'");
  }
  std::uint64_t seed = 0;
  for (const char digit : text) {
    const auto value = static_cast<std::uint64_t>(digit - '0');
    if (seed > (UINT64_MAX - value) / 10)
      throw CLI::ValidationError(range + ", not '" + text + "'");
    seed = seed * 10 + value;
  }
  return seed;
}

bool WriteReport(PageFile& page, const std::string& plugin, const ValidateOptions& options,
                 std::uint64_t seed, const std::vector<CheckReport>& reports) {
  ValidationRun run;
  run.plugin = plugin;
  run.seed = seed;
  run.mode = options.inProcess ? "in this process"
                               : "each check in a child process (timeout " +
                                     ShortestDouble(options.timeoutSeconds) + " s)";
  run.verdict = Passed(reports) ? "SUCCESS" : "FAILURE";
  run.tally = TallyLine(Count(reports));
  for (const CheckReport& report : reports) {
    ValidationRow row;
    row.name = report.check->name;
    row.description = report.check->description;
    row.result = CheckResultName(report.outcome.result);
    row.detail = report.outcome.detail;
    row.command = RerunCommand(plugin, *report.check, seed);
    if (report.check->randomised) row.seed = seed;
    run.rows.push_back(std::move(row));
  }
  try {
    page.stream() << ValidationReportPage(run);
    page.Commit();
  } catch (const FileError& error) {
    std::cerr << "ai-host: --report " << options.report << ": " << error.what()
              << "; an earlier page there is left as it was" << std::endl;
    return false;
  }
  std::cerr << "ai-host: report written to " << page.path() << std::endl;
  return true;
}

// The library to check, resolved and found to be a regular file; empty after saying why not.
std::string PluginToCheck(const ValidateOptions& options, const PluginLocator& locator) {
  std::string plugin;
  try {
    plugin = locator.Resolve(options.plugin);
  } catch (const LocateError& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
    return {};
  }
  const std::string why = WhyNotARegularFile(plugin);
  if (why.empty()) return plugin;
  std::cerr << "ai-host: " << plugin << ": " << why << "; give the path of a plug-in library"
            << std::endl;
  return {};
}

// The page of --report, checked before the checks run rather than after; false after saying why
// it cannot be written.
bool OpenReportPage(const ValidateOptions& options, std::optional<PageFile>& page) {
  if (options.report.empty()) return true;
  try {
    page.emplace(options.report);
    return true;
  } catch (const FileError& error) {
    std::cerr << "ai-host: --report " << options.report << ": " << error.what() << std::endl;
    return false;
  }
}

std::uint64_t DrawSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

const char* const kValidateFooter =
    "Each check runs in a child process of its own (unless --in-process), so a crash shows as "
    "CRASH and a hang as TIMEOUT instead of ending the run. Results: PASS, FAIL, CRASH, "
    "TIMEOUT, SKIP; each FAIL, CRASH and TIMEOUT names what was going on and the command that "
    "reruns it alone; then one line, SUCCESS (nothing failed, crashed or timed out) or "
    "FAILURE. A file that cannot be loaded, or lacks IPCProcessMsg, is one error.\n";
const char* const kValidateExitStatus =
    "Exit status: 0 on SUCCESS, 1 on FAILURE or an error, 2 on a usage error (also when the "
    "selection is empty).";

// --list, --include, --exclude: which checks.
void AddSelectionOptions(CLI::App& validate, ValidateOptions& options) {
  validate.add_flag("--list", options.list,
                    "list the selected checks with a line on each, and stop");
  validate
      .add_option("--include", options.include,
                  "run only the checks matching NAME (a shell pattern like 'hostile-*'; "
                  "repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  validate
      .add_option("--exclude", options.exclude,
                  "leave out the checks matching NAME (a shell pattern; repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
}

// --seed, --memcheck, --in-process, --timeout: how they run.
void AddRunOptions(CLI::App& validate, ValidateOptions& options) {
  validate
      .add_option_function<std::string>(
          "--seed",
          [&options](const std::string& seed) {
            options.seed = ParseSeed(seed);
            options.seedGiven = true;
          },
          "the seed of the randomised checks (default: a new one each run, printed; a "
          "failure prints the one to rerun it with)")
      ->type_name("N");
  validate.add_flag("--memcheck", options.memcheck,
                    "then run each check once more, alone, under valgrind's memcheck (where "
                    "valgrind is installed): a memory error or a leak fails the check");
  validate.add_flag("--in-process", options.inProcess,
                    "run the checks in this process, for a debugger; a crash then ends the run");
  validate
      .add_option("--timeout", options.timeoutSeconds,
                  "seconds a check may take in its child process before it is TIMEOUT "
                  "(default 10)")
      ->type_name("SECONDS");
}

// --json, --report: what comes out.
void AddOutputOptions(CLI::App& validate, ValidateOptions& options) {
  validate.add_flag("--json", options.json, "print one JSON document instead of text, for CI");
  validate
      .add_option("--report", options.report,
                  "also write the check table (result, detail, seed, the command to rerun each) "
                  "as one self-contained HTML page")
      ->type_name("FILE.html");
}

}  // namespace

CLI::App* AddValidateCommand(CLI::App& app, ValidateOptions& options,
                             const PluginLocator& locator) {
  CLI::App* validate = app.add_subcommand(
      "validate", "Check a plug-in against the protocol with a fixed list of named checks");
  validate
      ->add_option("PLUGIN", options.plugin, "the plug-in: a configuration name or a library path")
      ->type_name("PATH|CONFIGURATION");
  AddSelectionOptions(*validate, options);
  AddRunOptions(*validate, options);
  AddOutputOptions(*validate, options);
  validate->footer(kValidateFooter + LocatorHelp(locator) + kValidateExitStatus);
  return validate;
}

int Validate(const ValidateOptions& options, const PluginLocator& locator) {
  std::vector<const ValidationCheck*> checks;
  try {
    checks = SelectChecks(options.include, options.exclude);
  } catch (const SelectionError& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
    return kExitUsage;
  }
  if (!(options.timeoutSeconds > 0.0) || options.timeoutSeconds > 86400.0) {
    std::cerr << "ai-host: --timeout must be a number of seconds above 0 (and at most a day)"
              << std::endl;
    return kExitUsage;
  }
  if (options.list) {
    PrintList(checks, options.json);
    return kExitSuccess;
  }
  if (options.plugin.empty()) {
    std::cerr << "ai-host: validate needs PLUGIN, a configuration name or a library path (see "
                 "ai-host validate --help)"
              << std::endl;
    return kExitUsage;
  }
  const std::string plugin = PluginToCheck(options, locator);
  std::optional<PageFile> page;
  if (plugin.empty() || !OpenReportPage(options, page)) return kExitFailure;
  CheckContext context{plugin, options.seedGiven ? options.seed : DrawSeed()};
  RunSettings settings;
  settings.inProcess = options.inProcess;
  settings.timeout =
      std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000));
  if (options.memcheck && kBuiltWithSanitizer) {
    std::cerr << "ai-host: --memcheck needs an ai-host built without sanitizers (valgrind cannot "
                 "run one that has them)"
              << std::endl;
    return kExitFailure;
  }
  const std::string loadProblem = LoadProblem(plugin, settings);
  if (!loadProblem.empty()) {
    std::cerr << "ai-host: " << loadProblem << std::endl;
    return kExitFailure;
  }
  if (!options.json) {
    std::cout << "validating " << plugin << ": " << CountText(checks.size(), "check") << ", "
              << (options.inProcess ? "in this process"
                                    : "each in a child process (timeout " +
                                          ShortestDouble(options.timeoutSeconds) + " s)")
              << ", seed " << context.seed << std::endl;
  }
  const auto reports = RunChecks(
      checks, context, settings,
      options.json
          ? std::function<void(const CheckReport&)>{}
          : [&context](const CheckReport& report) { PrintReport(report, context, false); });
  std::optional<std::vector<CheckReport>> memcheck;
  if (options.memcheck) memcheck = RunUnderMemcheck(checks, context, settings, !options.json);
  std::vector<CheckReport> all = reports;
  if (memcheck) all.insert(all.end(), memcheck->begin(), memcheck->end());
  if (options.json) {
    PrintJson(options, context, reports, memcheck);
  } else {
    std::cout << (Passed(all) ? "SUCCESS: " : "FAILURE: ") << TallyLine(Count(all)) << std::endl;
  }
  if (page && !WriteReport(*page, plugin, options, context.seed, all)) {
    return kExitFailure;
  }
  return Passed(all) ? kExitSuccess : kExitFailure;
}

}  // namespace aihost
