// What a scenario says must happen in a cycle, and whether it did. A cycle may expect its edit
// text, no edit text, the host's plan after the cycle, its log lines and the messages the
// plug-in sent, each on its own; the runner compares what came with each expectation given and
// reports one outcome per expectation, which the traces and the page show.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace aihost {

// Where a `key = value` stands in the scenario file, from the key's first byte to one past the
// value's last (lines and columns from 1), so that `ai-host test --update` can write another
// value in its place and leave every other byte of the file as it was.
struct SourceSpan {
  int line = 0;
  int column = 0;
  int endLine = 0;
  int endColumn = 0;
};

template <typename Value>
struct Stated {
  Value value;
  SourceSpan span;
};

// The expectations of one cycle, each optional. The edit text and "no edit text" are one
// expectation stated two ways: `editTexts` empty means no edit text may come.
struct CycleExpectations {
  std::optional<Stated<std::vector<std::string>>> editTexts;  // exact, in the order they came
  std::optional<Stated<std::string>> planText;                // written as the host writes it
  std::optional<Stated<std::vector<std::string>>> logLines;   // exact, in order
  std::optional<Stated<std::vector<std::string>>> messages;   // callback message names, in order

  bool empty() const { return !editTexts && !planText && !logLines && !messages; }
};

// What came in one cycle, in the terms the expectations use.
struct CycleObservation {
  std::vector<std::string> editTexts;
  std::string planText;  // the host's plan after the cycle
  std::vector<std::string> logLines;
  std::vector<std::string> messages;  // each callback call's message name
};

struct ExpectationOutcome {
  std::string key;  // the scenario key that stated it, e.g. "expect_edit_text"
  int line = 0;     // where it stands in the scenario file
  bool met = false;
  std::string expected;  // as the scenario wrote it, for a person
  std::string actual;    // what came instead (empty when met)
};

// One outcome per stated expectation, in the order edit text, plan, log lines, messages. The
// values are shown as TOML values, the way a scenario states them.
std::vector<ExpectationOutcome> CheckExpectations(const CycleExpectations& expected,
                                                  const CycleObservation& observed);

// The scenario keys, in the order CheckExpectations reports them.
inline constexpr const char* kExpectEditText = "expect_edit_text";
inline constexpr const char* kExpectNoEditText = "expect_no_edit_text";
inline constexpr const char* kExpectPlan = "expect_plan";
inline constexpr const char* kExpectLog = "expect_log";
inline constexpr const char* kExpectMessages = "expect_messages";

}  // namespace aihost
