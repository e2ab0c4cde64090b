#include "support/FaultInjection.h"

#include "support/AllocationHooks.h"

#if defined(_WIN32)
#include <malloc.h>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <cstring>
#include <new>

// Live blocks are tracked where free can be replaced: with the GNU C library, which exports its
// own free as __libc_free to forward to, and on Windows, where the program is linked -static and
// the C runtime DLL's free is found by name; not under AddressSanitizer, which replaces malloc
// and free itself (replacing free there would hand its blocks to the C library); its builds find
// leaks with LeakSanitizer instead.
#if !(defined(__GLIBC__) || defined(_WIN32)) || defined(__SANITIZE_ADDRESS__)
#define FAULT_INJECTION_TRACKS_LIVE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAULT_INJECTION_TRACKS_LIVE_BLOCKS 0
#endif
#endif
#ifndef FAULT_INJECTION_TRACKS_LIVE_BLOCKS
#define FAULT_INJECTION_TRACKS_LIVE_BLOCKS 1
#endif

namespace faultinjection {
namespace {

// The blocks of one request number in the hundreds; a table scanned from its end (blocks are
// mostly freed soon after they are made) is simpler than a hash and fast enough.
constexpr std::size_t kTrackedCapacity = 16384;

// Plain data only: operator new runs before and after every static constructor and destructor.
struct State {
  bool armed = false;
  Mode mode = Mode::Transient;
  long failAt = 0;
  long counted = 0;
  bool injected = false;
  bool recordingResizes = false;
  std::size_t resizeCount = 0;
  std::size_t resizeBytes[4096] = {};
  int pauses = 0;
  bool tracking = false;
  bool trackingOverflowed = false;
  std::size_t trackedCount = 0;
  void* tracked[kTrackedCapacity] = {};
};

State state;

bool UnderTest() { return state.pauses == 0; }

void Track(void* block) {
  if (!FAULT_INJECTION_TRACKS_LIVE_BLOCKS || block == nullptr) return;
  if (!state.tracking || !UnderTest()) return;
  if (state.trackedCount == kTrackedCapacity) {
    state.trackingOverflowed = true;
    return;
  }
  state.tracked[state.trackedCount++] = block;
}

// Removes a freed block from the table; returns whether it was there.
bool Untrack(void* block) {
  if (block == nullptr) return false;
  for (std::size_t i = state.trackedCount; i-- > 0;) {
    if (state.tracked[i] == block) {
      state.tracked[i] = state.tracked[--state.trackedCount];
      return true;
    }
  }
  return false;
}

// After a realloc: a tracked block keeps its entry under its new address, a failed resize leaves
// it as it was, realloc(block, 0) that freed it removes it, and a new block is tracked as any
// other.
void TrackResize(void* block, void* resized, std::size_t bytes) {
  if (resized == nullptr) {
    if (bytes == 0) Untrack(block);
    return;
  }
  if (Untrack(block)) {
    state.tracked[state.trackedCount++] = resized;  // the entry just removed made room
  } else if (block == nullptr) {
    Track(resized);
  }
}

bool ShouldFail() {
  if (!state.armed || !UnderTest()) return false;
  const long current = ++state.counted;
  const bool fail =
      state.mode == Mode::Persistent ? current >= state.failAt : current == state.failAt;
  if (fail) state.injected = true;
  return fail;
}

void* AllocateOrNull(std::size_t bytes) {
  if (ShouldFail()) return nullptr;
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  Track(block);
  return block;
}

void* AllocateOrThrow(std::size_t bytes) {
  void* block = AllocateOrNull(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The Windows C library has no aligned_alloc; its aligned blocks come from _aligned_malloc and
// must go back through _aligned_free.
void* AllocateAlignedOrNull(std::size_t bytes, std::align_val_t alignment) {
  if (ShouldFail()) return nullptr;
  const std::size_t align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (bytes + align - 1) / align * align;
#if defined(_WIN32)
  void* block = _aligned_malloc(rounded == 0 ? align : rounded, align);
#else
  void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded);
#endif
  Track(block);
  return block;
}

void ReleaseAligned(void* block) noexcept {
#if defined(_WIN32)
  if (state.trackedCount != 0) Untrack(block);
  _aligned_free(block);
#else
  std::free(block);
#endif
}

void* AllocateAlignedOrThrow(std::size_t bytes, std::align_val_t alignment) {
  void* block = AllocateAlignedOrNull(bytes, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

using ReallocFunction = void* (*)(void*, std::size_t);

#if defined(_WIN32)
// A function of the C runtime DLL that the executable imports, by name.
template <typename Function>
Function RuntimeFunction(const char* name) {
#if defined(_UCRT)
  const char* runtime = "ucrtbase.dll";
#else
  const char* runtime = "msvcrt.dll";
#endif
  const FARPROC symbol = GetProcAddress(GetModuleHandleA(runtime), name);
  Function function = nullptr;
  static_assert(sizeof function == sizeof symbol, "function pointers have one size");
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}
#endif

// The C library's realloc, which the definition below hides from the code linked into the
// executable: found after ours in the symbol search order on POSIX systems, and in the C runtime
// DLL that the executable imports on Windows.
ReallocFunction RealRealloc() {
  static ReallocFunction real = nullptr;
  if (real == nullptr) {
#if defined(_WIN32)
    real = RuntimeFunction<ReallocFunction>("realloc");
#else
    void* symbol = dlsym(RTLD_NEXT, "realloc");
    real = reinterpret_cast<ReallocFunction>(symbol);
#endif
  }
  return real;
}

#if !defined(_WIN32)
// Looked up once at start-up rather than on the first realloc: that first call may come from
// inside dlerror (which formats its message with asprintf), and looking up a symbol there resets
// the very error state dlerror is reading, which it then reads after it was freed.
struct RealReallocAtStartUp {
  RealReallocAtStartUp() { RealRealloc(); }
};
const RealReallocAtStartUp realReallocAtStartUp;
#endif

#if defined(_WIN32)
// The first exception a thread throws makes the MinGW runtime allocate its per-thread exception
// state, and it aborts when that fails. One exception thrown before any test arms a failure
// makes that happen at start-up, so the main thread's later throws allocate nothing.
struct FirstThrowAtStartUp {
  FirstThrowAtStartUp() {
    try {
      throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
  }
};
const FirstThrowAtStartUp firstThrowAtStartUp;
#endif

}  // namespace

void Arm(long failAt, Mode mode) {
  state.armed = true;
  state.mode = mode;
  state.failAt = failAt;
  state.counted = 0;
  state.injected = false;
}

void Disarm() { state.armed = false; }

long AllocationsSinceArm() { return state.counted; }
bool Injected() { return state.injected; }

void StartRecordingResizes() {
  state.resizeCount = 0;
  state.recordingResizes = true;
}
void StopRecordingResizes() { state.recordingResizes = false; }
std::size_t RecordedResizeCount() { return state.resizeCount; }
std::size_t RecordedResizeBytes(std::size_t index) { return state.resizeBytes[index]; }

void Pause() { ++state.pauses; }
void Resume() { --state.pauses; }

bool LiveTrackingAvailable() { return FAULT_INJECTION_TRACKS_LIVE_BLOCKS != 0; }

void StartTracking() {
  state.trackedCount = 0;
  state.trackingOverflowed = false;
  state.tracking = true;
}

void StopTracking() { state.tracking = false; }
long LiveTrackedBlocks() { return static_cast<long>(state.trackedCount); }
bool IsLiveTrackedBlock(const void* block) {
  for (std::size_t i = state.trackedCount; i-- > 0;) {
    if (state.tracked[i] == block) return true;
  }
  return false;
}
bool TrackingOverflowed() { return state.trackingOverflowed; }

}  // namespace faultinjection

using faultinjection::AllocateAlignedOrNull;
using faultinjection::AllocateAlignedOrThrow;
using faultinjection::AllocateOrNull;
using faultinjection::AllocateOrThrow;
using faultinjection::ReleaseAligned;

extern "C" void* realloc(void* block, std::size_t bytes) {
  auto& state = faultinjection::state;
  if (state.recordingResizes &&
      state.resizeCount < sizeof state.resizeBytes / sizeof(std::size_t)) {
    state.resizeBytes[state.resizeCount++] = bytes;
  }
  if (faultinjection::ShouldFail()) return nullptr;
  void* resized = faultinjection::RealRealloc()(block, bytes);
  faultinjection::TrackResize(block, resized, bytes);
  return resized;
}

#if FAULT_INJECTION_TRACKS_LIVE_BLOCKS && defined(_WIN32)
extern "C" void free(void* block) {
  using FreeFunction = void (*)(void*);
  static FreeFunction real = nullptr;
  if (real == nullptr) real = faultinjection::RuntimeFunction<FreeFunction>("free");
  if (faultinjection::state.trackedCount != 0) faultinjection::Untrack(block);
  real(block);
}
#elif FAULT_INJECTION_TRACKS_LIVE_BLOCKS
// The C library exports its own free under this name; the replacement below forwards to it.
extern "C" void __libc_free(void* block);

extern "C" void free(void* block) noexcept {
  if (faultinjection::state.trackedCount != 0) faultinjection::Untrack(block);
  __libc_free(block);
}
#endif

#if defined(_WIN32)
namespace {
void ReleaseBlock(void* block) { std::free(block); }
void* ResizeBlock(void* block, std::size_t bytes) { return realloc(block, bytes); }
void ReleaseAlignedBlock(void* block) { ReleaseAligned(block); }

const faultinjection::AllocationHooks kLentHooks = {AllocateOrNull, AllocateAlignedOrNull,
                                                    ReleaseBlock, ReleaseAlignedBlock, ResizeBlock};
}  // namespace

// What the test builds of the plug-in DLLs look up in this program (AllocationHooks.h).
extern "C" __declspec(dllexport) const faultinjection::AllocationHooks* ai_test_allocation_hooks() {
  return &kLentHooks;
}
#endif

void* operator new(std::size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(bytes, alignment);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(bytes, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  ReleaseAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  ReleaseAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  ReleaseAligned(block);
}
