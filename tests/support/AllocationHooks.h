// The allocation functions a test program lends to the test builds of the plug-in on Windows.
//
// A plug-in DLL is linked -static: it carries its own C++ runtime, so the test program's
// replacement of operator new never reaches it, and it calls the C library through its own
// import table, so the program's realloc and free do not either. The test builds of each
// configuration (never the shipped ones) add AllocationForwarding.cpp, which replaces the DLL's
// allocation functions with ones that forward to this table. The test program exports it
// under kAllocationHooksExport (FaultInjection.cpp); a DLL loaded by a program that exports none
// allocates from the C library as the shipped one does.
#pragma once

#include <cstddef>
#include <new>

namespace faultinjection {

// None of them throws: an exception of the program's runtime cannot pass through the frames of
// the DLL's (on 32-bit Windows it ends the process), so the DLL throws std::bad_alloc itself
// when a block does not come.
struct AllocationHooks {
  void* (*allocate)(std::size_t bytes);  // null when the allocation fails
  void* (*allocateAligned)(std::size_t bytes, std::align_val_t alignment);
  void (*release)(void* block);
  void (*releaseAligned)(void* block);
  void* (*resize)(void* block, std::size_t bytes);  // realloc
};

// The name of the exported function that returns the program's table.
constexpr const char* kAllocationHooksExport = "ai_test_allocation_hooks";
using AllocationHooksExport = const AllocationHooks* (*)();

}  // namespace faultinjection
