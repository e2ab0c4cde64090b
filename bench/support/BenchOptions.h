// How a benchmark binary was asked to run.
#pragma once

#include <cstdint>

namespace aibench {

struct BenchOptions {
  // One pass of every benchmark, for correctness only: the figures mean nothing.
  bool smoke = false;
  // The largest size (entries, skills) to register. A smoke run under AddressSanitizer stops at
  // 10^4: its allocator moves the array on every realloc, which makes growth to 10^6 entries
  // quadratic there and the run take hours.
  std::int64_t largestSize = 1000000;

  bool Includes(std::int64_t size) const { return size <= largestSize; }
};

}  // namespace aibench
