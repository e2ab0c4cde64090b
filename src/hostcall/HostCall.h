// The one way the plug-in calls its host. The plan exchange, the status query, the log line and
// the world refresh all go through here, so every host call has a single place to be seen. It
// lives in the lowest room of src/, below everything that calls the host, and knows nothing but
// the public header: the entry point above chooses the callback, the rooms between only call.
#pragma once

#include "ai/ipc.h"

namespace ai {

// Calls the callback of the running request with the two slot arrays, which stay owned by the
// caller. Does nothing outside a request, or when the request has no callback (requests are only
// dispatched when there is one). The callback's result is ignored.
void CallHost(int message, const void* inputs, const void* outputs);

// Chooses the callback that CallHost uses for as long as the scope lives, and restores the one
// before it at the end. The entry point opens one per request with the callback the request
// started with, so that every host call of the request goes to that callback, whatever the host
// sets with IPC_MSG_SET_CALLBACK meanwhile. Tests that run a part of a request directly open one
// of their own.
class HostCallScope {
 public:
  explicit HostCallScope(IPCHostCallback callback) noexcept;
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;
  ~HostCallScope();

 private:
  IPCHostCallback previous_;
};

}  // namespace ai
