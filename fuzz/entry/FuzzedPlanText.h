// Plan texts the fuzzed host hands out. Most are assembled from skill texts, so that the reader
// gets past the first name; the rest are raw bytes. An assembled text knows whether the plug-in
// must read it in full or refuse it.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace fuzzhost {

enum class PlanTextVerdict { Read, Refused, Either };

struct FuzzedPlan {
  std::string text;
  PlanTextVerdict verdict = PlanTextVerdict::Either;
};

// `known` are the names the configuration's registry knows; every other name is refused.
FuzzedPlan MakeFuzzedPlan(FuzzedDataProvider& input, const std::vector<std::string>& known);

}  // namespace fuzzhost
