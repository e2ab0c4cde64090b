#include "host/trace/ReportPage.h"

namespace aihost {
namespace {

// ReportPage.html, embedded by the build as a raw string literal (generated into the build
// tree, hence the angle brackets: it is not a file of the source tree).
const char kTemplate[] =
#include <ReportPage.inc>
    ;

constexpr const char* kTitle = "{{TITLE}}";
constexpr const char* kData = "{{DATA}}";

// Where the data goes: the template holds the placeholder once, after the title.
std::size_t DataAt() {
  static const std::size_t at = std::string(kTemplate).find(kData);
  return at;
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

// JSON inside a script element: a "<" could close the element ("</script>") or open a comment,
// so every one is written as \u003c, which JSON reads back as the same character. Outside
// strings JSON has no "<", so this changes no structure.
void AppendScriptSafe(std::string& out, const std::string& json) {
  for (const char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
}

std::string ReportPageHead(const std::string& title) {
  std::string head(kTemplate, DataAt());
  const std::size_t at = head.find(kTitle);
  head.replace(at, std::string(kTitle).size(), HtmlEscaped(title));
  return head;
}

std::string ReportPageTail() {
  return std::string(kTemplate + DataAt() + std::string(kData).size());
}

std::string ReportPage(const std::string& title, const TraceValue& data) {
  std::string page = ReportPageHead(title);
  AppendScriptSafe(page, data.ToJson());
  return page + ReportPageTail();
}

}  // namespace aihost
