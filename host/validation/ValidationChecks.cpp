/*
 * Gathers the checks of several groups into one list and runs a single check in the calling
 * process, turning whatever it throws into a verdict. The list is built once and shared, so
 * selecting checks and finding one by name both walk the same objects in the same order.
 */
#include "host/validation/ValidationCheck.h"

namespace aihost {

// A case for every enumerator: gcc's branch for any other value, and the return after the
// switch, are never taken.
const char* CheckResultName(CheckResult result) {
  switch (result) {  // GCOVR_EXCL_BR_LINE
    case CheckResult::Pass: return "PASS";
    case CheckResult::Fail: return "FAIL";
    case CheckResult::Crash: return "CRASH";
    case CheckResult::Timeout: return "TIMEOUT";
    case CheckResult::Skip: return "SKIP";
  }
  return "?";  // GCOVR_EXCL_LINE
}

const char* CheckLevelName(CheckLevel level) {
  return level == CheckLevel::Contract ? "contract" : "robustness";
}

const std::vector<ValidationCheck>& ValidationChecks() {
  // Built on the first call and not changed afterwards, so pointers to its elements, such as those
  // SelectChecks returns, stay valid while the program runs.
  static const std::vector<ValidationCheck> checks = [] {
    std::vector<ValidationCheck> all;
    for (auto group : {ExportChecks, LoadTimeChecks, LifecycleChecks, PlanRequestChecks,
                       AcceptedPlanTextChecks, ReleasedPlanTextChecks, PluginWorldRefreshChecks,
                       HostileHostChecks, ReentryChecks, HeapChecks}) {
      for (const ValidationCheck& check : group()) all.push_back(check);
    }
    return all;
  }();
  return checks;
}

CheckVerdict RunCheckHere(const ValidationCheck& check, const CheckContext& context) {
  try {
    // A check reports only by throwing: returning normally is a pass.
    check.run(context);
    return {CheckResult::Pass, ""};
  } catch (const CheckFailure& failure) {
    return {CheckResult::Fail, failure.what()};
  } catch (const CheckSkipped& skipped) {
    return {CheckResult::Skip, skipped.what()};
  } catch (const std::exception& error) {
    return {CheckResult::Fail, error.what()};
  } catch (...) {
    return {CheckResult::Fail, "an exception of unknown type reached the check"};
  }
}

}  // namespace aihost
