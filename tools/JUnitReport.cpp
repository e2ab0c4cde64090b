/*
 * Builds the document in one pass over the verdicts: each becomes a testcase string while the
 * failure, error and time totals add up, and the totals then go into the testsuite tag ahead of
 * the collected cases. File names and output pass through XmlText before they enter the markup.
 */
#include "JUnitReport.h"

#include <cstdio>

#include "host/trace/ReportPage.h"

namespace aihost {
namespace {

// XML 1.0 cannot hold most control bytes, even as references; a plug-in's log line may.
std::string XmlText(const std::string& text) {
  std::string clean = text;
  for (char& c : clean) {
    // Compared as unsigned, since a plain char may be signed and the UTF-8 bytes from 0x80 up
    // would then be negative and fall below 0x20. An escape byte in "a\x1b[0m" gives "a?[0m".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t' && c != '\r') || byte == 0x7f) c = '?';
  }
  return HtmlEscaped(clean);
}

std::string Seconds(double seconds) {
  char text[32];
  // Rounds to milliseconds: 0.0456 gives "0.046".
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// The first line of the child's output, which says what happened, for the message attribute.
std::string FirstLine(const std::string& output) { return output.substr(0, output.find('\n')); }

std::string TestCase(const ScenarioVerdict& verdict) {
  std::string xml = "  <testcase classname=\"ai-host test\" name=\"" + XmlText(verdict.file) +
                    "\" time=\"" + Seconds(verdict.seconds) + "\"";
  if (verdict.result == ScenarioResult::Passed) return xml + "/>\n";
  // Anything that neither passed nor missed its expectations becomes an error element.
  const char* element = verdict.result == ScenarioResult::Missed ? "failure" : "error";
  xml += ">\n    <" + std::string(element) + " message=\"" + XmlText(FirstLine(verdict.output)) +
         "\">" + XmlText(verdict.output) + "</" + element + ">\n";
  return xml + "  </testcase>\n";
}

}  // namespace

std::string JUnitXml(const std::vector<ScenarioVerdict>& verdicts) {
  int failures = 0;
  int errors = 0;
  double seconds = 0.0;
  std::string cases;
  for (const ScenarioVerdict& verdict : verdicts) {
    failures += verdict.result == ScenarioResult::Missed ? 1 : 0;
    errors += verdict.result == ScenarioResult::Error ? 1 : 0;
    seconds += verdict.seconds;
    cases += TestCase(verdict);
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n<testsuite name=\"ai-host "
         "test\" "
         "tests=\"" +
         std::to_string(verdicts.size()) + "\" failures=\"" + std::to_string(failures) +
         "\" errors=\"" + std::to_string(errors) + "\" time=\"" + Seconds(seconds) + "\">\n" +
         cases + "</testsuite>\n</testsuites>\n";
}

}  // namespace aihost
