// The one page template of the HTML reports: a self-contained page (inline style and script,
// nothing fetched) that draws itself from the report's data, embedded as JSON.
#pragma once

#include <string>

#include "host/trace/TraceValue.h"

namespace aihost {

// The page with `title` and `data`; the data's "kind" ("run" or "validation") says which page
// the script draws.
std::string ReportPage(const std::string& title, const TraceValue& data);

// The same page in three parts, for data too large to build as one value: the part before the
// data, the data (JSON, each piece passed through AppendScriptSafe), and the part after it.
std::string ReportPageHead(const std::string& title);
std::string ReportPageTail();
// Appends JSON so that it cannot end the script element that holds it.
void AppendScriptSafe(std::string& out, const std::string& json);

// The text as HTML text: &, <, >, " escaped.
std::string HtmlEscaped(const std::string& text);

}  // namespace aihost
