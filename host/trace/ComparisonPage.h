// `ai-host compare --report`: the two runs of a scenario side by side on one self-contained page
// (inline style, no script, nothing fetched): every cycle with each plug-in's calls, edit texts
// and host plan, the cycles that differ marked, a link to the first of them.
#pragma once

#include <string>

#include "host/trace/RunComparison.h"

namespace aihost {

std::string ComparisonPage(const RunComparison& comparison);

}  // namespace aihost
