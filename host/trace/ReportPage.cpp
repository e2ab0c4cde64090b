#include "host/trace/ReportPage.h"

namespace aihost {
namespace {

// ReportPage.html, embedded by the build as a raw string literal.
const char kTemplate[] =
#include "ReportPage.inc"
    ;

void ReplaceOnce(std::string& page, const std::string& placeholder, const std::string& value) {
  const std::size_t at = page.find(placeholder);
  if (at != std::string::npos) page.replace(at, placeholder.size(), value);
}

// JSON inside a script element: a "<" could close the element ("</script>") or open a comment,
// so every one is written as \u003c, which JSON reads back as the same character. Outside
// strings JSON has no "<", so this changes no structure.
std::string ScriptSafe(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ReportPage(const std::string& title, const TraceValue& data) {
  std::string page = kTemplate;
  // The data goes in last, so that nothing in it is taken for a placeholder.
  ReplaceOnce(page, "{{TITLE}}", HtmlEscaped(title));
  ReplaceOnce(page, "{{DATA}}", ScriptSafe(data.ToJson()));
  return page;
}

}  // namespace aihost
