// The entry point: the one exported function, and the boundary that no failure crosses.
#include <cstdint>
#include <cstring>
#include <memory>

#include "ai/ipc.h"
#include "plugin/CPlugin.h"
#include "plugin/CurrentPlugin.h"
#include "strategy/PlanningRequest.h"
#include "world/WorldRefresh.h"

namespace ai {
namespace {

using Slots = const void* const*;

const void* Slot(const void* array, int index) noexcept {
  return array == nullptr ? nullptr : static_cast<Slots>(array)[index];
}

// Writes the reply before the instance is made, so that it is there even when creation fails.
// A repeated init replaces the current instance; the previous one is destroyed rather than
// leaked, and only once its successor exists, so a failed creation leaves it current.
void Init(const void* outputs) {
  if (void* reply = const_cast<void*>(Slot(outputs, 0))) {
    const std::int32_t value = AI_INIT_REPLY;
    std::memcpy(reply, &value, sizeof value);
  }
  std::unique_ptr<CPlugin> created(new CPlugin());
  delete CurrentPlugin();
  SetCurrentPlugin(created.release());
}

// The slot holds the callback itself. Its bytes are copied rather than cast, since a data pointer
// and a function pointer are only convertible by their representation.
void SetCallback(const void* inputs) noexcept {
  CPlugin* plugin = CurrentPlugin();
  if (plugin == nullptr || inputs == nullptr) return;
  static_assert(sizeof(IPCHostCallback) == sizeof(const void*), "callback fits a slot");
  IPCHostCallback callback = nullptr;
  std::memcpy(&callback, static_cast<Slots>(inputs), sizeof callback);
  plugin->callback = callback;
}

void Destroy() noexcept {
  delete CurrentPlugin();
  SetCurrentPlugin(nullptr);
}

CPlugin* ReadyPlugin() noexcept {
  CPlugin* plugin = CurrentPlugin();
  return plugin != nullptr && plugin->callback != nullptr ? plugin : nullptr;
}

void Dispatch(int message, const void* inputs, const void* outputs) {
  switch (message) {
    case IPC_MSG_INIT: Init(outputs); break;
    case IPC_MSG_SET_CALLBACK: SetCallback(inputs); break;
    case IPC_MSG_DESTROY: Destroy(); break;
    case IPC_MSG_PLAN:
      if (CPlugin* plugin = ReadyPlugin()) HandlePlanningRequest(*plugin);
      break;
    case IPC_MSG_UPDATE_WORLD:
      if (CPlugin* plugin = ReadyPlugin()) {
        RefreshWorld(plugin->teamPlayers, plugin->otherPlayers, plugin->flags);
      }
      break;
    default: break;
  }
}

}  // namespace
}  // namespace ai

extern "C" AI_PLUGIN_EXPORT void IPCProcessMsg(int message, const void* inputs,
                                               const void* outputs) {
  try {
    ai::Dispatch(message, inputs, outputs);
  } catch (...) {
    // Nothing passes into the host: a failed message is one whose answer never came.
  }
}
