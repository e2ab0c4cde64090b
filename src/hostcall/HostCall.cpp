#include "hostcall/HostCall.h"

namespace ai {
namespace {

// Plain data with constant initialisation: loading the library runs nothing.
IPCHostCallback requestCallback = nullptr;

}  // namespace

void CallHost(int message, const void* inputs, const void* outputs) {
  if (requestCallback == nullptr) return;
  requestCallback(message, inputs, outputs);
}

HostCallScope::HostCallScope(IPCHostCallback callback) noexcept : previous_(requestCallback) {
  requestCallback = callback;
}

HostCallScope::~HostCallScope() { requestCallback = previous_; }

}  // namespace ai
