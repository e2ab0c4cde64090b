// The entry point: the one exported function, and the boundary that no failure crosses.
//
// Re-entry. A host must not call IPCProcessMsg from inside its callback, but one that does gets
// one defined, harmless outcome (ai/ipc.h says what the host sees). A plain depth counter tells a
// nested call from an outer one; no lock, since everything runs on the host's one thread. While a
// request runs, a nested request is ignored, and a nested lifecycle message is carried out at
// once for everything after it, while the running request finishes on the instance and with the
// callback it started with: that instance is deleted only when the outermost call returns.
#include <cstdint>
#include <cstring>
#include <memory>

#include "ai/ipc.h"
#include "hostcall/HostCall.h"
#include "plugin/CPlugin.h"
#include "plugin/CurrentPlugin.h"
#include "strategy/PlanningRequest.h"
#include "world/WorldRefresh.h"

// glibc ends a thread (pthread_exit, cancellation) by unwinding its stack with an exception of
// this type, and aborts the process when a catch-all drops it. Windows ends threads without one.
// The forced unwind carries no C++ object, so the handler's reference is bound to none: that is
// how the runtime hands it over, not a fault of ours, and the null-reference check is off for
// the entry point alone.
#if defined(__GLIBC__) && defined(__GLIBCXX__) && !defined(_WIN32)
#include <cxxabi.h>
#define AI_RETHROW_FORCED_UNWIND 1
#define AI_FORCED_UNWIND_HANDLER __attribute__((no_sanitize("null")))
#else
#define AI_FORCED_UNWIND_HANDLER
#endif

namespace ai {
namespace {

using Slots = const void* const*;

// The calls of IPCProcessMsg now running on the host's thread: 1 while a message is handled, more
// while the host has called back in from its callback.
int entryDepth = 0;
// The instance the running request works on, and whether a nested message has taken it out of
// service since; it is then deleted when the request ends, not under its feet.
CPlugin* requestPlugin = nullptr;
bool requestPluginRetired = false;

// Counts one call for as long as it runs. A destructor, so that the count stays right when the
// call ends by unwinding: a failure, or a host thread that ends inside its callback.
class EntryDepth {
 public:
  EntryDepth() noexcept { ++entryDepth; }
  EntryDepth(const EntryDepth&) = delete;
  EntryDepth& operator=(const EntryDepth&) = delete;
  ~EntryDepth() { --entryDepth; }
  bool Nested() const noexcept { return entryDepth > 1; }
};

// An instance that is no longer current: deleted now, unless the running request still works on
// it, which then deletes it when it ends.
void Retire(CPlugin* plugin) noexcept {
  if (plugin != nullptr && plugin == requestPlugin) {
    requestPluginRetired = true;
    return;
  }
  delete plugin;
}

// One request: holds the instance and the callback it started with until it ends, however it
// ends, and then deletes the instance if a nested message retired it meanwhile.
class RunningRequest {
 public:
  explicit RunningRequest(CPlugin& plugin) noexcept : host_(plugin.callback) {
    requestPlugin = &plugin;
  }
  RunningRequest(const RunningRequest&) = delete;
  RunningRequest& operator=(const RunningRequest&) = delete;
  ~RunningRequest() {
    CPlugin* plugin = requestPlugin;
    const bool retired = requestPluginRetired;
    requestPlugin = nullptr;
    requestPluginRetired = false;
    if (retired) delete plugin;
  }

 private:
  HostCallScope host_;
};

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
  Retire(CurrentPlugin());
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
  Retire(CurrentPlugin());
  SetCurrentPlugin(nullptr);
}

CPlugin* ReadyPlugin() noexcept {
  CPlugin* plugin = CurrentPlugin();
  return plugin != nullptr && plugin->callback != nullptr ? plugin : nullptr;
}

void Plan(CPlugin& plugin) {
  RunningRequest request(plugin);
  HandlePlanningRequest(plugin.World());
}

void UpdateWorld(CPlugin& plugin) {
  RunningRequest request(plugin);
  RefreshWorld(plugin.teamPlayers, plugin.otherPlayers, plugin.flags);
}

// A request that arrives while another runs is ignored: it would run on the state the outer one
// is in the middle of changing.
void Dispatch(int message, const void* inputs, const void* outputs, bool nested) {
  switch (message) {
    case IPC_MSG_INIT: Init(outputs); break;
    case IPC_MSG_SET_CALLBACK: SetCallback(inputs); break;
    case IPC_MSG_DESTROY: Destroy(); break;
    case IPC_MSG_PLAN:
      if (CPlugin* plugin = ReadyPlugin(); plugin != nullptr && !nested) Plan(*plugin);
      break;
    case IPC_MSG_UPDATE_WORLD:
      if (CPlugin* plugin = ReadyPlugin(); plugin != nullptr && !nested) UpdateWorld(*plugin);
      break;
    default: break;
  }
}

void ProcessMessage(int message, const void* inputs, const void* outputs) {
  const EntryDepth depth;
  Dispatch(message, inputs, outputs, depth.Nested());
}

}  // namespace
}  // namespace ai

extern "C" AI_PLUGIN_EXPORT AI_FORCED_UNWIND_HANDLER void IPCProcessMsg(int message,
                                                                        const void* inputs,
                                                                        const void* outputs) {
  try {
    ai::ProcessMessage(message, inputs, outputs);
#if defined(AI_RETHROW_FORCED_UNWIND)
  } catch (abi::__forced_unwind&) {
    throw;  // a host thread ending inside its callback: let it end
#endif
  } catch (...) {
    // Nothing else passes into the host: a failed message is one whose answer never came.
  }
}
