// The one way host-check calls the host: every callback timed, marked on the calling thread as
// "inside a callback" (so that a call back into IPCProcessMsg from there is seen), and every
// exception the host's callback throws noted by message before it goes on.
#pragma once

#include <map>
#include <string>

#include "CallbackTimes.h"
#include "ai/ipc.h"

namespace hostcheck {

// The callback message running on this thread, 0 outside any callback. Thread-local, so that
// a call from inside a callback and a call from another thread are told apart.
extern thread_local int t_callbackRunning;

// The exceptions the host's callback threw: how many, by message, and what the first said.
struct CallbackThrows {
  int total = 0;
  std::map<int, int> byMessage;
  int firstMessage = 0;
  std::string firstWhat;

  void Note(int message, const std::string& what);
  // "IPC_MSG_GET_STATUS 2, IPC_MSG_LOG 1"
  std::string Counts() const;
};

// Raised by HostLink::Call in place of what the host's callback threw (which is noted first):
// the work that called the host ends there, as a plug-in's request would.
struct CallbackThrew {};

class HostLink {
 public:
  HostLink(IPCHostCallback callback, CallbackTimes& times, CallbackThrows& throws)
      : callback_(callback), times_(times), throws_(throws) {}

  // Calls the host; an exception from the callback is noted and raised as CallbackThrew.
  void Call(int message, const void* inputs, const void* outputs) const;
  // One IPC_MSG_LOG line, cut to the longest line the protocol allows.
  void Log(const std::string& line) const;

 private:
  IPCHostCallback callback_;
  CallbackTimes& times_;
  CallbackThrows& throws_;
};

}  // namespace hostcheck
