// PluginSession: drives one loaded plug-in through the messages of its entry point.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "ai/ipc.h"
#include "host/loading/PluginLibrary.h"
#include "host/session/RecordingHost.h"

namespace aihost {

class PluginSession {
 public:
  explicit PluginSession(PluginLibrary library) : library_(std::move(library)) {}

  // Sends IPC_MSG_INIT with a reply slot and returns what the plug-in left in it; the slot starts
  // at kNoReply, so a plug-in that does not answer is told apart from any real reply.
  static constexpr std::int32_t kNoReply = INT32_MIN;
  std::int32_t Init() const {
    std::int32_t reply = kNoReply;
    const void* outputs[1] = {&reply};
    library_.Send(IPC_MSG_INIT, nullptr, outputs);
    return reply;
  }

  void SetCallback(IPCHostCallback callback = &RecordingHost::Callback) const {
    const void* inputs[1] = {nullptr};
    static_assert(sizeof callback == sizeof inputs[0], "a callback fits a slot");
    std::memcpy(&inputs[AI_SET_CALLBACK_IN_CALLBACK], &callback, sizeof callback);
    library_.Send(IPC_MSG_SET_CALLBACK, inputs, nullptr);
  }

  // IPC_MSG_INIT, then IPC_MSG_SET_CALLBACK with the recording host's callback.
  std::int32_t Start() const {
    const std::int32_t reply = Init();
    SetCallback();
    return reply;
  }

  void Plan() const { library_.Send(IPC_MSG_PLAN, nullptr, nullptr); }
  void UpdateWorld() const { library_.Send(IPC_MSG_UPDATE_WORLD, nullptr, nullptr); }
  void Destroy() const { library_.Send(IPC_MSG_DESTROY, nullptr, nullptr); }
  void Send(int message, const void* inputs = nullptr, const void* outputs = nullptr) const {
    library_.Send(message, inputs, outputs);
  }

  const PluginLibrary& library() const { return library_; }

 private:
  PluginLibrary library_;
};

}  // namespace aihost
