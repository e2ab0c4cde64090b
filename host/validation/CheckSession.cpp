#include "host/validation/CheckSession.h"

#include <cstring>
#include <exception>

#include "ai/ipc.h"

namespace aihost {

CheckSession::CheckSession(const CheckContext& context)
    : session_(PluginLibrary::LoadFresh(context.pluginPath)) {}

CheckSession::~CheckSession() {
  try {
    session_.Destroy();
  } catch (...) {
    // The check has its result already; a plug-in that throws here fails other checks.
  }
}

void CheckSession::Send(int message, const void* inputs, const void* outputs) {
  try {
    session_.Send(message, inputs, outputs);
  } catch (const std::exception& error) {
    throw CheckFailure("an exception escaped IPCProcessMsg(" + MessageName(message) +
                       "): " + error.what());
  } catch (...) {
    throw CheckFailure("an exception escaped IPCProcessMsg(" + MessageName(message) + ")");
  }
}

std::int32_t CheckSession::Init() {
  std::int32_t reply = PluginSession::kNoReply;
  const void* outputs[1] = {&reply};
  Send(IPC_MSG_INIT, nullptr, outputs);
  return reply;
}

void CheckSession::SetCallback(IPCHostCallback callback) {
  const void* inputs[1] = {nullptr};
  static_assert(sizeof callback == sizeof inputs[0], "a callback fits a slot");
  std::memcpy(&inputs[AI_SET_CALLBACK_IN_CALLBACK], &callback, sizeof callback);
  Send(IPC_MSG_SET_CALLBACK, inputs, nullptr);
}

void CheckSession::Start() {
  Init();
  SetCallback();
}

void CheckSession::Plan() { Send(IPC_MSG_PLAN); }
void CheckSession::UpdateWorld() { Send(IPC_MSG_UPDATE_WORLD); }
void CheckSession::Destroy() { Send(IPC_MSG_DESTROY); }

std::vector<CallRecord> CheckSession::TakeCalls() {
  std::vector<CallRecord> calls = std::move(host.calls);
  host.calls.clear();
  return calls;
}

bool CheckSession::WorldRequestIsHandled() {
  TakeCalls();
  UpdateWorld();
  return !TakeCalls().empty();
}

std::string ListText(const std::vector<std::int32_t>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += (i > 0 ? ", " : "") + std::to_string(values[i]);
  }
  return text + "]";
}

}  // namespace aihost
