// The entry gate: for each call of IPCProcessMsg, whether it has the plug-in to itself, is nested
// inside a running call of its own thread, or must do nothing because another thread is inside.
//
// The plug-in's state is plain data for one thread at a time. A host must call from one thread at
// a time and never from inside its callback, but one that breaks either rule gets a defined,
// harmless outcome (ai/ipc.h), and this is where the breach is seen:
// - Threads. The outermost call of a thread claims the plug-in with one atomic compare-exchange
//   and gives it back as it returns. A call from another thread meanwhile is refused: it does
//   nothing, so the two never share the plain data.
// - Nesting. A call from the thread that is inside came from its host callback, unless that
//   thread left its earlier calls by a jump out of the callback (longjmp), which no destructor of
//   the plug-in sees. The stack tells the two apart: a nested call lies deeper than the outermost
//   call recorded, while a call from at or above that frame cannot be inside it, so the earlier
//   calls were abandoned and this one starts afresh as the outermost.
//
// Every call passes here, so the common case, a thread entering a free plug-in, is inline: one
// compare-exchange and one store, and one store to leave. Only the outermost call gives the
// plug-in back; a nested one leaves nothing to undo.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

namespace ai {

enum class Entry {
  Outermost,  // no call of the plug-in is running: this one has it to itself
  Nested,     // sent from inside the host callback of a running call, on the same thread
  Refused,    // another thread is inside: this call must do nothing
};

// The gate's state, defined in EntryGate.cpp, declared here for the inline common case.
namespace entry_gate {

// The token of the thread inside the plug-in, or kNoThread. Constant-initialised: loading the
// library runs nothing (a std::atomic<std::thread::id> would need a constructor to run).
constexpr std::uintptr_t kNoThread = 0;
extern std::atomic<std::uintptr_t> owner;
// The stack frame of the outermost running call. Read and written only by the thread that holds
// `owner`, whose claim and release order them.
extern std::uintptr_t outermostFrame;

// The calling thread's token: the bytes of its std::thread::id. Two running threads have
// different ids, so different bytes, and the "no thread" id, whose bytes are all zero in the
// standard libraries the plug-in is built with, is no running thread's.
inline std::uintptr_t ThisThread() noexcept {
  static_assert(std::is_trivially_copyable<std::thread::id>::value, "an id is its bytes");
  static_assert(sizeof(std::thread::id) <= sizeof(std::uintptr_t), "an id fits a token");
  const std::thread::id self = std::this_thread::get_id();
  std::uintptr_t token = kNoThread;
  std::memcpy(&token, &self, sizeof self);
  return token;
}

// Whether a call of the thread that already holds `owner`, with the stack frame `frame`, is the
// first after that thread left its earlier calls by a jump (it then becomes the outermost), rather
// than a nested one.
bool FindsAbandonedCalls(std::uintptr_t frame) noexcept;

}  // namespace entry_gate

// Holds a call's place for as long as the call runs. A destructor, so that the place is given
// back however the call ends: normally, by a failure, or by a host thread ending in its callback.
class EntryGate {
 public:
  // `frame` is the stack frame of the entry point for this call (AI_ENTRY_FRAME).
  explicit EntryGate(const void* frame) noexcept {
    using namespace entry_gate;
    const std::uintptr_t self = ThisThread();
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(frame);
    std::uintptr_t inside = kNoThread;
    if (owner.compare_exchange_strong(inside, self, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
      outermostFrame = at;
      entry_ = Entry::Outermost;
    } else if (inside == self) {
      foundAbandonedCalls_ = FindsAbandonedCalls(at);
      entry_ = foundAbandonedCalls_ ? Entry::Outermost : Entry::Nested;
    }
  }
  EntryGate(const EntryGate&) = delete;
  EntryGate& operator=(const EntryGate&) = delete;
  ~EntryGate() {
    using namespace entry_gate;
    if (entry_ == Entry::Outermost) owner.store(kNoThread, std::memory_order_release);
  }

  Entry entry() const noexcept { return entry_; }
  // Whether this call found its thread's earlier calls abandoned by a jump: nothing will end them,
  // so what they left behind is for this call to clear before it goes on.
  bool FoundAbandonedCalls() const noexcept { return foundAbandonedCalls_; }

 private:
  Entry entry_ = Entry::Refused;
  bool foundAbandonedCalls_ = false;
};

}  // namespace ai

// Where the calling function's stack frame begins: its canonical frame address, the stack
// pointer of its caller at the call, which needs no frame pointer. Taken in the exported function
// itself, so that every call is measured at the same place. The stacks of every platform the
// plug-in is built for grow downwards: a deeper call has a lower address.
#if defined(__GNUC__) || defined(__clang__)
#define AI_ENTRY_FRAME() __builtin_dwarf_cfa()
#else
#error "AI_ENTRY_FRAME needs the address of the current stack frame on this compiler"
#endif
