// RecordingHost: a host that answers the plug-in from a script and records every callback call.
//
// The host callback carries no user pointer, so the plug-in cannot say which host it is calling.
// This class owns the one place that maps the callback to a host: a process-wide pointer to the
// active RecordingHost, set by Activate() (the constructor activates the new host) and cleared
// when that host is destroyed. Callback() forwards to the active host, and ignores calls while
// none is active. One host is active at a time, on the thread that drives the plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "host/session/HostScript.h"

namespace aihost {

class RecordingHost {
 public:
  RecordingHost();
  explicit RecordingHost(HostScript script);
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;
  ~RecordingHost();

  // The function to hand to the plug-in with IPC_MSG_SET_CALLBACK.
  static void Callback(int message, const void* inputs, const void* outputs);
  static RecordingHost* Active();
  void Activate();

  HostScript script;
  std::vector<CallRecord> calls;
  // Called with each record right after the host answered, while the call is still running: a
  // trace sees every call even when the plug-in never returns from the message.
  std::function<void(const CallRecord&)> observer;

  // The messages of the recorded calls, in order.
  std::vector<int> Messages() const;
  // The recorded calls of one message, in order.
  std::vector<CallRecord> CallsOf(int message) const;
  void ClearCalls() { calls.clear(); }

 private:
  void Handle(int message, const void* inputs, const void* outputs);
  void AnswerPlanText(CallRecord& record);
  void AnswerStatus(CallRecord& record);
  void AnswerPlayerIds(CallRecord& record);
  void AnswerPlayer(CallRecord& record);
  void AnswerFlags(CallRecord& record);
  void RecordText(CallRecord& record, std::size_t slot);

  // Kept for the life of the host: the plug-in may read the plan text until the second call.
  std::string planTextStorage_;
};

}  // namespace aihost
