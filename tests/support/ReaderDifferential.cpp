/*
 * Reads one text in three ways and reports each as a ReaderOutcome, so that the results can be
 * compared: with the oracle's functions, with the plug-in's functions called one by one, and with
 * CActionPlan reading it whole. Each way builds its own chunked stream, so none sees what another
 * consumed. An outcome holds the skills, the failure, the stream positions and the final stream
 * state.
 */
#include "support/ReaderDifferential.h"

#include <istream>
#include <memory>
#include <sstream>
#include <utility>

#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextReader.h"
#include "skills/TruncatedSkillText.h"

namespace testsupport {
namespace {

// Asks the buffer rather than calling tellg, which after eofbit would return -1 and set failbit,
// changing the state that is recorded afterwards.
long long PositionOf(std::istream& in) {
  return static_cast<long long>(in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
}

// GetName fills the field that the oracle takes from the registry row's skill, so the two must
// agree for outcomes to match.
oracle::OracleSkill Described(const ai::CHighSkill& skill) {
  oracle::OracleSkill read{skill.GetName(), {}};
  for (std::int32_t i = 0; i < skill.GetParamCount(); ++i)
    read.params.push_back(*skill.GetParam(i));
  return read;
}

// A stream over a ChunkedTextBuffer of the text.
struct ChunkedStream {
  ChunkedStream(const std::string& text, const Chunking& chunking)
      : buffer(text, chunking.seed, chunking.largestChunk, chunking.exposure), in(&buffer) {}
  // Declared before the stream that points to it, so it is constructed first and destroyed last.
  ChunkedTextBuffer buffer;
  std::istream in;
};

// The oracle's loop (oracle::ReadPlan), with the position recorded after each call.
void OracleLoop(std::istream& in, ReaderOutcome& outcome) {
  oracle::OraclePlanReading& reading = outcome.reading;
  for (;;) {
    std::string name;
    try {
      name = oracle::ReadSkillName(in);
    } catch (const std::runtime_error&) {
      reading.failure = oracle::Failure::TruncatedSkillText;
      return;
    }
    // If Kick is registered, Kick("a") records 5 after the name, 9 after the parameters and 9
    // after the empty name; the caller then adds a last 9.
    outcome.positions.push_back(PositionOf(in));
    if (name.empty()) return;
    const aitest::RegistryEntry* found = nullptr;
    for (const aitest::RegistryEntry& row : oracle::StandardRegistry()) {
      if (name == row.name) {
        found = &row;
        break;
      }
    }
    if (found == nullptr) {
      reading.failure = oracle::Failure::UnknownHighSkill;
      return;
    }
    oracle::OracleSkill skill{found->skill, {}};
    try {
      oracle::ReadParams(in, skill.params);
    } catch (const std::runtime_error&) {
      reading.failure = oracle::Failure::TruncatedSkillText;
      return;
    }
    outcome.positions.push_back(PositionOf(in));
    reading.skills.push_back(std::move(skill));
  }
}

void CallByCallLoop(std::istream& in, ReaderOutcome& outcome) {
  oracle::OraclePlanReading& reading = outcome.reading;
  try {
    for (;;) {
      const std::string name = ai::ReadSkillName(in);
      outcome.positions.push_back(PositionOf(in));
      if (name.empty()) return;
      std::unique_ptr<ai::CHighSkill> skill = ai::CreateSkill(name);
      if (skill == nullptr) {
        reading.failure = oracle::Failure::UnknownHighSkill;
        return;
      }
      skill->ReadParams(in);
      outcome.positions.push_back(PositionOf(in));
      reading.skills.push_back(Described(*skill));
    }
  } catch (const ai::TruncatedSkillText&) {
    reading.failure = oracle::Failure::TruncatedSkillText;
  }
}

}  // namespace

ReaderOutcome ReadWithOracle(const std::string& text, const Chunking& chunking) {
  ChunkedStream stream(text, chunking);
  ReaderOutcome outcome;
  OracleLoop(stream.in, outcome);
  // Recorded after a failure too, when the loop returned without noting where the failing call
  // stopped.
  outcome.positions.push_back(PositionOf(stream.in));
  outcome.state = stream.in.rdstate();
  return outcome;
}

ReaderOutcome ReadCallByCall(const std::string& text, const Chunking& chunking) {
  ChunkedStream stream(text, chunking);
  ReaderOutcome outcome;
  CallByCallLoop(stream.in, outcome);
  outcome.positions.push_back(PositionOf(stream.in));
  outcome.state = stream.in.rdstate();
  return outcome;
}

ReaderOutcome ReadWithPlan(const std::string& text, const Chunking& chunking) {
  ChunkedStream stream(text, chunking);
  ReaderOutcome outcome;
  // Lives outside the try block so that the skills it holds after a failure can still be
  // described.
  ai::CActionPlan plan;
  try {
    plan.ReadSkills(stream.in);
  } catch (const ai::UnknownHighSkill&) {
    outcome.reading.failure = oracle::Failure::UnknownHighSkill;
  } catch (const ai::TruncatedSkillText&) {
    outcome.reading.failure = oracle::Failure::TruncatedSkillText;
  }
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    outcome.reading.skills.push_back(Described(*plan.GetSkill(i)));
  }
  outcome.positions.push_back(PositionOf(stream.in));
  outcome.state = stream.in.rdstate();
  return outcome;
}

ReaderOutcome LastPositionOnly(ReaderOutcome outcome) {
  // Reduces 5 9 9 9 to 9, to match ReadWithPlan, which can record just the final position. The
  // size check keeps end() - 1 valid when there are no positions.
  if (outcome.positions.size() > 1)
    outcome.positions.erase(outcome.positions.begin(), outcome.positions.end() - 1);
  return outcome;
}

std::string Describe(const ReaderOutcome& outcome) {
  std::ostringstream out;
  out << "failure " << static_cast<int>(outcome.reading.failure) << ", state " << outcome.state
      << ", skills:";
  for (const oracle::OracleSkill& skill : outcome.reading.skills) {
    out << ' ' << skill.skillClass << '(';
    // Brackets round each parameter keep an empty one visible, as in Kick([a][]).
    for (const std::string& param : skill.params) out << '[' << param << ']';
    out << ')';
  }
  out << ", positions:";
  for (const long long position : outcome.positions) out << ' ' << position;
  return out.str();
}

}  // namespace testsupport
