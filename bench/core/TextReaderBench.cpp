// The text reader's speed in bytes per second, on long parameters and on many short skills.
//
// The reader is ReadSkillName and ReadParams on one stream over the whole text, as the plan
// exchange drives them, each skill a new skill object (the registry's lookup is left out: it
// belongs to a configuration). The stream is made once and rewound before each read; the skills
// are deleted after each read. The floor is one pass over the bytes that makes the same objects
// (PlanTextPass).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CoreBenchmarks.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillTextReader.h"
#include "support/BenchMain.h"
#include "support/FloorComparison.h"
#include "support/Goals.h"
#include "support/PlanTextPass.h"
#include "support/PlanTexts.h"

namespace aibench {
namespace {

constexpr std::int64_t kBytesPerStretch = 1 << 20;
constexpr std::int64_t kLongParameterSkills = 4;
constexpr std::int64_t kShortSkills = 100000;

class SkillReader {
 public:
  explicit SkillReader(const std::string& text) : in_(text) {}

  // Reads every skill of the text; they stay until the next read.
  void ReadAll() {
    in_.clear();
    in_.seekg(0);
    skills_.clear();
    for (std::string name = ai::ReadSkillName(in_); !name.empty(); name = ai::ReadSkillName(in_)) {
      skills_.push_back(std::make_unique<ai::CKickHighSkill>());
      skills_.back()->ReadParams(in_);
    }
  }

  std::int64_t skills() const { return static_cast<std::int64_t>(skills_.size()); }
  std::int64_t params() const {
    std::int64_t params = 0;
    for (const auto& skill : skills_) params += skill->GetParamCount();
    return params;
  }
  const std::string* FirstParam() const {
    return skills_.empty() ? nullptr : skills_.front()->GetParam(0);
  }

 private:
  std::istringstream in_;
  std::vector<std::unique_ptr<ai::CKickHighSkill>> skills_;
};

void ReadText(benchmark::State& state, const std::string& text, std::int64_t skills,
              std::int64_t params) {
  SkillReader reader(text);
  PlanTextPass pass(sizeof(ai::CKickHighSkill), skills, params);
  reader.ReadAll();
  pass.Read(text.data(), text.size());
  if (reader.skills() != skills || reader.params() != params || pass.skills() != skills ||
      pass.params() != params) {
    state.SkipWithError("the text was not read into its skills and parameters");
    return;
  }
  const auto bytes = static_cast<std::int64_t>(text.size());
  FloorComparison comparison(state, FloorComparison::BatchFor(bytes, kBytesPerStretch));
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&reader] { reader.ReadAll(); });
    comparison.TimeFloor([&pass, &text] { pass.Read(text.data(), text.size()); });
  }
  comparison.Report(static_cast<double>(bytes), "byte");
  state.counters["MB/s"] = comparison.OperationsPerSecond() * static_cast<double>(bytes) / 1e6;
  state.counters["floor_MB/s"] = comparison.FloorsPerSecond() * static_cast<double>(bytes) / 1e6;
}

void LongParameters(benchmark::State& state) {
  const std::int64_t paramBytes = state.range(0);
  const std::string text = MakeLongParameterText(kLongParameterSkills, paramBytes);
  ReadText(state, text, kLongParameterSkills, 2 * kLongParameterSkills);
}

void ShortSkills(benchmark::State& state) {
  const std::int64_t skills = state.range(0);
  ReadText(state, MakePlanText(skills), skills, ParamsInPlanText(skills));
}

}  // namespace

void RegisterTextReaderBenchmarks(const BenchOptions& options) {
  Configure(benchmark::RegisterBenchmark("TextReader/LongParameters", LongParameters), options)
      ->Arg(1 << 10)
      ->Arg(1 << 18);
  Configure(benchmark::RegisterBenchmark("TextReader/ShortSkills", ShortSkills), options)
      ->Arg(options.Includes(kShortSkills) ? kShortSkills : options.largestSize);
  AddGoal({"text reader at 1 GB/s or more on long parameters",
           Goal::Kind::AtLeast,
           {"TextReader/LongParameters/262144"},
           "MB/s",
           1000});
}

}  // namespace aibench
