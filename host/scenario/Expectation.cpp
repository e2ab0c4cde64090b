/*
 * Compares what a cycle produced with what its scenario states, giving one outcome per stated
 * expectation and none for those left unset. Matches are exact, in order, count and text. Both
 * sides are rendered by the same TOML helpers, so a mismatch can be read side by side in the
 * scenario's own notation.
 */
#include "host/scenario/Expectation.h"

#include "host/scenario/TomlText.h"

namespace aihost {
namespace {

// A cycle's edit texts as a scenario states them: one as a string, several as an array.
std::string EditTextsValue(const std::vector<std::string>& texts) {
  return texts.empty() ? "no edit text" : TomlStringOrArray(texts);
}

ExpectationOutcome Outcome(const char* key, const SourceSpan& span, bool met, std::string expected,
                           std::string actual) {
  ExpectationOutcome outcome;
  outcome.key = key;
  outcome.line = span.line;
  outcome.met = met;
  outcome.expected = std::move(expected);
  // Callers render both sides before the result is known; a met outcome drops the observed one.
  if (!met) outcome.actual = std::move(actual);
  return outcome;
}

ExpectationOutcome CheckList(const char* key, const Stated<std::vector<std::string>>& expected,
                             const std::vector<std::string>& observed) {
  // A stated empty list is still a check: it is met only when nothing was observed.
  return Outcome(key, expected.span, expected.value == observed, TomlStringArray(expected.value),
                 TomlStringArray(observed));
}

}  // namespace

std::vector<ExpectationOutcome> CheckExpectations(const CycleExpectations& expected,
                                                  const CycleObservation& observed) {
  std::vector<ExpectationOutcome> outcomes;
  if (const auto& edits = expected.editTexts) {
    // An empty list selects the "no edit text" key, and the same equality then fails as soon as
    // one edit text came.
    outcomes.push_back(Outcome(edits->value.empty() ? kExpectNoEditText : kExpectEditText,
                               edits->span, edits->value == observed.editTexts,
                               EditTextsValue(edits->value), EditTextsValue(observed.editTexts)));
  }
  if (const auto& plan = expected.planText) {
    outcomes.push_back(Outcome(kExpectPlan, plan->span, plan->value == observed.planText,
                               TomlString(plan->value), TomlString(observed.planText)));
  }
  if (expected.logLines)
    outcomes.push_back(CheckList(kExpectLog, *expected.logLines, observed.logLines));
  if (expected.messages) {
    outcomes.push_back(CheckList(kExpectMessages, *expected.messages, observed.messages));
  }
  return outcomes;
}

}  // namespace aihost
