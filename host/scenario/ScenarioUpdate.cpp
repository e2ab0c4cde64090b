/*
 * Rewrites a scenario's expectations to match what a run observed, leaving the rest of the text as
 * it was. UpdateScenario has each cycle add TextEdits: new lines where it states no expectations,
 * replacements where a stated one differs. LineIndex turns the lines and columns kept by the
 * loader into byte offsets, so the text must be the one the scenario was parsed from. All offsets
 * are worked out before the first edit is applied.
 */
#include "host/scenario/ScenarioUpdate.h"

#include <algorithm>
#include <cstddef>

#include "host/scenario/TomlText.h"

namespace aihost {
namespace {

// A piece of the file replaced by other text (an insertion when begin == end).
struct TextEdit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

// Byte offsets of lines and columns as the TOML reader counts them (columns in characters).
class LineIndex {
 public:
  explicit LineIndex(const std::string& text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }

  std::size_t Offset(int line, int column) const {
    std::size_t at = LineStart(line);
    // Column 1 is the line start, so column - 1 characters are stepped over, each with its UTF-8
    // continuation bytes (10xxxxxx). In "é = 1" the equals sign is at column 3 but at offset 3,
    // not 2, because é takes two bytes.
    for (int c = 1; c < column && at < text_.size(); ++c) {
      ++at;
      while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
  }
  // Where the line after `line` begins (the end of the text after the last line).
  std::size_t LineStart(int line) const {
    const auto index = static_cast<std::size_t>(std::max(line, 1) - 1);
    return index < starts_.size() ? starts_[index] : text_.size();
  }

 private:
  const std::string& text_;
  std::vector<std::size_t> starts_;
};

// The loader refuses an empty list under the edit text key, so "none" has to be written with the
// other key.
std::string EditTextLine(const std::vector<std::string>& texts) {
  return texts.empty() ? std::string(kExpectNoEditText) + " = true"
                       : std::string(kExpectEditText) + " = " + TomlStringOrArray(texts);
}

std::string PlanLine(const std::string& plan) {
  return std::string(kExpectPlan) + " = " + TomlString(plan);
}

// Writes an array even for one text, since the loader accepts no lone string for these keys.
std::string ListLine(const char* key, const std::vector<std::string>& texts) {
  return std::string(key) + " = " + TomlStringArray(texts);
}

// The new text has no line break and ends where the old value ended, so a comment after the value
// stays on its line.
TextEdit Replacement(const LineIndex& index, const SourceSpan& span, std::string text) {
  return {index.Offset(span.line, span.column), index.Offset(span.endLine, span.endColumn),
          std::move(text)};
}

// A cycle without expectations gets what a snapshot needs to catch a change of decision.
TextEdit Insertion(const LineIndex& index, const Cycle& cycle, const CycleObservation& seen,
                   int& changed) {
  std::vector<std::string> lines = {EditTextLine(seen.editTexts), PlanLine(seen.planText)};
  if (!seen.logLines.empty()) lines.push_back(ListLine(kExpectLog, seen.logLines));
  std::string text;
  for (const std::string& line : lines) text += cycle.keyIndent + line + "\n";
  // Counts lines rather than cycles: 2, or 3 when there were log lines.
  changed += static_cast<int>(lines.size());
  // The start of the line after the cycle's last key, which comes before any [[cycle.team]]
  // section. After the last line it is the end of the text.
  const std::size_t at = index.LineStart(cycle.keysEndLine + 1);
  return {at, at, text};
}

void UpdateCycle(const LineIndex& index, const Cycle& cycle, const CycleObservation& seen,
                 std::vector<TextEdit>& edits, int& changed) {
  const CycleExpectations& expect = cycle.expect;
  if (expect.empty()) {
    if (cycle.keysEndLine > 0) edits.push_back(Insertion(index, cycle, seen, changed));
    return;
  }
  const auto replace = [&](const SourceSpan& span, std::string line) {
    edits.push_back(Replacement(index, span, std::move(line)));
    ++changed;
  };
  // Equal values are left alone, which keeps the way their author laid them out. Expectations that
  // are not stated are not added here.
  if (expect.editTexts && expect.editTexts->value != seen.editTexts)
    replace(expect.editTexts->span, EditTextLine(seen.editTexts));
  if (expect.planText && expect.planText->value != seen.planText)
    replace(expect.planText->span, PlanLine(seen.planText));
  if (expect.logLines && expect.logLines->value != seen.logLines)
    replace(expect.logLines->span, ListLine(kExpectLog, seen.logLines));
  if (expect.messages && expect.messages->value != seen.messages)
    replace(expect.messages->span, ListLine(kExpectMessages, seen.messages));
}

}  // namespace

ScenarioUpdate UpdateScenario(const std::string& text, const Scenario& scenario,
                              const std::vector<CycleObservation>& observed) {
  ScenarioUpdate update;
  update.text = text;
  // A cycle may end on the last line; without this break, inserted lines would be joined to its
  // last key.
  if (!update.text.empty() && update.text.back() != '\n') update.text += '\n';
  const LineIndex index(update.text);
  std::vector<TextEdit> edits;
  // Cycles without an observation, as when fewer were recorded than the scenario has, keep their
  // text.
  const std::size_t cycles = std::min(scenario.cycles.size(), observed.size());
  for (std::size_t i = 0; i < cycles; ++i)
    UpdateCycle(index, scenario.cycles[i], observed[i], edits, update.changed);
  // From the end of the file backwards, so that each offset still points where it did.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const TextEdit& a, const TextEdit& b) { return a.begin > b.begin; });
  for (const TextEdit& edit : edits)
    update.text.replace(edit.begin, edit.end - edit.begin, edit.text);
  return update;
}

}  // namespace aihost
