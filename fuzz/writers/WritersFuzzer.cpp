// The trace and page writers on arbitrary texts: the input gives the scenario's description
// and notes, the plans' skill names and parameters, the edit texts with their errors and the log
// lines of a short run, which goes through the text trace, the JSON trace and the run's page.
//
// The oracle: each JSON trace line is one JSON value whose strings hold every text of its event
// byte for byte; the text trace has no control byte inside a line, and each text quoted in it
// reads back as written; the page's embedded data holds no `</script` or `<!--`, parses, and
// holds every text too.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "host/trace/HtmlReport.h"
#include "host/trace/Trace.h"
#include "host/trace/TraceValue.h"
#include "writers/JsonStrings.h"

namespace {

using fuzzcheck::Require;

struct Run {
  aihost::Scenario scenario;
  std::vector<aihost::CycleReport> reports;
  std::vector<aihost::CallDescription> calls;
  aihost::RunSummary summary;
  std::vector<std::string> texts;  // every text the run carries
};

// A text of the run; `shown` when every trace must show it as one field of its own: the
// description and the texts in the host calls. The rest (plans, shown by their changes and as
// plan texts, notes, edits and log lines, which each trace shows its own way) goes through every
// writer for the checks on the whole output.
std::string Text(FuzzedDataProvider& input, Run& run, bool shown = true) {
  std::string text = input.ConsumeRandomLengthString(80);
  if (shown) run.texts.push_back(text);
  return text;
}

aihost::HostPlan Plan(FuzzedDataProvider& input, Run& run, bool shown) {
  aihost::HostPlan plan(input.ConsumeIntegralInRange(0, 3));
  for (aihost::HostSkill& skill : plan) {
    skill.name = Text(input, run, shown);
    skill.params.resize(input.ConsumeIntegralInRange(0, 3));
    for (std::string& param : skill.params) param = Text(input, run, shown);
  }
  return plan;
}

Run MakeRun(FuzzedDataProvider& input) {
  Run run;
  run.scenario.file = "fuzzed.toml";
  run.scenario.description = Text(input, run);
  run.scenario.plan = Plan(input, run, false);
  const int cycles = input.ConsumeIntegralInRange(1, 3);
  for (int number = 1; number <= cycles; ++number) {
    aihost::Cycle cycle;
    cycle.number = number;
    cycle.line = number;
    cycle.sends = {aihost::Send::Plan};
    cycle.note = Text(input, run, false);
    if (input.ConsumeBool()) cycle.plan = Plan(input, run, false);
    run.scenario.cycles.push_back(cycle);

    aihost::CycleReport report;
    report.cycle = number;
    report.planRequests = 1;
    report.planBefore = Plan(input, run, false);
    report.hostPlan = Plan(input, run, false);
    for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i) {
      aihost::EditOutcome edit;
      edit.text = Text(input, run, false);
      edit.applied = input.ConsumeBool();
      if (!edit.applied) edit.error = Text(input, run, false);
      report.edits.push_back(edit);
    }
    for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i)
      report.logLines.push_back(Text(input, run, false));
    run.reports.push_back(report);

    aihost::CallDescription call;
    call.message = "IPC_MSG_LOG";
    call.number = number;
    call.slots = {{"level", aihost::TraceValue::Int(2)},
                  {"text", aihost::TraceValue::Text(Text(input, run))}};
    run.calls.push_back(call);
  }
  run.summary.cycles = cycles;
  run.summary.hostPlan = run.reports.back().hostPlan;
  return run;
}

void Play(const Run& run, aihost::Trace& trace) {
  trace.Begin(run.scenario, "fuzzed-plugin");
  for (std::size_t i = 0; i < run.reports.size(); ++i) {
    const aihost::Cycle& cycle = run.scenario.cycles[i];
    trace.CycleBegin(cycle);
    aihost::SentMessage sent;
    sent.cycle = cycle.number;
    sent.message = 513;
    trace.Sent(sent);
    trace.Called(run.calls[i], sent);
    trace.CycleEnd(run.reports[i]);
  }
  trace.End(run.summary);
}

