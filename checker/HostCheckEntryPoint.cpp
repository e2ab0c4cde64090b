// host-check's entry point: the plug-in's lifecycle (init, callback, destroy) around a host-check
// instance instead of a plug-in, and the guard that keeps hostile hosts out: a call from inside
// a callback, or from a second thread while a call runs, is counted and ignored, and nothing the
// host does lets a failure out of IPCProcessMsg, except a host thread that ends inside a callback
// (pthread_exit, cancellation): its unwinding passes through, as through the plug-in, and the
// guards below put host-check's own state back on its way.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "FailureBoundary.h"
#include "HostCheckRun.h"
#include "HostLink.h"
#include "ai/ipc.h"

namespace hostcheck {
namespace {

using Slots = const void* const*;

// Plain data with constant initialisation: loading the library runs nothing.
HostCheckRun* g_run = nullptr;
std::atomic<bool> g_busy{false};
std::atomic<int> g_nestedCalls{0};
std::atomic<int> g_nestedMessage{0};
std::atomic<int> g_nestedInside{0};
std::atomic<int> g_concurrentCalls{0};

const void* Slot(const void* array, int index) {
  return array == nullptr ? nullptr : static_cast<Slots>(array)[index];
}

EntryEvents Events() {
  EntryEvents events;
  events.nestedCalls = g_nestedCalls.load();
  events.nestedMessage = g_nestedMessage.load();
  events.nestedInside = g_nestedInside.load();
  events.concurrentCalls = g_concurrentCalls.load();
  return events;
}

// A run that a new IPC_MSG_INIT replaces ends as at IPC_MSG_DESTROY, verdict and report
// included, as the plug-in destroys the instance a new one replaces.
void Init(const void* outputs) {
  if (void* reply = const_cast<void*>(Slot(outputs, 0))) {
    const std::int32_t value = AI_INIT_REPLY;
    std::memcpy(reply, &value, sizeof value);
  }
  std::unique_ptr<HostCheckRun> created(new HostCheckRun(std::this_thread::get_id()));
  const std::unique_ptr<HostCheckRun> replaced(g_run);
  g_run = created.release();
  if (replaced) replaced->Finish(Events());
}

void SetCallback(const void* inputs) {
  if (g_run == nullptr || inputs == nullptr) return;
  IPCHostCallback callback = nullptr;
  std::memcpy(&callback, static_cast<Slots>(inputs), sizeof callback);
  g_run->SetCallback(callback);
}

void Destroy() {
  if (g_run == nullptr) return;
  std::unique_ptr<HostCheckRun> run(g_run);
  g_run = nullptr;
  run->Finish(Events());
}

void Dispatch(int message, const void* inputs, const void* outputs) {
  const bool ready = g_run != nullptr && g_run->HasCallback();
  switch (message) {
    case IPC_MSG_INIT: Init(outputs); break;
    case IPC_MSG_SET_CALLBACK: SetCallback(inputs); break;
    case IPC_MSG_DESTROY: Destroy(); break;
    case IPC_MSG_PLAN:
      if (ready) g_run->Plan(Events());
      break;
    case IPC_MSG_UPDATE_WORLD:
      if (ready) g_run->RefreshWorld(Events());
      break;
    default: break;
  }
}

// Marks host-check busy for one call, however the call ends.
class BusyMark {
 public:
  BusyMark() = default;
  ~BusyMark() { g_busy.store(false); }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;
};

// Remembers a call made from inside a callback on this thread; the instance reports it.
void NoteNestedCall(int message) {
  if (g_nestedCalls.fetch_add(1) == 0) {
    g_nestedMessage.store(message);
    g_nestedInside.store(t_callbackRunning);
  }
}

}  // namespace
}  // namespace hostcheck

extern "C" AI_PLUGIN_EXPORT void IPCProcessMsg(int message, const void* inputs,
                                               const void* outputs) {
  using namespace hostcheck;
  if (t_callbackRunning != 0) {
    NoteNestedCall(message);
    return;
  }
  if (g_busy.exchange(true)) {
    g_concurrentCalls.fetch_add(1);
    return;
  }
  const BusyMark busy;
  // Nothing else passes into the host; the message's remaining checks simply did not run.
  StopFailures([&] { Dispatch(message, inputs, outputs); });
}
