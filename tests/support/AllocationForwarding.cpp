// Compiled only into the test builds of the plug-in DLLs on Windows (AiPlugin.cmake): replaces
// the DLL's operator new and delete (every form), realloc and free with functions that forward
// to the test program's, so that allocation-failure injection and live-block tracking reach the
// plug-in there as interposition does on Linux (AllocationHooks.h).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "support/AllocationHooks.h"

namespace {

using faultinjection::AllocationHooks;

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  const FARPROC symbol = module != nullptr ? GetProcAddress(module, name) : nullptr;
  Function function = nullptr;
  static_assert(sizeof function == sizeof symbol, "function pointers have one size");
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

// The C library's own functions, which the definitions below hide from the rest of the DLL. Found
// on first use and kept in plain data: a guarded local static would take a lock inside free,
// which the runtime calls while it holds its own locks (a throw at load time hangs then).
using ResizeFunction = void* (*)(void*, std::size_t);
using ReleaseFunction = void (*)(void*);
ResizeFunction runtimeRealloc = nullptr;
ReleaseFunction runtimeFree = nullptr;

HMODULE Runtime() { return GetModuleHandleA("msvcrt.dll"); }
void* RuntimeRealloc(void* block, std::size_t bytes) {
  if (runtimeRealloc == nullptr) runtimeRealloc = Lookup<ResizeFunction>(Runtime(), "realloc");
  return runtimeRealloc(block, bytes);
}
void RuntimeFree(void* block) {
  if (runtimeFree == nullptr) runtimeFree = Lookup<ReleaseFunction>(Runtime(), "free");
  runtimeFree(block);
}

void* RuntimeAllocate(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void* RuntimeAllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  return _aligned_malloc(bytes == 0 ? align : bytes, align);
}

// What a DLL loaded by a program without the table allocates with: the C library, as shipped.
constexpr AllocationHooks kRuntimeHooks = {RuntimeAllocate, RuntimeAllocateAligned, RuntimeFree,
                                           _aligned_free, RuntimeRealloc};

// Looked up on the first allocation (plain data: it may come before any static constructor).
const AllocationHooks& Hooks() {
  static const AllocationHooks* hooks = nullptr;
  if (hooks == nullptr) {
    using faultinjection::AllocationHooksExport;
    const auto lend = Lookup<AllocationHooksExport>(GetModuleHandleA(nullptr),
                                                    faultinjection::kAllocationHooksExport);
    hooks = lend != nullptr ? lend() : &kRuntimeHooks;
  }
  return *hooks;
}

// The first exception a thread throws makes the DLL's runtime allocate its per-thread exception
// state, and it aborts when that fails; one throw at load time does it before a test arms a
// failure (the test program does the same for its own runtime).
struct FirstThrowAtLoad {
  FirstThrowAtLoad() {
    try {
      throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
  }
};
const FirstThrowAtLoad firstThrowAtLoad;

void* AllocateOrNull(std::size_t bytes) noexcept { return Hooks().allocate(bytes); }
void* Allocate(std::size_t bytes) {
  void* block = AllocateOrNull(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* AllocateAlignedOrNull(std::size_t bytes, std::align_val_t alignment) noexcept {
  return Hooks().allocateAligned(bytes, alignment);
}
void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  void* block = AllocateAlignedOrNull(bytes, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

extern "C" void* realloc(void* block, std::size_t bytes) { return Hooks().resize(block, bytes); }
extern "C" void free(void* block) { Hooks().release(block); }

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(bytes, alignment);
}

void operator delete(void* block) noexcept { Hooks().release(block); }
void operator delete[](void* block) noexcept { Hooks().release(block); }
void operator delete(void* block, std::size_t) noexcept { Hooks().release(block); }
void operator delete[](void* block, std::size_t) noexcept { Hooks().release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Hooks().release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Hooks().release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Hooks().releaseAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Hooks().releaseAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  Hooks().releaseAligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  Hooks().releaseAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Hooks().releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Hooks().releaseAligned(block);
}
