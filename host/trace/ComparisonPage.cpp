/*
 * Builds one HTML page as a string from a finished comparison of two runs. After the head and the
 * verdict comes one section per compared cycle, in which the same side builder runs twice with the
 * runs swapped, so that each side is set against the other. Whether a cycle differs is decided
 * before and only shown here. Text taken from the runs is escaped as it enters the markup.
 */
#include "host/trace/ComparisonPage.h"

#include "host/trace/ReportPage.h"

namespace aihost {
namespace {

// The class names are those the functions below write into the markup, so a rename must be made in
// both places.
const char* const kStyle = R"~(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1em; color: #222; }
code, li { font-family: ui-monospace, monospace; font-size: 13px; }
.pair { display: grid; grid-template-columns: 1fr 1fr; gap: 1em; }
@media (max-width: 700px) { .pair { grid-template-columns: 1fr; } }
.side { overflow-wrap: anywhere; min-width: 0; }
section { border-left: 4px solid #9c9; padding-left: .8em; margin: 1.2em 0; }
section.differs { border-color: #d55; }
.mark { font-weight: bold; }
section.differs .mark { color: #b22; }
li.differs, .only { background: #fdd; }
.error { color: #b22; }
)~";

std::string Escaped(const std::string& text) { return HtmlEscaped(text); }

// The side's calls; a call the other side did not make there is marked.
std::string Calls(const RecordedCycle& side, const RecordedCycle* other) {
  std::string html = "<ol class=\"calls\">";
  // Without a counterpart the calls are compared with an empty list. The result is read by call
  // index, so it must hold an entry for each call.
  const std::vector<bool> onlyHere =
      CallsOnlyHere(side.calls, other != nullptr ? other->calls : std::vector<std::string>{});
  for (std::size_t i = 0; i < side.calls.size(); ++i) {
    html += std::string(onlyHere[i] ? "<li class=\"differs\">" : "<li>") + Escaped(side.calls[i]) +
            "</li>";
  }
  return html + "</ol>";
}

std::string Side(const char* name, const RunRecording& run,
                 const std::optional<RecordedCycle>& side,
                 const std::optional<RecordedCycle>& other) {
  std::string html = "<div class=\"side\"><h3>" + std::string(name) + "</h3>";
  // A run that has no record of this cycle gives its error as the reason, or a general phrase when
  // it has none.
  if (!side) {
    return html + "<p class=\"error\">not reached: " +
           Escaped(run.error.value_or("the run ended earlier")) + "</p></div>";
  }
  html += Calls(*side, other ? &*other : nullptr);
  for (const std::string& edit : side->editTexts)
    html += "<p>edit text: <code>" + Escaped(edit) + "</code></p>";
  if (side->editTexts.empty()) html += "<p>edit text: none</p>";
  // An empty plan is replaced by the error only when the run has one; otherwise it is shown as an
  // empty plan.
  html += side->hostPlan.empty() && run.error
              ? "<p class=\"error\">" + Escaped(*run.error) + "</p>"
              : "<p>host plan: <code>" + Escaped(side->hostPlan) + "</code></p>";
  return html + "</div>";
}

std::string CycleSection(const RunComparison& comparison, const ComparedCycle& cycle) {
  const std::string number = std::to_string(cycle.number);
  // The id is the target of the link in the verdict, so both must be built from the cycle number
  // in the same way.
  std::string html = "<section id=\"cycle-" + number + "\" class=\"" +
                     (cycle.differs ? "differs" : "same") + "\"><h2>cycle " + number + " (line " +
                     std::to_string(cycle.line) + ") <span class=\"mark\">" +
                     (cycle.differs ? "differs" : "same") + "</span></h2>";
  if (!cycle.note.empty()) html += "<p>note: " + Escaped(cycle.note) + "</p>";
  html += "<div class=\"pair\">" + Side("A", *comparison.a, cycle.a, cycle.b) +
          Side("B", *comparison.b, cycle.b, cycle.a) + "</div>";
  return html + "</section>\n";
}

std::string Verdict(const RunComparison& comparison) {
  if (!comparison.firstDifference) return "<p class=\"verdict\">no cycle differs</p>";
  // The stored difference is an index into the cycles, not a cycle number: index 0 with a first
  // cycle numbered 5 links to #cycle-5.
  const std::string first = std::to_string(comparison.cycles[*comparison.firstDifference].number);
  return "<p class=\"verdict\">" + std::to_string(comparison.differing) + " of " +
         std::to_string(comparison.cycles.size()) + " cycles differ; the first: <a href=\"#cycle-" +
         first + "\">cycle " + first + "</a></p>";
}

}  // namespace

// Requires both run pointers of the comparison to be set: they are dereferenced here and again for
// each cycle.
std::string ComparisonPage(const RunComparison& comparison) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>compare: " +
      Escaped(comparison.scenario) + "</title><style>" + kStyle +
      "</style></head>\n<body><h1>ai-host compare</h1>";
  html += "<p>scenario: <code>" + Escaped(comparison.scenario) + "</code><br>A: <code>" +
          Escaped(comparison.a->plugin) + "</code><br>B: <code>" + Escaped(comparison.b->plugin) +
          "</code></p>" + Verdict(comparison) +
          "<p class=\"legend\">A red bar marks a cycle whose calls or edit texts differ; a "
          "<span class=\"only\">highlighted call</span> is one the other side did not make "
          "there.</p>\n";
  for (const ComparedCycle& cycle : comparison.cycles) html += CycleSection(comparison, cycle);
  return html + "</body></html>\n";
}

}  // namespace aihost
