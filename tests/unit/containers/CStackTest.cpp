/*
 * Checks how CStack<int*> grows, shrinks, opens and closes gaps, and what it keeps when an
 * allocation fails. Tests bring a list to a wanted count and capacity with Fill and
 * RemoveFromEndDownTo, make the change under test, then compare fields and entries. P makes each
 * entry from its index, so a lost or misplaced one shows as a wrong pointer. ExpectInvariants
 * hands the list to BrokenCStackInvariant, which is itself tested on lists whose fields are set by
 * hand.
 */
#include "containers/CStack.h"
#include "containers/CStackInvariants.h"
#include "containers/CheckedArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "support/FaultInjection.h"
#include "support/ParamName.h"

namespace ai {
namespace {

using Stack = CStack<int*>;

// Distinct, recognisable pointers; the list never dereferences them.
int* P(std::intptr_t i) { return reinterpret_cast<int*>((i + 1) * 16); }

// Starts at the present count, so it tops a list up to n entries and does nothing when n are
// already there. Entry i is P(i) only if the list was filled from empty.
void Fill(Stack& stack, int n) {
  for (int i = stack.count; i < n; ++i) stack.Append(P(i));
}

// Removes one entry at a time, so the shrink rule is applied at each count on the way down. From a
// peak of 97 down to 64 the 128 places stay, because 64 free places are not too many.
void RemoveFromEndDownTo(Stack& stack, int n) {
  while (stack.count > n) stack.MakeGap(stack.count - 1, -1);
}

void ExpectInvariants(const Stack& stack) {
  const char* broken = BrokenCStackInvariant(stack);
  // The message is streamed only when the comparison fails, and then broken is not null.
  EXPECT_EQ(broken, nullptr) << broken;
}

// An empty list without an array gives an empty vector: adding 0 to a null pointer is allowed.
std::vector<int*> Entries(const Stack& stack) {
  return std::vector<int*>(stack.items, stack.items + stack.count);
}

TEST(CStack, NewListIsEmptyWithoutArrayAndResetChangesNothing) {
  Stack stack;
  EXPECT_EQ(stack.items, nullptr);
  EXPECT_EQ(stack.count, 0);
  EXPECT_EQ(stack.capacity, 0);
  EXPECT_EQ(stack.growBy, 32);
  // Records only around Reset, so a resize count of 0 says that Reset asked for no array.
  faultinjection::StartRecordingResizes();
  stack.Reset();
  faultinjection::StopRecordingResizes();
  EXPECT_EQ(faultinjection::RecordedResizeCount(), 0u);
  EXPECT_EQ(stack.items, nullptr);
}

// Capacity is the entry count rounded up to whole steps of 32: 32 entries fit 32 places, 33 need
// 64, 65 need 96.
struct GrowthCase {
  int entries;
  int capacity;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GrowthCase.
void PrintTo(const GrowthCase& c, std::ostream* out) { *out << c.entries << " entries"; }

class CStackGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(CStackGrowth, AppendingKeepsTheStepRule) {
  Stack stack;
  Fill(stack, GetParam().entries);
  EXPECT_EQ(stack.count, GetParam().entries);
  EXPECT_EQ(stack.capacity, GetParam().capacity);
  ExpectInvariants(stack);
  for (int i = 0; i < stack.count; ++i) ASSERT_EQ(stack.items[i], P(i)) << "entry " << i;
}

// The empty first argument leaves the suite name without a prefix. Test names are made from the
// entry count, so two rows with the same count would clash.
INSTANTIATE_TEST_SUITE_P(, CStackGrowth,
                         testing::Values(GrowthCase{1, 32}, GrowthCase{32, 32}, GrowthCase{33, 64},
                                         GrowthCase{48, 64}, GrowthCase{49, 64}, GrowthCase{65, 96},
                                         GrowthCase{97, 128}),
                         [](const testing::TestParamInfo<GrowthCase>& info) {
                           return std::to_string(info.param.entries) + "Entries";
                         });

// Entries 2 to 32 fit the first array, so only the 1st and the 33rd append may ask for memory. The
// recorder counts bytes, hence the factor for the pointer size.
TEST(CStack, Appending33AllocatesTwiceWith32Then64Places) {
  Stack stack;
  faultinjection::StartRecordingResizes();
  Fill(stack, 33);
  faultinjection::StopRecordingResizes();
  ASSERT_EQ(faultinjection::RecordedResizeCount(), 2u);
  EXPECT_EQ(faultinjection::RecordedResizeBytes(0), 32 * sizeof(void*));
  EXPECT_EQ(faultinjection::RecordedResizeBytes(1), 64 * sizeof(void*));
}

// A removal shrinks the array only when more than 2 * 32 places would be free; the new capacity is
// the count rounded up to a step, plus one spare step. With 31 left of 96 places, 65 are free, so
// the capacity becomes 32 + 32 = 64.
struct ShrinkCase {
  int peak;         // entries appended first, to reach the old capacity
  int before;       // entries left before the one removal under test
  int oldCapacity;  // capacity before it
  int newCapacity;  // capacity after it
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
  *out << "remove one of " << c.before << " (peak " << c.peak << ")";
}

class CStackShrink : public testing::TestWithParam<ShrinkCase> {};

TEST_P(CStackShrink, RemovingOneEntryKeepsTheMarginRule) {
  const ShrinkCase& c = GetParam();
  Stack stack;
  Fill(stack, c.peak);
  RemoveFromEndDownTo(stack, c.before);
  // Guards the starting point: had the array shrunk while the entries were being cut down, the
  // next removal would not be the one that crosses the margin.
  ASSERT_EQ(stack.capacity, c.oldCapacity);
  // Removing at the front makes every remaining entry move, so entry i must afterwards be P(i +
  // 1), whether or not the array was resized.
  stack.MakeGap(0, -1);
  EXPECT_EQ(stack.count, c.before - 1);
  EXPECT_EQ(stack.capacity, c.newCapacity);
  ExpectInvariants(stack);
  for (int i = 0; i < stack.count; ++i) ASSERT_EQ(stack.items[i], P(i + 1)) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(, CStackShrink,
                         testing::Values(ShrinkCase{97, 64, 128, 96},   // 63 left: 1 free, +1 step
                                         ShrinkCase{65, 32, 96, 64},    // 31 left
                                         ShrinkCase{97, 65, 128, 128},  // 64 free is not > 64
                                         ShrinkCase{33, 1, 64, 64}),    // the last entry
                         [](const testing::TestParamInfo<ShrinkCase>& info) {
                           return "OneOf" + std::to_string(info.param.before) + "AfterPeak" +
                                  std::to_string(info.param.peak);
                         });

// 40 entries take 64 places. Even at 0 entries just 64 are free, which is not more than 2 * 32, so
// no removal shrinks the array.
TEST(CStack, RemovingEveryEntryKeepsTheArray) {
  Stack stack;
  Fill(stack, 40);
  RemoveFromEndDownTo(stack, 0);
  EXPECT_EQ(stack.count, 0);
  EXPECT_EQ(stack.capacity, 64);
  EXPECT_NE(stack.items, nullptr);
  ExpectInvariants(stack);
}

// With one place per step no margin is left, so emptying the list makes a new array: it must
// keep one step, for a capacity of 0 would leave a live array that nothing reads as one.
TEST(CStack, StepOfOneShrinksToOnePlaceNotToNone) {
  Stack stack;
  stack.growBy = 1;
  Fill(stack, 3);
  ASSERT_EQ(stack.capacity, 3);
  // The array stays at 3 places while 1 entry is left (2 free, the limit for a step of 1).
  // Removing the last one leaves 3 free and forces the shrink.
  RemoveFromEndDownTo(stack, 0);
  EXPECT_EQ(stack.capacity, 1);
  EXPECT_NE(stack.items, nullptr);
  ExpectInvariants(stack);
  stack.Append(P(7));
  EXPECT_EQ(Entries(stack), std::vector<int*>{P(7)});
}

// A positive second argument moves the entries from the index on up by that many places and raises
// the count; a negative one drops that many entries starting at the index. An opened place is
// written before the list is compared, as MakeGap is not relied on to fill it.
TEST(CStack, GapsOpenAndCloseInPlace) {
  int* const p = P(0);
  int* const q = P(1);
  int* const r = P(2);
  int* const s = P(3);
  {
    Stack stack;
    for (int* e : {p, q, r}) stack.Append(e);
    stack.MakeGap(0, 1);
    stack.items[0] = s;
    EXPECT_EQ(Entries(stack), (std::vector<int*>{s, p, q, r}));
  }
  {
    Stack stack;
    for (int* e : {p, q, r}) stack.Append(e);
    // Opening at the index of the last entry puts the new one before r, not behind it.
    stack.MakeGap(stack.count - 1, 1);
    stack.items[2] = s;
    EXPECT_EQ(Entries(stack), (std::vector<int*>{p, q, s, r}));
  }
  {
    Stack stack;
    for (int* e : {p, q, r, s}) stack.Append(e);
    stack.MakeGap(1, -1);
    EXPECT_EQ(Entries(stack), (std::vector<int*>{p, r, s}));
  }
}

TEST(CStack, GapAtFrontOfAFullArrayMovesEveryEntryIntoTheNewOne) {
  Stack stack;
  Fill(stack, 32);
  stack.MakeGap(0, 1);
  // P(100) equals none of the 32 filled entries, so an entry left in the wrong place cannot pass
  // for it.
  stack.items[0] = P(100);
  EXPECT_EQ(stack.capacity, 64);
  ASSERT_EQ(stack.count, 33);
  EXPECT_EQ(stack.items[0], P(100));
  for (int i = 0; i < 32; ++i) ASSERT_EQ(stack.items[i + 1], P(i)) << "entry " << i;
}

// 97 - 40 leaves 57 entries and 71 free places, more than 64. 57 rounds up to 64, and the spare
// step makes 96. Entries 10 to 49 go, so place 10 then holds P(50).
TEST(CStack, ClosingAWideGapCopiesIntoAFreshSmallerArray) {
  Stack stack;
  Fill(stack, 97);  // 128 places
  stack.MakeGap(10, -40);
  EXPECT_EQ(stack.count, 57);
  EXPECT_EQ(stack.capacity, 96);
  ExpectInvariants(stack);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(stack.items[i], P(i));
  for (int i = 10; i < 57; ++i) ASSERT_EQ(stack.items[i], P(i + 40));
}

// Each case reaches a state, then makes the operation fail at its allocation.
struct FailureCase {
  const char* name;
  int entries;
  // Appended first and then cut down to entries, which leaves spare capacity: 97 cut to 64 still
  // has 128 places.
  int peak;
  int index;
  int n;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CStackFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CStackFailure, FailedResizeLeavesTheListAsItWas) {
  const FailureCase& c = GetParam();
  Stack stack;
  Fill(stack, c.peak);
  RemoveFromEndDownTo(stack, c.entries);
  const std::vector<int*> before = Entries(stack);
  // The array's address is kept as well as its contents, so a failed resize that swapped in an
  // equal copy would be noticed.
  int** const items = stack.items;
  const int capacity = stack.capacity;
  {
    // The scope ends before the checks below, because Entries allocates a vector of its own.
    faultinjection::ScopedFailure failure(1, faultinjection::Mode::Persistent);
    EXPECT_THROW(stack.MakeGap(c.index, c.n), std::bad_alloc);
    EXPECT_TRUE(faultinjection::Injected());
  }
  EXPECT_EQ(stack.items, items);
  EXPECT_EQ(stack.capacity, capacity);
  EXPECT_EQ(Entries(stack), before);
  ExpectInvariants(stack);
}

// Every row must need an allocation, or nothing would throw. The growing rows start at a full
// array or at none; the shrinking ones leave 63 of 128 places used (65 free) and 57 of 128 (71
// free).
INSTANTIATE_TEST_SUITE_P(, CStackFailure,
                         testing::Values(FailureCase{"FirstEntry", 0, 0, 0, 1},
                                         FailureCase{"AppendPastAStep", 32, 32, 32, 1},
                                         FailureCase{"InsertAtFrontPastAStep", 32, 32, 0, 1},
                                         FailureCase{"ShrinkInPlace", 64, 97, 0, -1},
                                         FailureCase{"ShrinkIntoAFreshArray", 97, 97, 10, -40}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return info.param.name;
                         });

// The check itself: each row breaks one invariant of an otherwise sound list, which must be named.
struct BrokenCase {
  const char* name;
  std::int32_t count;
  std::int32_t capacity;
  std::int32_t growBy;
  bool withArray;
  // Null for a sound list, otherwise the exact text the check must return.
  const char* expected;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class CStackInvariantCheck : public testing::TestWithParam<BrokenCase> {};

TEST_P(CStackInvariantCheck, NamesTheBrokenInvariant) {
  const BrokenCase& c = GetParam();
  int* place = nullptr;
  Stack stack;
  // One local pointer poses as an array of up to 96 places, which works only while the check
  // compares the fields and reads no entries.
  stack.items = c.withArray ? &place : nullptr;
  stack.count = c.count;
  stack.capacity = c.capacity;
  stack.growBy = c.growBy;
  const char* broken = BrokenCStackInvariant(stack);
  // Back to the empty list before it is destroyed: the array above is not the list's to release.
  stack.items = nullptr;
  stack.count = 0;
  stack.capacity = 0;
  if (c.expected == nullptr) {
    EXPECT_EQ(broken, nullptr) << broken;
  } else {
    ASSERT_NE(broken, nullptr);
    // Compares the characters, since equal literals in different places need not share an address.
    EXPECT_STREQ(broken, c.expected);
  }
}

// Each unsound row breaks a single rule, so the result does not depend on the order of the checks.
// TooManyFreePlaces is one over the limit: 96 - 31 = 65 free against 64.
INSTANTIATE_TEST_SUITE_P(
    , CStackInvariantCheck,
    testing::Values(
        BrokenCase{"Sound", 10, 64, 32, true, nullptr},
        BrokenCase{"SoundEmptyKeptArray", 0, 64, 32, true, nullptr},
        BrokenCase{"GrowByZero", 0, 0, 0, false, "growBy is not positive"},
        BrokenCase{"NegativeCount", -1, 32, 32, true, "count is negative"},
        BrokenCase{"CountOverCapacity", 33, 32, 32, true, "count exceeds capacity"},
        BrokenCase{"NullArrayWithCapacity", 0, 32, 32, false,
                   "items is null but capacity is not 0, or the other way round"},
        BrokenCase{"ArrayWithoutCapacity", 0, 0, 32, true,
                   "items is null but capacity is not 0, or the other way round"},
        BrokenCase{"CapacityOffTheStep", 10, 40, 32, true, "capacity is not a multiple of growBy"},
        BrokenCase{"TooManyFreePlaces", 31, 96, 32, true, "more than 2 * growBy places are free"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// INT32_MAX - 8 rounded up to a multiple of 32 is 2147483648, one more than the capacity field can
// hold. The call has to throw before it changes a field.
TEST(CStack, CapacityBeyondTheFieldFailsAsOutOfMemory) {
  Stack stack;
  EXPECT_THROW(stack.MakeGap(0, INT32_MAX - 8), std::bad_alloc);
  EXPECT_EQ(stack.count, 0);
  EXPECT_EQ(stack.capacity, 0);
  EXPECT_EQ(stack.items, nullptr);
}

// With 8-byte pointers the first product would be 2^64 and wrap to 0, a request that could succeed
// with far too little memory. SIZE_MAX is a request that cannot be met.
TEST(CStack, ByteSizeOverflowRequestsTheLargestSize) {
  EXPECT_EQ(CheckedArrayBytes(SIZE_MAX / sizeof(void*) + 1, sizeof(void*)), SIZE_MAX);
  EXPECT_EQ(CheckedArrayBytes(4, sizeof(void*)), 4 * sizeof(void*));
}

}  // namespace
}  // namespace ai
