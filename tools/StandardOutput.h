// Standard output as ai-host writes it: std::cout through a buffer of its own on file descriptor
// 1 that keeps the cause of the first failed write, so that a trace or a report lost to a full
// disk or a closed pipe ends ai-host with exit 1 and that cause, instead of exit 0.
//
// A reader that goes away on purpose (`ai-host run ... | head`) ends ai-host by SIGPIPE, left
// at its default, quietly, as it ends every filter of the system; only where whoever started
// ai-host ignores SIGPIPE does the write fail with EPIPE, and that is then a failure like any
// other (docs/decisions.md).
#pragma once

#include <string>

namespace aihost {

// Puts the buffer under std::cout; once, before anything is written.
void WatchStandardOutput();

// Flushes std::cout; empty when everything written to it reached the file, else the cause
// ("No space left on device").
std::string StandardOutputFailure();

}  // namespace aihost
