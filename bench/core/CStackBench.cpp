// CStack to a million entries: append, insert at the front, remove at the front, and removal
// from the end down to empty; and append of entries that point to objects made one by one in
// between, as the lists of a plan are filled, which decides whether realloc can still grow the
// array in place.
//
// The floors are a plain array that already has the places: for append, one allocation of the
// final size and one store per entry (with the objects, their allocation and deletion too); for
// an insert or a removal at the front, the memmove of the entries behind it; for removal from the
// end, reading each entry and one release. The append benchmarks also time the same work at
// 10^2 entries in alternation, for the scaling figures.
//
// Before timing, each benchmark fills a list the same way and checks every capacity it passes
// through against the growth rule computed here independently; a mismatch is reported as an
// error, which fails the smoke test. The fill also counts the reallocations and how many of them
// moved the array to a new address (the cost that realloc saves when it can grow in place).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "containers/CStack.h"
#include "core/CoreBenchmarks.h"
#include "support/BenchMain.h"
#include "support/FloorComparison.h"
#include "support/Goals.h"

namespace aibench {
namespace {

using Stack = ai::CStack<void*>;

constexpr std::int64_t kItemsPerStretch = 20000;
constexpr std::int64_t kReferenceSize = 100;
const std::int64_t kSizes[] = {100, 1000, 10000, 100000, 1000000};

void* EntryFor(std::int64_t i) { return reinterpret_cast<void*>((i + 1) * 16); }

// The growth rule, written out on its own: a new array when the list would overflow or leave
// more than 2 * growBy places free; its size the smallest multiple of growBy that holds the
// entries, plus one more step when fewer than growBy / 2 places would stay free.
std::int32_t RuleCapacity(std::int32_t capacity, std::int32_t newCount, std::int32_t growBy) {
  if (newCount <= capacity && capacity - newCount <= 2 * growBy) return capacity;
  std::int32_t places = (newCount + growBy - 1) / growBy * growBy;
  if (places - newCount < growBy / 2) places += growBy;
  return places;
}

struct GrowthCheck {
  bool followsRule = true;
  std::string failure;
  std::int64_t reallocations = 0;
  std::int64_t moves = 0;
};

// Appends n entries one by one, then removes them from the end, checking each capacity.
GrowthCheck CheckGrowth(std::int64_t n) {
  GrowthCheck check;
  Stack stack;
  std::int32_t expected = 0;
  auto verify = [&](const char* step, std::int32_t count) {
    if (check.followsRule && stack.capacity != expected) {
      check.followsRule = false;
      check.failure = std::string(step) + " to " + std::to_string(count) + " entries: capacity " +
                      std::to_string(stack.capacity) + ", rule " + std::to_string(expected);
    }
  };
  for (std::int64_t i = 0; i < n; ++i) {
    void* const before = stack.items;
    const std::int32_t oldCapacity = stack.capacity;
    stack.Append(EntryFor(i));
    expected = RuleCapacity(expected, stack.count, stack.growBy);
    verify("appending", stack.count);
    if (stack.capacity != oldCapacity) {
      ++check.reallocations;
      if (before != nullptr && stack.items != before) ++check.moves;
    }
  }
  for (std::int64_t i = 0; i < n && check.followsRule; ++i) {
    if (stack.items[i] != EntryFor(i)) {
      check.followsRule = false;
      check.failure = "entry " + std::to_string(i) + " out of order";
    }
  }
  while (stack.count > 0) {
    stack.MakeGap(stack.count - 1, -1);
    expected = RuleCapacity(expected, stack.count, stack.growBy);
    verify("removing", stack.count);
  }
  return check;
}

bool CheckedGrowth(benchmark::State& state, std::int64_t n) {
  const GrowthCheck check = CheckGrowth(n);
  if (!check.followsRule) {
    state.SkipWithError(check.failure.c_str());
    return false;
  }
  state.counters["reallocs"] = static_cast<double>(check.reallocations);
  state.counters["moved"] = static_cast<double>(check.moves);
  return true;
}

void Fill(Stack& stack, std::int64_t n) {
  for (std::int64_t i = stack.count; i < n; ++i) stack.Append(EntryFor(i));
}

void** NewPlainArray(std::int64_t places) {
  return static_cast<void**>(std::malloc(static_cast<std::size_t>(places) * sizeof(void*)));
}

void AppendEntries(std::int64_t n) {
  Stack stack;
  Fill(stack, n);
  benchmark::DoNotOptimize(stack.items);
}

void StoreEntries(std::int64_t n) {
  void** array = NewPlainArray(n);
  for (std::int64_t i = 0; i < n; ++i) array[i] = EntryFor(i);
  benchmark::DoNotOptimize(array);
  benchmark::ClobberMemory();
  std::free(array);
}

// The owned objects stand for a plan's parameter strings: one small heap object per entry.
using Owned = std::string;

void AppendOwnedEntries(std::int64_t n) {
  ai::CStack<Owned*> stack;
  for (std::int64_t i = 0; i < n; ++i) stack.Append(new Owned());
  for (std::int32_t i = 0; i < stack.count; ++i) delete stack.items[i];
}

void StoreOwnedEntries(std::int64_t n) {
  auto** array = static_cast<Owned**>(std::malloc(static_cast<std::size_t>(n) * sizeof(Owned*)));
  for (std::int64_t i = 0; i < n; ++i) array[i] = new Owned();
  benchmark::ClobberMemory();
  for (std::int64_t i = 0; i < n; ++i) delete array[i];
  std::free(array);
}

template <void (*Operation)(std::int64_t), void (*Floor)(std::int64_t)>
void AppendTo(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (!CheckedGrowth(state, n)) return;
  FloorComparison comparison(state, FloorComparison::BatchFor(n, kItemsPerStretch));
  const std::int64_t referenceBatch = FloorComparison::BatchFor(kReferenceSize, kItemsPerStretch);
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([n] { Operation(n); });
    comparison.TimeFloor([n] { Floor(n); });
    comparison.TimeReference(
        referenceBatch, [] { Operation(kReferenceSize); }, [] { Floor(kReferenceSize); });
  }
  comparison.Report(static_cast<double>(n), "entry", kReferenceSize);
}

// How often realloc moved the array while the list grew between objects made one by one.
void CountOwnedMoves(benchmark::State& state) {
  ai::CStack<Owned*> stack;
  std::int64_t moves = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    Owned** const before = stack.items;
    stack.Append(new Owned());
    if (before != nullptr && stack.items != before) ++moves;
  }
  for (std::int32_t i = 0; i < stack.count; ++i) delete stack.items[i];
  state.counters["moved"] = static_cast<double>(moves);
}