// The strings of every value, all lines together, as one sorted list.
std::vector<std::string> AllStrings(const std::vector<std::string>& jsonValues) {
  std::vector<std::string> strings;
  for (const std::string& json : jsonValues) {
    const auto found = fuzzjson::StringsOf(json);
    if (!found) std::fprintf(stderr, "not JSON: %s\n", json.c_str());
    Require(found.has_value(), "a JSON value of a trace or page does not parse");
    strings.insert(strings.end(), found->begin(), found->end());
  }
  std::sort(strings.begin(), strings.end());
  return strings;
}

// Whether every text is among the strings, or inside one of them as it is or quoted (the page
// shows a call's slots as the text trace writes them).
void RequireTextsAmong(const std::vector<std::string>& texts,
                       const std::vector<std::string>& strings, const char* what) {
  for (const std::string& text : texts) {
    if (std::binary_search(strings.begin(), strings.end(), text)) continue;
    const std::string quoted = aihost::QuotedText(text);
    const bool inside = std::any_of(strings.begin(), strings.end(), [&](const std::string& s) {
      return s.find(text) != std::string::npos || s.find(quoted) != std::string::npos;
    });
    if (!inside) std::fprintf(stderr, "missing: %s\n", aihost::QuotedText(text).c_str());
    Require(inside, what);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void CheckJsonTrace(const Run& run) {
  std::ostringstream out;
  auto trace = aihost::MakeJsonTrace(out);
  Play(run, *trace);
  RequireTextsAmong(run.texts, AllStrings(Lines(out.str())),
                    "a text is missing from the JSON trace");
}

// Reads back a text that QuotedText wrote: 'bytes' with \xNN, \\ and \' escapes.
std::string Unquoted(const std::string& quoted) {
  Require(quoted.size() >= 2 && quoted.front() == '\'' && quoted.back() == '\'',
          "a quoted text lacks its quotes");
  std::string text;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    const char c = quoted[i];
    Require(c != '\'', "a quote inside a quoted text is not escaped");
    if (c != '\\') {
      text += c;
      continue;
    }
    Require(i + 2 < quoted.size(), "a quoted text ends in a lone backslash");
    const char e = quoted[++i];
    if (e == 'x') {
      Require(i + 3 < quoted.size(), "a \\x escape is cut");
      text += static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      Require(e == '\\' || e == '\'', "an unknown escape in a quoted text");
      text += e;
    }
  }
  return text;
}

void CheckTextTrace(const Run& run) {
  std::ostringstream out;
  auto trace = aihost::MakeTextTrace(out);
  Play(run, *trace);
  const std::string written = out.str();
  for (const char c : written) {
    const auto byte = static_cast<unsigned char>(c);
    Require(c == '\n' || (byte >= 0x20 && byte != 0x7f), "a control byte inside a text trace line");
  }
  for (const std::string& text : run.texts) {
    const std::string quoted = aihost::QuotedText(text);
    Require(Unquoted(quoted) == text, "a quoted text does not read back as written");
    const bool shown = written.find(quoted) != std::string::npos ||
                       written.find(aihost::PrintableText(text)) != std::string::npos;
    if (!shown)
      std::fprintf(stderr, "missing: %s\n--- trace:\n%s", quoted.c_str(), written.c_str());
    Require(shown, "a text is missing from the text trace");
  }
}

void CheckPage(const Run& run) {
  std::ostringstream out;
  aihost::HtmlReport page(out);
  Play(run, page);
  page.Finish();
  const std::string html = out.str();
  const std::string open = "<script id=\"report-data\" type=\"application/json\">";
  const std::size_t start = html.find(open);
  Require(start != std::string::npos, "the page has no data element");
  const std::size_t from = start + open.size();
  const std::size_t end = html.find("</script>", from);
  Require(end != std::string::npos, "the page's data element is not closed");
  const std::string data = html.substr(from, end - from);
  std::string lower = data;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  Require(lower.find("</script") == std::string::npos, "the page's data holds </script");
  Require(lower.find("<!--") == std::string::npos, "the page's data holds <!--");
  // The data element must end where the template's does: the script that follows is the page's.
  Require(html.compare(end, 17, "</script>\n<script") == 0, "the page's data ends early");
  RequireTextsAmong(run.texts, AllStrings({data}), "a text is missing from the page's data");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Run run = MakeRun(input);
  CheckJsonTrace(run);
  CheckTextTrace(run);
  CheckPage(run);
  return 0;
}
