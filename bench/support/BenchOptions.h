// How a benchmark binary was asked to run.
#pragma once

namespace aibench {

struct BenchOptions {
  // One pass of every benchmark, for correctness only: the figures mean nothing.
  bool smoke = false;
};

}  // namespace aibench
