// The plug-in's plan-text reader against the reader it replaced (tests/support's oracle), on
// arbitrary bytes handed out by a stream buffer in chunks of random sizes. The input's first
// bytes choose the chunking: byte 0 whether the buffer exposes a get area at all, bytes 1 to 4
// the seed of the chunk sizes, byte 5 the largest chunk (1 to 4096 bytes); the rest is the text,
// NULs included. The oracle, the plug-in's stream functions call by call, and the plug-in's plan
// reader on one stream must give the same skills, parameters, failure, stream state and read
// positions; ParsePlanText on the same text must read what the oracle reads from a string stream.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "plan/CActionPlan.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/TruncatedSkillText.h"
#include "support/OracleSkillTextReader.h"
#include "support/ReaderDifferential.h"

namespace {

using fuzzcheck::Require;
using testsupport::Chunking;
using Exposure = testsupport::ChunkedTextBuffer::Exposure;

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kLargestChunks[] = {1, 2, 3, 5, 16, 64, 512, 4096};

Chunking ChunkingOf(const std::uint8_t* header) {
  Chunking chunking;
  chunking.exposure = (header[0] & 1) != 0 ? Exposure::None : Exposure::Chunks;
  chunking.seed =
      static_cast<std::uint32_t>(header[1]) | static_cast<std::uint32_t>(header[2]) << 8 |
      static_cast<std::uint32_t>(header[3]) << 16 | static_cast<std::uint32_t>(header[4]) << 24;
  chunking.largestChunk =
      kLargestChunks[header[5] % (sizeof kLargestChunks / sizeof kLargestChunks[0])];
  return chunking;
}

void RequireParsePlanTextAgrees(const std::string& text) {
  std::istringstream in(text);
  const oracle::OraclePlanReading expected = oracle::ReadPlan(in, oracle::StandardRegistry());
  ai::CActionPlan plan;
  oracle::Failure failure = oracle::Failure::None;
  try {
    plan.ParsePlanText(text);
  } catch (const ai::UnknownHighSkill&) {
    failure = oracle::Failure::UnknownHighSkill;
  } catch (const ai::TruncatedSkillText&) {
    failure = oracle::Failure::TruncatedSkillText;
  }
  Require(failure == expected.failure, "ParsePlanText: another failure than the oracle's");
  Require(plan.GetSkillCount() == static_cast<std::int32_t>(expected.skills.size()),
          "ParsePlanText: another number of skills than the oracle's");
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    const ai::CHighSkill& skill = *plan.GetSkill(i);
    const oracle::OracleSkill& want = expected.skills[static_cast<std::size_t>(i)];
    Require(skill.GetName() == want.skillClass, "ParsePlanText: another skill class");
    Require(skill.GetParamCount() == static_cast<std::int32_t>(want.params.size()),
            "ParsePlanText: another number of parameters");
    for (std::int32_t p = 0; p < skill.GetParamCount(); ++p) {
      Require(*skill.GetParam(p) == want.params[static_cast<std::size_t>(p)],
              "ParsePlanText: another parameter text");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  const Chunking chunking = ChunkingOf(data);
  const std::string text(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);

  const testsupport::ReaderOutcome expected = testsupport::ReadWithOracle(text, chunking);
  Require(testsupport::ReadCallByCall(text, chunking) == expected,
          "the stream functions, call by call, differ from the oracle");
  Require(testsupport::ReadWithPlan(text, chunking) == testsupport::LastPositionOnly(expected),
          "the plan reader differs from the oracle");
  RequireParsePlanTextAgrees(text);
  return 0;
}