void AppendOwned(benchmark::State& state) {
  CountOwnedMoves(state);
  AppendTo<AppendOwnedEntries, StoreOwnedEntries>(state);
}

// One insert at the front of a list of n entries; dropping the last entry afterwards keeps the
// size without moving anything.
void InsertAtFront(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (!CheckedGrowth(state, n)) return;
  Stack stack;
  Fill(stack, n);
  void** array = NewPlainArray(n + 1);
  for (std::int64_t i = 0; i < n; ++i) array[i] = EntryFor(i);
  FloorComparison comparison(state, FloorComparison::BatchFor(n, kItemsPerStretch));
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&stack] {
      stack.MakeGap(0, 1);
      stack.items[0] = EntryFor(-1);
      stack.MakeGap(stack.count - 1, -1);
      benchmark::ClobberMemory();
    });
    comparison.TimeFloor([array, n] {
      std::memmove(array + 1, array, static_cast<std::size_t>(n - 1) * sizeof(void*));
      array[0] = EntryFor(-1);
      benchmark::ClobberMemory();
    });
  }
  comparison.Report(static_cast<double>(n), "entry");
  std::free(array);
}

// One removal at the front of a list of n entries; an append at the end keeps the size.
void RemoveAtFront(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (!CheckedGrowth(state, n)) return;
  Stack stack;
  Fill(stack, n);
  void** array = NewPlainArray(n);
  for (std::int64_t i = 0; i < n; ++i) array[i] = EntryFor(i);
  FloorComparison comparison(state, FloorComparison::BatchFor(n, kItemsPerStretch));
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&stack] {
      stack.MakeGap(0, -1);
      stack.Append(EntryFor(-1));
      benchmark::ClobberMemory();
    });
    comparison.TimeFloor([array, n] {
      std::memmove(array, array + 1, static_cast<std::size_t>(n - 1) * sizeof(void*));
      array[n - 1] = EntryFor(-1);
      benchmark::ClobberMemory();
    });
  }
  comparison.Report(static_cast<double>(n), "entry");
  std::free(array);
}

// Removes the last entry until none is left, as an owner that pops its list does, then releases
// the array. The lists are filled before each timed stretch.
void RemoveFromEnd(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (!CheckedGrowth(state, n)) return;
  const std::int64_t batch = FloorComparison::BatchFor(n, kItemsPerStretch);
  std::vector<Stack> stacks(static_cast<std::size_t>(batch));
  std::vector<void**> arrays(static_cast<std::size_t>(batch), nullptr);
  FloorComparison comparison(state, batch);
  while (comparison.KeepRunning()) {
    for (Stack& stack : stacks) Fill(stack, n);
    comparison.AddOperationSeconds(FloorComparison::Seconds([&stacks] {
      for (Stack& stack : stacks) {
        while (stack.count > 0) {
          benchmark::DoNotOptimize(stack.items[stack.count - 1]);
          stack.MakeGap(stack.count - 1, -1);
        }
        stack.Reset();
      }
    }));
    for (void**& array : arrays) {
      array = NewPlainArray(n);
      for (std::int64_t i = 0; i < n; ++i) array[i] = EntryFor(i);
    }
    comparison.AddFloorSeconds(FloorComparison::Seconds([&arrays, n] {
      for (void** array : arrays) {
        for (std::int64_t count = n; count > 0; --count) benchmark::DoNotOptimize(array[count - 1]);
        std::free(array);
      }
    }));
  }
  comparison.Report(static_cast<double>(n), "entry");
}

void Register(const char* name, void (*function)(benchmark::State&), const BenchOptions& options) {
  benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark(name, function);
  for (std::int64_t n : kSizes) {
    if (options.Includes(n)) benchmark->Arg(n);
  }
  Configure(benchmark, options);
}

std::vector<std::string> RunsOf(const std::string& name) {
  std::vector<std::string> runs;
  for (std::int64_t n : kSizes) runs.push_back(name + "/" + std::to_string(n));
  return runs;
}

}  // namespace

void RegisterCStackBenchmarks(const BenchOptions& options) {
  Register("CStack/Append", AppendTo<AppendEntries, StoreEntries>, options);
  Register("CStack/AppendOwned", AppendOwned, options);
  Register("CStack/InsertAtFront", InsertAtFront, options);
  Register("CStack/RemoveAtFront", RemoveAtFront, options);
  Register("CStack/RemoveFromEnd", RemoveFromEnd, options);
  AddGoal({"CStack append is linear from 10^2 to 10^6 entries, capacities as the rule says",
           Goal::Kind::FlatWithin, RunsOf("CStack/Append"), "scale", 1.3});
}

}  // namespace aibench
