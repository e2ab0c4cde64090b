// The one file host-check writes: the JSON report, where AI_HOST_CHECK_REPORT says. The path is
// written only when it names a regular file or nothing yet; anything else (a FIFO, a device, a
// folder) is refused at once, so that the report can never block the host or write into
// something that is not a file.
#pragma once

#include <string>

namespace hostcheck {

// Writes `content` to `path`; on failure returns why ("not a regular file", strerror's text),
// on success the empty text.
std::string WriteReportFile(const char* path, const std::string& content);

}  // namespace hostcheck
