// The recording host as the plug-in under injection sees it.
//
// A real host is another program: its allocations are not the plug-in's to survive. This
// callback takes the host's answer out of injection and tracking (the recording host stores
// every call), and notes for each call how many allocations the plug-in had made since the
// failure was armed. From those counts a clean run predicts exactly which calls a run that fails
// at allocation n still makes: those made before the n-th allocation.
#pragma once

#include <vector>

namespace reliability {

// Hand this to the plug-in with IPC_MSG_SET_CALLBACK; it forwards to the active RecordingHost.
void PausedHostCallback(int message, const void* inputs, const void* outputs);

// One count per call since the last Forget, in the order of the host's records.
const std::vector<long>& AllocationsBeforeCalls();
void ForgetAllocationsBeforeCalls();

}  // namespace reliability
