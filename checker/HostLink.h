// The one way host-check calls the host: every callback timed, and marked on the calling
// thread as "inside a callback", so that a call back into IPCProcessMsg from there is seen.
#pragma once

#include <string>

#include "CallbackTimes.h"
#include "ai/ipc.h"

namespace hostcheck {

// The callback message running on this thread, 0 outside any callback. Thread-local, so that
// a call from inside a callback and a call from another thread are told apart.
extern thread_local int t_callbackRunning;

class HostLink {
 public:
  HostLink(IPCHostCallback callback, CallbackTimes& times) : callback_(callback), times_(times) {}

  void Call(int message, const void* inputs, const void* outputs) const;
  // One IPC_MSG_LOG line, cut to the longest line the protocol allows.
  void Log(const std::string& line) const;

 private:
  IPCHostCallback callback_;
  CallbackTimes& times_;
};

}  // namespace hostcheck
