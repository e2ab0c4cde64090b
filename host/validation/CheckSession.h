// A fresh load of the plug-in under test with a recording host, for one protocol check.
//
// Every message goes through Send, which notes it with its input as in flight (InFlight.h) while
// the plug-in handles it, and turns an exception that escapes IPCProcessMsg into a
// check failure naming the message: a plug-in must stop every failure at its entry point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/session/CallRecord.h"
#include "host/session/PluginSession.h"
#include "host/session/RecordingHost.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {

// How every check session gets its plug-in: by default a fresh load of the file
// (PluginLibrary::LoadFresh). A fuzzer that links the plug-in it drives into its own process sets
// one that hands out that plug-in with its state reset, as a fresh load has it: copying and loading
// a file for every session would take most of its time. nullptr restores the default.
using SessionPluginLoader = PluginLibrary (*)(const std::string& path);
void SetSessionPluginLoader(SessionPluginLoader loader);

class CheckSession {
 public:
  explicit CheckSession(const CheckContext& context);
  CheckSession(const CheckSession&) = delete;
  CheckSession& operator=(const CheckSession&) = delete;
  // Sends IPC_MSG_DESTROY, so that an in-process run leaves nothing behind.
  ~CheckSession();

  std::int32_t Init();
  void SetCallback(IPCHostCallback callback = &RecordingHost::Callback);
  void Start();
  void Plan();
  void UpdateWorld();
  void Destroy();
  void Send(int message, const void* inputs = nullptr, const void* outputs = nullptr);

  // The calls recorded since the last take.
  std::vector<CallRecord> TakeCalls();
  // Whether a world request is handled now: every plug-in of this protocol answers one with host
  // calls, so that is how a host sees that an instance with a callback is current.
  bool WorldRequestIsHandled();

  RecordingHost host;
  // Added to every in-flight note: what the check is doing around the message.
  std::string noteContext;

 private:
  // The message with the input the host's script gives it ("IPC_MSG_PLAN (plan text ...)").
  std::string Describe(int message) const;

  PluginSession session_;
  // The messages under way, outermost first (more than one when the host calls back in).
  std::vector<std::string> inFlight_;
  // The note of the innermost message under way, and how many host calls it has made.
  std::string handling_;
  std::size_t hostCalls_ = 0;
};

// A text quoted for a report, cut to about 80 characters.
std::string Shortened(const std::string& text);
// "[7, 9]"
std::string ListText(const std::vector<std::int32_t>& values);

}  // namespace aihost
