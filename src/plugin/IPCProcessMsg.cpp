// The entry point: the one exported function, and the boundary that no failure crosses.
//
// Who gets in is the entry gate's to say (EntryGate.h): a call from a second thread while one is
// inside does nothing, and a call from inside the host callback is nested.
//
// Re-entry. A host must not call IPCProcessMsg from inside its callback, but one that does gets
// one defined, harmless outcome (ai/ipc.h says what the host sees). While a request runs, a
// nested request is ignored, and a nested lifecycle message is carried out at once for everything
// after it, while the running request finishes on the instance and with the callback it started
// with: that instance is deleted only when the outermost call returns. A request that its host
// left by a jump out of the callback never returns: the next outermost call of that thread clears
// what it left instead.
#include <cstdint>
#include <cstring>
#include <memory>

#include "ai/ipc.h"
#include "hostcall/HostCall.h"
#include "plugin/CPlugin.h"
#include "plugin/CurrentPlugin.h"
#include "plugin/EntryGate.h"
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

// The instance the running request works on, and whether a nested message has taken it out of
// service since; it is then deleted when the request ends, not under its feet.
CPlugin* requestPlugin = nullptr;
bool requestPluginRetired = false;

// An instance that is no longer current: deleted now, unless the running request still works on
// it, which then deletes it when it ends.
void Retire(CPlugin* plugin) noexcept {
  if (plugin != nullptr && plugin == requestPlugin) {
    requestPluginRetired = true;
    return;
  }
  delete plugin;
}

// Apart from EndRequest, so that the end of every request stays a test and a store.
void DeleteRetiredRequestPlugin() noexcept {
  delete requestPlugin;  // GCOVR_EXCL_BR_LINE: delete's null test; a retired one is never null
  requestPluginRetired = false;
}

// The end of the running request, however it ends: the instance it worked on is deleted if a
// nested message retired it meanwhile. Also run for a request abandoned by a jump out of the
// callback, whose own end never comes.
void EndRequest() noexcept {
  if (requestPluginRetired) DeleteRetiredRequestPlugin();
  requestPlugin = nullptr;
}

// One request: holds the instance and the callback it started with until it ends.
class RunningRequest {
 public:
  explicit RunningRequest(CPlugin& plugin) noexcept : host_(plugin.callback) {
    requestPlugin = &plugin;
  }
  RunningRequest(const RunningRequest&) = delete;
  RunningRequest& operator=(const RunningRequest&) = delete;
  ~RunningRequest() { EndRequest(); }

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

void ProcessMessage(int message, const void* inputs, const void* outputs, const void* frame) {
  const EntryGate gate(frame);
  if (gate.entry() == Entry::Refused) return;
  if (gate.FoundAbandonedCalls()) EndRequest();
  Dispatch(message, inputs, outputs, gate.entry() == Entry::Nested);
}

}  // namespace
}  // namespace ai

extern "C" AI_PLUGIN_EXPORT AI_FORCED_UNWIND_HANDLER void IPCProcessMsg(int message,
                                                                        const void* inputs,
                                                                        const void* outputs) {
  try {
    ai::ProcessMessage(message, inputs, outputs, AI_ENTRY_FRAME());
#if defined(AI_RETHROW_FORCED_UNWIND)
  } catch (abi::__forced_unwind&) {
    throw;  // a host thread ending inside its callback: let it end
#endif
  } catch (...) {
    // Nothing else passes into the host: a failed message is one whose answer never came.
  }
}
