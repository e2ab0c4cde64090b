// The plan-text reader against its oracle (OracleSkillTextReader.h): the same bytes read through
// two ChunkedTextBuffers that hand them out in the same chunks, once by the oracle and once by the
// plug-in's reader, must give the same skills, parameters, failure, stream state and read
// positions. Shared by the differential unit tests and the differential fuzz target; the plug-in
// must link the registry of lstest-once or lstest-on-status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "support/ChunkedTextBuffer.h"
#include "support/OracleSkillTextReader.h"

namespace testsupport {

struct Chunking {
  std::uint32_t seed = 1;
  std::size_t largestChunk = ChunkedTextBuffer::kLargestChunk;
  ChunkedTextBuffer::Exposure exposure = ChunkedTextBuffer::Exposure::Chunks;
};

struct ReaderOutcome {
  oracle::OraclePlanReading reading;
  // The read position after each name and each parameter list, then at the end.
  std::vector<long long> positions;
  std::ios_base::iostate state = std::ios_base::goodbit;

  bool operator==(const ReaderOutcome& other) const {
    return reading.skills == other.reading.skills && reading.failure == other.reading.failure &&
           positions == other.positions && state == other.state;
  }
};

// The oracle, call by call.
ReaderOutcome ReadWithOracle(const std::string& text, const Chunking& chunking);
// The plug-in's public stream functions, call by call (a cursor each): ReadSkillName, the
// registry, ReadParams.
ReaderOutcome ReadCallByCall(const std::string& text, const Chunking& chunking);
// The plug-in's plan reader on one stream (CActionPlan::ReadSkills, one cursor for the whole
// text): only the end position is recorded.
ReaderOutcome ReadWithPlan(const std::string& text, const Chunking& chunking);
// The same outcome as the oracle's, positions reduced to the last.
ReaderOutcome LastPositionOnly(ReaderOutcome outcome);

std::string Describe(const ReaderOutcome& outcome);

}  // namespace testsupport
