/*
 * Runs a selection of named checks against one plug-in library and reports the outcomes as text or
 * JSON on standard output and, on request, as an HTML page. Validate drives it: it refuses bad
 * options first, then resolves the library, fixes the seed, opens the report page and tries to
 * load the library, and only then runs the checks. The outcomes of the normal runs and of the
 * optional runs under valgrind stay in two lists, which are joined for the counts, the verdict and
 * the exit status. Problems and notices go to standard error, which keeps a JSON document on
 * standard output whole.
 */
#include "ValidateCommand.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "ExitCode.h"
#include "LocatorHelp.h"
#include "Memcheck.h"
#include "PageFile.h"
#include "host/system/RegularFile.h"
#include "host/trace/TraceValue.h"
#include "host/trace/ValidationReport.h"
#include "host/validation/ChildProcess.h"
#include "host/validation/CountText.h"
#include "host/validation/InFlight.h"
#include "host/validation/Validator.h"

namespace aihost {
namespace {

using V = TraceValue;

// Measures all the checks and not just the selected ones, so the columns stay in the same place
// whatever --include and --exclude leave.
std::size_t NameWidth() {
  std::size_t width = 0;
  for (const ValidationCheck& check : ValidationChecks())
    width = std::max(width, std::strlen(check.name));
  return width;
}

// Text as long as `width` or longer comes back whole. The comparison is needed because the sizes
// are unsigned: without it, width - text.size() would wrap around to a huge count. Padded("PASS",
// 9) appends five blanks.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// " [robustness]" for a check of that level; nothing for the contract.
std::string LevelMark(const ValidationCheck& check) {
  return check.level == CheckLevel::Contract
             ? ""
             : std::string(" [") + CheckLevelName(check.level) + "]";
}

void PrintList(const std::vector<const ValidationCheck*>& checks, bool json) {
  // The JSON branch returns before the text loop, so standard output holds either one array or the
  // lines.
  if (json) {
    std::vector<V> items;
    for (const ValidationCheck* check : checks) {
      items.push_back(V::Object({{"name", V::Word(check->name)},
                                 {"description", V::Word(check->description)},
                                 {"randomised", V::Bool(check->randomised)},
                                 {"level", V::Word(CheckLevelName(check->level))}}));
    }
    std::cout << V::List(std::move(items)).ToJson() << std::endl;
    return;
  }
  for (const ValidationCheck* check : checks) {
    std::cout << Padded(check->name, NameWidth() + 2) << check->description
              << (check->randomised ? " [takes --seed]" : "") << LevelMark(*check) << '\n';
  }
  std::cout.flush();
}

// FAIL, CRASH and TIMEOUT: the report says how to run the check again alone.
bool NeedsRerun(const CheckVerdict& verdict) {
  // Written as an exclusion, so a result added to CheckResult later would get a rerun command
  // unless it is named here.
  return verdict.result != CheckResult::Pass && verdict.result != CheckResult::Skip;
}

// The command that reruns a check alone; under valgrind for a report of --memcheck.
std::string Rerun(const CheckOutcome& outcome, const CheckContext& context, bool underValgrind) {
  return (underValgrind ? "valgrind " : "") +
         RerunCommand(context.pluginPath, *outcome.check, context.seed);
}

// The result takes a column of 9, and the detail and rerun lines are indented by as many blanks,
// so they start under the check's name. The flush lets each report be seen as soon as it is made,
// while later checks still run.
void PrintReport(const CheckOutcome& outcome, const CheckContext& context, bool underValgrind) {
  std::cout << Padded(CheckResultName(outcome.verdict.result), 9)
            << Padded(outcome.check->name, NameWidth() + 2) << outcome.check->description
            << LevelMark(*outcome.check) << '\n';
  if (!outcome.verdict.detail.empty()) std::cout << "         " << outcome.verdict.detail << '\n';
  if (NeedsRerun(outcome.verdict)) {
    std::cout << "         to rerun: " << Rerun(outcome, context, underValgrind) << '\n';
  }
  std::cout.flush();
}

// Counts indexed by the number of the CheckResult itself, so each enumerator must lie from 0 to 4;
// a sixth result needs a larger array as well as a place in TallyLine and PrintJson.
struct Tally {
  int counts[5] = {};
  int of(CheckResult result) const { return counts[static_cast<int>(result)]; }
};

Tally Count(const std::vector<CheckOutcome>& outcomes) {
  Tally tally;
  for (const CheckOutcome& outcome : outcomes)
    ++tally.counts[static_cast<int>(outcome.verdict.result)];
  return tally;
}

// Results that did not occur are printed as zeros, so the line keeps its shape: "3 passed, 1
// failed, 0 crashed, 0 timed out, 2 skipped".
std::string TallyLine(const Tally& tally) {
  return std::to_string(tally.of(CheckResult::Pass)) + " passed, " +
         std::to_string(tally.of(CheckResult::Fail)) + " failed, " +
         std::to_string(tally.of(CheckResult::Crash)) + " crashed, " +
         std::to_string(tally.of(CheckResult::Timeout)) + " timed out, " +
         std::to_string(tally.of(CheckResult::Skip)) + " skipped";
}

// How many checks did not pass without deciding the run, since they are above `decisive`.
std::size_t ReportedOnly(const std::vector<CheckOutcome>& outcomes, CheckLevel decisive) {
  std::size_t count = 0;
  for (const CheckOutcome& outcome : outcomes) {
    if (!Decides(*outcome.check, decisive) && !Passed(outcome.verdict)) ++count;
  }
  return count;
}

// "SUCCESS: 30 passed, ...", and the robustness checks that did not pass but were reported only.
std::string VerdictLine(const std::vector<CheckOutcome>& outcomes, CheckLevel decisive) {
  const std::size_t reportedOnly = ReportedOnly(outcomes, decisive);
  // WriteReport takes the tally out of this line by cutting off the verdict word and the two
  // characters after it, so the line must go on starting with the word, a colon and one blank.
  return std::string(Passed(outcomes, decisive) ? "SUCCESS: " : "FAILURE: ") +
         TallyLine(Count(outcomes)) +
         (reportedOnly == 0 ? ""
                            : "; " + CountText(reportedOnly, "robustness check") +
                                  " did not pass, reported only (--level robustness makes them "
                                  "count)");
}

V JsonReports(const std::vector<CheckOutcome>& outcomes, const CheckContext& context,
              bool underValgrind) {
  std::vector<V> checks;
  for (const CheckOutcome& outcome : outcomes) {
    TraceFields fields = {{"name", V::Word(outcome.check->name)},
                          {"description", V::Word(outcome.check->description)},
                          {"level", V::Word(CheckLevelName(outcome.check->level))},
                          {"result", V::Word(CheckResultName(outcome.verdict.result))},
                          {"detail", V::Text(outcome.verdict.detail)}};
    // Unlike `detail`, which is written even when empty, `rerun` is there only for a check that
    // needs it; whoever reads the JSON must take it as optional.
    if (NeedsRerun(outcome.verdict)) {
      fields.emplace_back("rerun", V::Text(Rerun(outcome, context, underValgrind)));
    }
    checks.push_back(V::Object(std::move(fields)));
  }
  return V::List(std::move(checks));
}

// `memcheck`: the outcomes of the runs under valgrind, when --memcheck asked for them; the counts
// and the result cover both lists.
void PrintJson(const ValidateOptions& options, const CheckContext& context,
               const std::vector<CheckOutcome>& outcomes,
               const std::optional<std::vector<CheckOutcome>>& memcheck) {
  // The joined copy serves only the counts and the result; the two lists are still written under
  // separate keys. With 30 checks that also ran under valgrind, the counts add up to 60.
  std::vector<CheckOutcome> all = outcomes;
  if (memcheck) all.insert(all.end(), memcheck->begin(), memcheck->end());
  const Tally tally = Count(all);
  TraceFields fields = {
      {"plugin", V::Text(context.pluginPath)},
      {"seed", V::Word(std::to_string(context.seed))},
      {"mode", V::Word(options.inProcess ? "in-process" : "child-process")},
      {"timeout_seconds", V::Double(options.timeoutSeconds)},
      {"level", V::Word(CheckLevelName(options.level))},
      {"checks", JsonReports(outcomes, context, false)},
  };
  // The key is missing both when --memcheck was not given and when valgrind was not found.
  if (memcheck) fields.emplace_back("memcheck", JsonReports(*memcheck, context, true));
  const TraceFields counts = {
      {"passed", V::Int(tally.of(CheckResult::Pass))},
      {"failed", V::Int(tally.of(CheckResult::Fail))},
      {"crashed", V::Int(tally.of(CheckResult::Crash))},
      {"timed_out", V::Int(tally.of(CheckResult::Timeout))},
      {"skipped", V::Int(tally.of(CheckResult::Skip))},
      {"reported_only", V::Int(static_cast<std::int64_t>(ReportedOnly(all, options.level)))},
      {"result", V::Word(Passed(all, options.level) ? "SUCCESS" : "FAILURE")},
  };
  fields.insert(fields.end(), counts.begin(), counts.end());
  std::cout << V::Object(std::move(fields)).ToJson() << std::endl;
}

// An ai-host built with a sanitizer cannot run under valgrind.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBuiltWithSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test of __has_feature(...) stands in an #if of its own, inside the #elif, because a
// preprocessor that does not know __has_feature could not parse the call in a shared condition.
constexpr bool kBuiltWithSanitizer = true;
#else
constexpr bool kBuiltWithSanitizer = false;
#endif
#else
constexpr bool kBuiltWithSanitizer = false;
#endif

// The checks once more under valgrind, each alone; nothing when valgrind is not installed (said
// on standard error, so that a JSON report stays one document).
std::optional<std::vector<CheckOutcome>> RunUnderMemcheck(
    const std::vector<const ValidationCheck*>& checks, const CheckContext& context,
    const RunSettings& settings, bool print) {
  const std::string valgrind = FindValgrind();
  if (valgrind.empty()) {
    std::cerr << "ai-host: --memcheck: " << ValgrindMissing() << ", so the checks ran once"
              << std::endl;
    // No list at all, rather than an empty one: PrintJson then leaves out the key, and the verdict
    // rests on the normal runs alone.
    return std::nullopt;
  }
  if (print) std::cout << "once more under valgrind's memcheck, each check alone:" << std::endl;
  std::vector<CheckOutcome> outcomes;
  // One check after another, whatever settings.jobs says. The timeout grows with the slowdown: a
  // --timeout of 10 gives each check 10 * 50 = 500 seconds here.
  for (const ValidationCheck* check : checks) {
    CheckOutcome outcome;
    outcome.check = check;
    // Valgrind runs a program some 20 to 50 times slower.
    outcome.verdict =
        RunUnderValgrind(valgrind, context.pluginPath, *check, context.seed, settings.timeout * 50);
    // Printed before the move below, which leaves `outcome` without its contents.
    if (print) PrintReport(outcome, context, true);
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

// A seed is a whole number from 0 to 2^64-1, written in decimal digits only: no sign (which the
// option parser would wrap around), no blanks, no other base.
std::uint64_t ParseSeed(const std::string& text) {
  const std::string range = "--seed takes a whole number from 0 to 18446744073709551615";
  // The largest seed has 20 digits, so longer text is refused at once, leading zeros included.
  // Empty text needs its own test, as find_first_not_of finds nothing wrong in it.
  if (text.empty() || text.size() > 20 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    // Thrown while the command line is parsed, since the callback of --seed calls this function,
    // so it surfaces as a CLI11 parse error.
    throw CLI::ValidationError(range + ", not '" + text + "'");
  }
  std::uint64_t seed = 0;
  for (const char digit : text) {
    const auto value = static_cast<std::uint64_t>(digit - '0');
    // Tests before multiplying whether seed * 10 + value still fits, as unsigned arithmetic would
    // wrap silently. At the last digit of 18446744073709551615, seed is 1844674407370955161 and
    // the limit (UINT64_MAX - 5) / 10 is the same number, so it passes; with a last digit of 6 the
    // limit is one lower and the text is refused.
    if (seed > (UINT64_MAX - value) / 10)
      throw CLI::ValidationError(range + ", not '" + text + "'");
    seed = seed * 10 + value;
  }
  return seed;
}

// Conclude passes the joined list, so the rows, the tally and the verdict of the page cover the
// runs under valgrind too. False means that the page was not written and the reason has been said.
bool WriteReport(PageFile& page, const std::string& plugin, const ValidateOptions& options,
                 std::uint64_t seed, const std::vector<CheckOutcome>& outcomes) {
  ValidationRun run;
  run.plugin = plugin;
  run.seed = seed;
  run.mode = options.inProcess ? "in this process"
                               : "each check in a child process (timeout " +
                                     ShortestDouble(options.timeoutSeconds) + " s)";
  run.verdict = Passed(outcomes, options.level) ? "SUCCESS" : "FAILURE";
  // Drops the verdict, which the page gets in a field of its own, with the colon and blank after
  // it: for "SUCCESS: 30 passed, ..." that is 7 + 2 = 9 characters.
  run.tally = VerdictLine(outcomes, options.level).substr(run.verdict.size() + 2);
  for (const CheckOutcome& outcome : outcomes) {
    ValidationRow row;
    row.name = outcome.check->name;
    row.description = outcome.check->description + LevelMark(*outcome.check);
    row.result = CheckResultName(outcome.verdict.result);
    row.detail = outcome.verdict.detail;
    row.command = RerunCommand(plugin, *outcome.check, seed);
    // The other checks do not use the seed, so their rows leave it unset.
    if (outcome.check->randomised) row.seed = seed;
    run.rows.push_back(std::move(row));
  }
  // Writing and Commit share one try, so a FileError from either gives the same message and the
  // same false.
  try {
    page.stream() << ValidationReportPage(run);
    page.Commit();
  } catch (const FileError& error) {
    std::cerr << "ai-host: --report " << options.report << ": " << error.what()
              << "; an earlier page there is left as it was" << std::endl;
    return false;
  }
  // On standard error, as standard output may be carrying the JSON document.
  std::cerr << "ai-host: report written to " << page.path() << std::endl;
  return true;
}

// random_device yields an unsigned int, commonly 32 bits, so two draws fill the 64. The first is
// widened before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t DrawSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

// The usage error in the options, said on standard error, as the exit status; 0 when there is
// none, with the selected checks in `checks`.
int UsageProblem(const ValidateOptions& options, std::vector<const ValidationCheck*>& checks) {
  // The selection comes first because --list needs it too: a pattern that is refused is refused
  // there as well.
  try {
    checks = SelectChecks(options.include, options.exclude);
  } catch (const SelectionError& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
    return kExitUsage;
  }
  // Written as !(x > 0) and not as x <= 0 so that NaN, which compares false with everything, is
  // refused too. The upper limit of 86400 seconds also keeps the conversion to milliseconds in
  // SettingsOf within range.
  if (!(options.timeoutSeconds > 0.0) || options.timeoutSeconds > 86400.0) {
    std::cerr << "ai-host: --timeout must be a number of seconds above 0 (and at most a day)"
              << std::endl;
    return kExitUsage;
  }
  // Tested here and not by the option parser, since --list works without a plug-in.
  if (!options.list && options.plugin.empty()) {
    std::cerr << "ai-host: validate needs PLUGIN, a configuration name or a library path (see "
                 "ai-host validate --help)"
              << std::endl;
    return kExitUsage;
  }
  return 0;
}

// The library to validate, or empty after saying on standard error why there is none.
std::string PluginToValidate(const ValidateOptions& options, const PluginLocator& locator) {
  std::string plugin;
  try {
    plugin = locator.Resolve(options.plugin);
  } catch (const LocateError& error) {
    std::cerr << "ai-host: " << error.what() << std::endl;
    return "";
  }
  // An empty `why` means that the path names a regular file; otherwise the text is the reason,
  // printed after the path.
  const std::string why = WhyNotARegularFile(plugin);
  if (why.empty()) return plugin;
  std::cerr << "ai-host: " << plugin << ": " << why << "; give the path of a plug-in library"
            << std::endl;
  return "";
}

// Expects options that UsageProblem has let through: the timeout is converted to whole
// milliseconds without another test, so 1.5 seconds become 1500 and any smaller fraction is cut
// off.
RunSettings SettingsOf(const ValidateOptions& options) {
  RunSettings settings;
  settings.inProcess = options.inProcess;
  settings.timeout =
      std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000));
  const unsigned cores = std::thread::hardware_concurrency();
  // 0 stands for no --jobs, as the option itself accepts nothing below 1. The clamp turns an
  // unknown core count, reported as 0, into 1, and holds a machine with many cores to
  // kInFlightSlots.
  settings.jobs =
      options.jobs != 0 ? options.jobs : std::clamp<std::size_t>(cores, 1, kInFlightSlots);
  return settings;
}

// The page of --report, opened before the checks run rather than after; false after saying why
// it cannot be written.
bool OpenReportPage(const ValidateOptions& options, std::optional<PageFile>& page) {
  // Without --report this succeeds and leaves `page` empty, which Conclude later reads as no page
  // to write.
  if (options.report.empty()) return true;
  try {
    page.emplace(options.report);
    return true;
  } catch (const FileError& error) {
    std::cerr << "ai-host: --report " << options.report << ": " << error.what() << std::endl;
    return false;
  }
}

// Whether the checks can run: the report page can be written (found out before the checks run,
// not after), --memcheck can run, and the library loads and starts. Says on standard error why
// not.
bool ReadyToRun(const ValidateOptions& options, const RunSettings& settings,
                const std::string& plugin, std::optional<PageFile>& page) {
  // The first problem found ends the tests, so one run names one problem. The library is loaded
  // last, after the tests that do not need it.
  if (!OpenReportPage(options, page)) return false;
  if (options.memcheck && kBuiltWithSanitizer) {
    std::cerr << "ai-host: --memcheck needs an ai-host built without sanitizers (valgrind cannot "
                 "run one that has them)"
              << std::endl;
    return false;
  }
  // A library that cannot be loaded is told once here, instead of once for each check.
  const std::string loadProblem = LoadProblem(plugin, settings);
  if (!loadProblem.empty()) {
    std::cerr << "ai-host: " << loadProblem << std::endl;
    return false;
  }
  return true;
}

// The number at a time is what can really happen: 8 jobs with 3 checks print "3 at a time". The
// seed is shown even when it was drawn, so that the run can be repeated with --seed.
void PrintHeading(const ValidateOptions& options, const RunSettings& settings,
                  const CheckContext& context, std::size_t checks) {
  std::cout << "validating " << context.pluginPath << ": " << CountText(checks, "check") << ", "
            << (options.inProcess
                    ? std::string("in this process")
                    : "each in a child process (timeout " + ShortestDouble(options.timeoutSeconds) +
                          " s, " + std::to_string(std::min(settings.jobs, checks)) + " at a time)")
            << ", seed " << context.seed << std::endl;
}

// The last line (or the JSON document) and the HTML report; the exit status.
int Conclude(const ValidateOptions& options, const CheckContext& context,
             const std::vector<CheckOutcome>& outcomes,
             const std::optional<std::vector<CheckOutcome>>& memcheck,
             std::optional<PageFile>& page) {
  std::vector<CheckOutcome> all = outcomes;
  if (memcheck) all.insert(all.end(), memcheck->begin(), memcheck->end());
  // PrintJson gets the two lists apart because it writes them under separate keys; the text line
  // needs only the joined one.
  if (options.json) {
    PrintJson(options, context, outcomes, memcheck);
  } else {
    std::cout << VerdictLine(all, options.level) << std::endl;
  }
  // Comes after the verdict is printed, so a page that cannot be written does not hide it, but the
  // exit status becomes kExitFailure even if every check passed.
  if (page && !WriteReport(*page, context.pluginPath, options, context.seed, all)) {
    return kExitFailure;
  }
  return Passed(all, options.level) ? kExitSuccess : kExitFailure;
}

const char* const kValidateFooter =
    "Each check runs in a child process of its own (unless --in-process), so a crash shows as "
    "CRASH and a hang as TIMEOUT instead of ending the run. Results: PASS, FAIL, CRASH, "
    "TIMEOUT, SKIP; each FAIL, CRASH and TIMEOUT names what was going on and the command that "
    "reruns it alone; then one line, SUCCESS (no check of the --level failed, crashed or timed "
    "out) or FAILURE. Contract checks hold a plug-in to the protocol; robustness checks "
    "([robustness] in --list) to what it does when a host breaks a host rule. A file that "
    "cannot be loaded, lacks IPCProcessMsg, or crashes or hangs in IPC_MSG_INIT is one "
    "error.\n";
const char* const kValidateExitStatus =
    "Exit status: 0 on SUCCESS, 1 on FAILURE or an error, 2 on a usage error (also when the "
    "selection is empty).";

// --list, --include, --exclude, --level: which checks, and which of them decide the verdict.
void AddSelectionOptions(CLI::App& validate, ValidateOptions& options) {
  validate.add_flag("--list", options.list,
                    "list the selected checks with a line on each, and stop");
  // allow_extra_args(false) makes each --include take one value. In `--include NAME PLUGIN` the
  // second word is thus left for the positional argument instead of being read as another pattern;
  // --exclude does the same.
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
  // The transformer turns the word into its CheckLevel during parsing, so the rest of the code
  // compares enumerators and not text.
  validate
      .add_option("--level", options.level,
                  "the highest level of checks whose failure fails the run: contract (the "
                  "default; robustness checks are run and reported only) or robustness")
      ->type_name("LEVEL")
      ->transform(CLI::CheckedTransformer(std::map<std::string, CheckLevel>{
          {"contract", CheckLevel::Contract}, {"robustness", CheckLevel::Robustness}}));
}

// --seed, --memcheck, --in-process, --jobs, --timeout: how they run.
void AddRunOptions(CLI::App& validate, ValidateOptions& options) {
  // Taken as a string so that ParseSeed sees the text as it was typed. The lambda holds `options`
  // by reference, so the object must still exist when the command line is parsed.
  validate
      .add_option_function<std::string>(
          "--seed",
          [&options](const std::string& seed) {
            options.seed = ParseSeed(seed);
            // Tells --seed 0 from no --seed at all. Set after ParseSeed, which throws on bad text,
            // so it is true only with a valid seed.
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
  // The lower bound of 1 keeps 0 free to mean that no number was given, and the upper bound is the
  // one SettingsOf applies to the core count.
  validate
      .add_option("--jobs,-j", options.jobs,
                  "checks run at the same time, each in its child process (default: one a core)")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, kInFlightSlots));
  validate
      .add_option("--timeout", options.timeoutSeconds,
                  "seconds a check may take in its child process before it is TIMEOUT "
                  "(default 10)")
      ->type_name("SECONDS");
#ifdef _WIN32
  // What the parent's child programs run: hidden, as no one types it.
  validate.add_option("--child-check", options.childCheck)->group("");
#endif
}

// --json, --report: what comes out.
void AddOutputOptions(CLI::App& validate, ValidateOptions& options) {
  // Independent of --report: the document replaces the text on standard output, while the page
  // goes to its own file.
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
  // Not marked as required, because --list does without it; UsageProblem asks for it in the other
  // cases.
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
#ifdef _WIN32
  // A child started for one check leaves here, before the options are tested and a seed is drawn:
  // it uses the plug-in and the seed exactly as given to it.
  if (!options.childCheck.empty()) {
    const CheckContext context{options.plugin, options.seed};
    return ReportToParent([&] { return RunNamedCheckHere(options.childCheck, context); });
  }
#endif
  std::vector<const ValidationCheck*> checks;
  // UsageProblem also fills `checks`, so nothing below may use them before it has returned 0.
  if (const int refused = UsageProblem(options, checks)) return refused;
  if (options.list) {
    PrintList(checks, options.json);
    return kExitSuccess;
  }
  const std::string plugin = PluginToValidate(options, locator);
  if (plugin.empty()) return kExitFailure;
  // Drawn once and kept in the context, so that the normal runs, the runs under valgrind, the
  // reports and the rerun commands all use the same seed.
  const CheckContext context{plugin, options.seedGiven ? options.seed : DrawSeed()};
  const RunSettings settings = SettingsOf(options);
  std::optional<PageFile> page;
  // Opens `page` as well, which has to live until Conclude writes it.
  if (!ReadyToRun(options, settings, plugin, page)) return kExitFailure;
  if (!options.json) PrintHeading(options, settings, context, checks.size());
  // In text mode the callback prints each outcome; under --json it is an empty function, since a
  // line of text would spoil the document.
  const auto outcomes = RunChecks(
      checks, context, settings,
      options.json
          ? std::function<void(const CheckOutcome&)>{}
          : [&context](const CheckOutcome& outcome) { PrintReport(outcome, context, false); });
  std::optional<std::vector<CheckOutcome>> memcheck;
  // Starts only after RunChecks has returned, so its slower runs do not compete with the normal
  // ones.
  if (options.memcheck) memcheck = RunUnderMemcheck(checks, context, settings, !options.json);
  return Conclude(options, context, outcomes, memcheck, page);
}

}  // namespace aihost
