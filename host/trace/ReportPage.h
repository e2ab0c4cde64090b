// The one page template of the HTML reports: a self-contained page (inline style and script,
// nothing fetched) that draws itself from the report's data, embedded as JSON.
#pragma once

#include <string>

#include "host/TraceValue.h"

namespace aihost {

// The page with `title` and `data`; the data's "kind" ("run" or "validation") says which page
// the script draws.
std::string ReportPage(const std::string& title, const TraceValue& data);

// The text as HTML text: &, <, >, " escaped.
std::string HtmlEscaped(const std::string& text);

}  // namespace aihost
