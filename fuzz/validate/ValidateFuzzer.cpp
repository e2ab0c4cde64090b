// validate against a plug-in that the input plays (FuzzedPlugin.cpp): the input picks one check
// of `ai-host validate` and every choice the plug-in makes while the check drives it.
//
// Most inputs run the check in this process, as `--in-process` does, with a plug-in that neither
// hangs nor crashes, linked into the fuzzer (LinkedFuzzedPlugin.h): each check session gets it
// with its state reset instead of a copy of its library file loaded anew, which took most of the
// time. One input in 256 runs the check in a child process with a short timeout, as validate
// always does, on fresh loads of the library file, where the plug-in may also hang or abort. The
// oracle: validate itself never crashes (sanitizers included), a check in a child process ends
// within its timeout and a little more, and every verdict that is not PASS or SKIP names its
// reason.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "host/validation/CheckSession.h"
#include "host/validation/ValidationCheck.h"
#include "host/validation/Validator.h"
#include "validate/LinkedFuzzedPlugin.h"

namespace {

using fuzzcheck::Require;

const std::uint8_t* g_choices = nullptr;
std::size_t g_choiceCount = 0;
int g_mayHang = 0;

constexpr std::chrono::milliseconds kTimeout{100};
// What a check in a child process may take past its timeout: killing and reaping the child.
constexpr std::chrono::milliseconds kSlack{2000};

aihost::PluginLibrary LinkedPlugin(const std::string& path) {
  AiFuzzedPluginReset();
  return aihost::PluginLibrary::Linked(&AiFuzzedPluginProcessMsg, path);
}

void RequireReason(const aihost::CheckVerdict& verdict) {
  if (verdict.result == aihost::CheckResult::Pass || verdict.result == aihost::CheckResult::Skip)
    return;
  Require(!verdict.detail.empty(), "a verdict that is not PASS or SKIP names no reason");
}

}  // namespace

// Read by the fuzzed plug-in at run time; exported from this program (ENABLE_EXPORTS).
extern "C" __attribute__((visibility("default"))) const std::uint8_t* AiFuzzedPluginChoices(
    std::size_t* size, int* mayHang) {
  *size = g_choiceCount;
  *mayHang = g_mayHang;
  return g_choices;
}

// The heap checks' cycles: the plug-in spends the input in the first few and keeps the protocol
// after them, so that hundreds more would only repeat the same conforming cycle.
constexpr aihost::HeapCheckCycles kFewHeapCycles{2, 3, 2};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  aihost::SetHeapCheckCycles(kFewHeapCycles);
  const std::vector<aihost::ValidationCheck>& checks = aihost::ValidationChecks();
  const aihost::ValidationCheck& check = checks[data[0] % checks.size()];
  const bool inChild = data[1] == 0;
  g_choices = data + 2;
  g_choiceCount = size - 2;
  g_mayHang = inChild ? 1 : 0;
  const aihost::CheckContext context{AI_FUZZ_PLUGIN, data[1]};
  if (!inChild) {
    aihost::SetSessionPluginLoader(&LinkedPlugin);
    RequireReason(aihost::RunCheckHere(check, context));
    aihost::SetSessionPluginLoader(nullptr);
    return 0;
  }
  aihost::RunSettings settings;
  settings.timeout = kTimeout;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<aihost::CheckOutcome> outcomes =
      aihost::RunChecks({&check}, context, settings, [](const aihost::CheckOutcome&) {});
  const auto took = std::chrono::steady_clock::now() - start;
  Require(took < kTimeout + kSlack, "a check in a child process outlived its timeout");
  Require(outcomes.size() == 1, "one check run gave other than one outcome");
  RequireReason(outcomes[0].verdict);
  return 0;
}
