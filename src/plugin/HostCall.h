// The one way the plug-in calls its host. The plan exchange, the status query, the log line and
// the world refresh all go through here, so every host call has a single place to be seen. It is
// also the one header below the boundary that the rooms under src/plugin/ may include.
#pragma once

namespace ai {

// Calls the host callback of the current instance with the two slot arrays, which stay owned by
// the caller. Does nothing when there is no current instance or it has no callback (requests are
// only dispatched when both exist). The callback's result is ignored.
void CallHost(int message, const void* inputs, const void* outputs);

}  // namespace ai
