// What a scenario says must happen in a cycle, and whether it did. A cycle may expect its edit
// text, no edit text, the host's plan after the cycle, its log lines and the messages the
// plug-in sent, each on its own; the runner compares what came with each expectation given and
// reports one outcome per expectation, which the traces and the page show.
#pragma once

#include <string>

namespace aihost {

struct ExpectationOutcome {
  std::string key;       // the scenario key that stated it, e.g. "expect_edit_text"
  int line = 0;          // where it stands in the scenario file
  bool met = false;
  std::string expected;  // as the scenario wrote it, for a person
  std::string actual;    // what came instead (empty when met)
};

}  // namespace aihost
