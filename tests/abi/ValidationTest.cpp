// Every protocol check of `ai-host validate` over every built plug-in, through the validation
// library alone, so that each port runs them, also those that build no ai-host. Each check runs
// in a child process where there is one (POSIX), so that a crash or a hang is reported as such;
// on Windows, which has no fork, in this process, as `ai-host validate --in-process` does.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "host/validation/ValidationCheck.h"
#include "support/BuiltPlugins.h"
#if !defined(_WIN32)
#include "host/validation/Validator.h"
#endif

namespace aihost {
// Shown in test names and failure messages instead of the bytes of the struct.
inline void PrintTo(const ValidationCheck& check, std::ostream* out) { *out << check.name; }
}  // namespace aihost

namespace {

using aihost::CheckContext;
using aihost::CheckResult;
using aihost::CheckVerdict;
using aihost::ValidationCheck;

using CheckOnPlugin = std::tuple<BuiltPlugin, ValidationCheck>;

// A fixed seed, so that a failing randomised check fails the same way again.
constexpr std::uint64_t kSeed = 7;

CheckVerdict RunCheck(const ValidationCheck& check, const CheckContext& context) {
#if defined(_WIN32)
  return aihost::RunCheckHere(check, context);
#else
  const aihost::RunSettings settings;
  return aihost::RunChecks({&check}, context, settings, nullptr).front().verdict;
#endif
}

class ProtocolCheck : public testing::TestWithParam<CheckOnPlugin> {};

TEST_P(ProtocolCheck, Passes) {
  const BuiltPlugin& plugin = std::get<0>(GetParam());
  const ValidationCheck& check = std::get<1>(GetParam());
  const CheckVerdict verdict = RunCheck(check, {plugin.path, kSeed});
  // The export table is read from ELF files only; tests/abi/check-exports-windows.sh reads it
  // from the DLLs.
  if (verdict.result == CheckResult::Skip) GTEST_SKIP() << verdict.detail;
  EXPECT_EQ(verdict.result, CheckResult::Pass)
      << check.name << " on " << plugin.configuration << ": "
      << aihost::CheckResultName(verdict.result) << ", " << verdict.detail;
}

std::string NameOf(const testing::TestParamInfo<CheckOnPlugin>& info) {
  std::string check = std::get<1>(info.param).name;
  for (char& c : check) {
    if (c == '-') c = '_';
  }
  return TestNameOf(std::get<0>(info.param).configuration) + "__" + check;
}

// The heap check is the one whose measure differs by system (HeapChecks.cpp), so each port shows
// it failing on a plug-in that leaks, wherever it does not skip.
TEST(HeapCheck, FailsOnAPluginThatLeaksEveryRequest) {
  const ValidationCheck* heap = nullptr;
  for (const ValidationCheck& check : aihost::ValidationChecks()) {
    if (std::string(check.name) == "heap-returns-to-baseline") heap = &check;
  }
  ASSERT_NE(heap, nullptr);
  const CheckVerdict verdict = RunCheck(*heap, {AI_LEAKING_PLUGIN, kSeed});
  if (verdict.result == CheckResult::Skip) GTEST_SKIP() << verdict.detail;
  EXPECT_EQ(verdict.result, CheckResult::Fail) << verdict.detail;
}

INSTANTIATE_TEST_SUITE_P(, ProtocolCheck,
                         testing::Combine(testing::ValuesIn(BuiltPlugins()),
                                          testing::ValuesIn(aihost::ValidationChecks())),
                         NameOf);

}  // namespace
