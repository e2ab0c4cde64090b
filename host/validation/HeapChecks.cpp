// What the plug-in allocates it frees again: many cycles of a whole instance life (init,
// callback, plan and world requests, destroy) leave the heap of the process where it was, and
// many world refreshes of one instance do not pile up memory before its destroy.
//
// The measure is the allocator's count of bytes in use (glibc's mallinfo2, the sanitizer's
// allocator under AddressSanitizer, or on Windows the sum of the C runtime heap's entries in
// use, which the plug-in DLL allocates from too). The checking host keeps its own allocations
// steady, so a cycle that leaks shows as growth in every block of cycles; allocator noise (caches
// that fill once) shows in one block at most.
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/validation/CheckSession.h"
#include "host/validation/ValidationCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define AI_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AI_HEAP_FROM_SANITIZER 1
#endif
#endif

#if defined(AI_HEAP_FROM_SANITIZER)
// The sanitizer runtime's count of the bytes its allocator has handed out and not got back
// (declared here: GCC ships the runtime but not the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#define AI_HEAP_FROM_MALLINFO2 1
#elif defined(_WIN32)
#include <malloc.h>
#define AI_HEAP_FROM_HEAPWALK 1
#endif

namespace aihost {
namespace {

#if defined(AI_HEAP_FROM_HEAPWALK)
// The C runtime keeps no count, so its heap is walked entry by entry: slow, but the check
// measures a few times only.
std::optional<std::size_t> HeapWalkBytesInUse() {
  _HEAPINFO entry{};
  std::size_t used = 0;
  int status = _HEAPOK;
  while ((status = _heapwalk(&entry)) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  if (status != _HEAPEND) return std::nullopt;
  return used;
}
#endif

std::optional<std::size_t> HeapInUse() {
#if defined(AI_HEAP_FROM_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(AI_HEAP_FROM_MALLINFO2)
  return mallinfo2().uordblks;
#elif defined(AI_HEAP_FROM_HEAPWALK)
  return HeapWalkBytesInUse();
#else
  return std::nullopt;
#endif
}

// Whether the count sees an allocation of this program: under valgrind, for one, the allocator
// that counts is not the one that allocates.
bool CountSeesAllocations() {
  constexpr std::size_t kProbeBytes = 32 * 1024;  // below glibc's threshold for mapped blocks
  const std::size_t before = *HeapInUse();
  // Held in a volatile pointer: an optimiser may otherwise drop a block that nothing reads.
  void* volatile probe = std::malloc(kProbeBytes);
  const std::size_t during = *HeapInUse();
  std::free(probe);
  return probe != nullptr && during >= before + kProbeBytes;
}

HeapCheckCycles g_cycles;

// Growth of a block that still counts as noise: less than 8 bytes a cycle, far below the
// smallest block an allocator hands out for a leaked object.
std::size_t NoiseBytes() { return 8 * static_cast<std::size_t>(g_cycles.perBlock); }

struct CycleScripts {
  std::vector<HostScript> plans;
  HostScript world;
};

CycleScripts MakeScripts() {
  CycleScripts scripts;
  for (const auto& [text, status] : std::vector<std::pair<const char*, std::int32_t>>{
           {R"~(GoToPoint("1.5", "-2"), Kick("10"))~", 3},
           {"", 2},
           {R"~(StandUp(), Turn("75.0"), LSTest("start", "1000"))~", 3},
           {R"~(Kick("1"), Dribble("2"))~", 3}}) {
    HostScript plan;
    plan.planText = text;
    plan.status = status;
    scripts.plans.push_back(plan);
  }
  HostScript& world = scripts.world;
  world.teamIds = {1, 2, 3, 4, 5};
  world.otherIds = {6, 7, 8};
  for (std::int32_t id = 1; id <= 8; ++id) {
    PlayerAnswer answer{0.5 * id, VectorValue{1.0, 2.0, 3.0, id}, VectorValue{}};
    (id <= 5 ? world.teamPlayers : world.otherPlayers)[id] = answer;
  }
  world.flags = std::vector<FlagAnswer>{{1, VectorValue{1.0, 0.0, 0.0, 1}, std::nullopt},
                                        {2, std::nullopt, VectorValue{0.0, 1.0, 0.0, 2}},
                                        {3, std::nullopt, std::nullopt}};
  return scripts;
}

void Cycle(CheckSession& session, const CycleScripts& scripts) {
  session.Start();
  for (const HostScript& plan : scripts.plans) {
    session.host.script = plan;
    session.Plan();
  }
  session.host.script = scripts.world;
  session.UpdateWorld();
  session.UpdateWorld();
  session.Destroy();
  session.host.calls.clear();
}

void RequireHeapCounted() {
  // Every system built here has a count (see HeapInUse).
  if (!HeapInUse()) {  // GCOVR_EXCL_START
    throw CheckSkipped("this system's allocator gives no count of the bytes in use");
  }  // GCOVR_EXCL_STOP
  if (!CountSeesAllocations()) {
    throw CheckSkipped(
        "the allocator's count of the bytes in use does not see this program's allocations "
        "(as under valgrind, whose own leak report then covers this)");
  }
}

// Runs `step` for the warm-up, then in blocks, and fails with `what` when the heap grew in every
// block: a leak shows in each, allocator noise in one at most.
void RequireHeapSteady(const std::function<void()>& step, const std::string& what) {
  for (int i = 0; i < g_cycles.warmUp; ++i) step();
  std::size_t before = *HeapInUse();
  std::vector<long long> growth;
  bool everyBlockGrew = true;
  for (int block = 0; block < g_cycles.blocks; ++block) {
    for (int i = 0; i < g_cycles.perBlock; ++i) step();
    const std::size_t after = *HeapInUse();
    growth.push_back(static_cast<long long>(after) - static_cast<long long>(before));
    everyBlockGrew = everyBlockGrew && after > before + NoiseBytes();
    before = after;
  }
  if (!everyBlockGrew) return;
  long long total = 0;
  std::string shown;
  for (const long long bytes : growth) {
    total += bytes;
    shown += (shown.empty() ? "" : ", ") + std::to_string(bytes);
  }
  throw CheckFailure("the heap grew in each of " + std::to_string(g_cycles.blocks) + " blocks of " +
                     std::to_string(g_cycles.perBlock) + " " + what + " (by " + shown +
                     " bytes, about " +
                     std::to_string(total / (g_cycles.blocks * g_cycles.perBlock)) + " each)");
}

void HeapReturnsToBaseline(const CheckContext& context) {
  RequireHeapCounted();
  const CycleScripts scripts = MakeScripts();
  CheckSession session(context);
  session.host.calls.reserve(256);
  RequireHeapSteady([&] { Cycle(session, scripts); },
                    "cycles; a cycle of IPC_MSG_INIT, IPC_MSG_SET_CALLBACK, four plan requests, "
                    "two world refreshes and IPC_MSG_DESTROY must free what it allocates");
}

// A host refreshes the world many times a second for a whole match without ever destroying the
// instance: what a refresh keeps must be replaced by the next one, not piled up until
// IPC_MSG_DESTROY, which the cycles above would not see.
void WorldRefreshMemoryBounded(const CheckContext& context) {
  RequireHeapCounted();
  const CycleScripts scripts = MakeScripts();
  CheckSession session(context);
  session.host.calls.reserve(256);
  session.Start();
  session.host.script = scripts.world;
  RequireHeapSteady(
      [&] {
        for (int i = 0; i < 4; ++i) session.UpdateWorld();
        session.host.calls.clear();
      },
      "rounds of four world refreshes without IPC_MSG_DESTROY; the memory a refresh takes must "
      "stay bounded, whatever the number of refreshes before it");
}

}  // namespace

void SetHeapCheckCycles(const HeapCheckCycles& cycles) { g_cycles = cycles; }

std::vector<ValidationCheck> HeapChecks() {
  return {{"heap-returns-to-baseline",
           "many cycles of init, callback, plan and world requests and destroy leave the heap "
           "where it started",
           false, HeapReturnsToBaseline},
          {"world-refresh-memory-bounded",
           "many world refreshes of one instance, without IPC_MSG_DESTROY, do not grow the heap",
           false, WorldRefreshMemoryBounded}};
}

}  // namespace aihost
