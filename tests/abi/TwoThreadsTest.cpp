// Two host threads calling one loaded plug-in at once (forbidden by ai/ipc.h, but a host is a
// missing lock away from it), each sending planning requests and world refreshes as fast as it
// can, and now and then a new instance. A call that arrives while the other thread is inside must
// do nothing; every request that gets in must be answered exactly as an undisturbed one is (or not
// at all, when it finds the other thread's new instance still without its callback). Under
// AddressSanitizer and valgrind the runs also show that the two never share the plug-in's memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ai/ipc.h"
#include "support/PluginTest.h"

namespace {

// One callback call as a thread saw it: the message, and the edit text of IPC_MSG_EDIT_PLAN.
struct SeenByThread {
  int message;
  std::string text;
  bool operator==(const SeenByThread& other) const {
    return message == other.message && text == other.text;
  }
};

// Each thread records the calls it receives itself, into a list of its own: the plug-in calls
// the host back on the thread whose message it is handling. A plain pointer per thread, since
// MinGW-w64 does not destroy a thread_local object with a destructor soundly at thread exit.
thread_local std::vector<SeenByThread>* seenOnThisThread = nullptr;

// The calls the host receives on this thread for as long as it lives.
struct SeenHere {
  SeenHere() { seenOnThisThread = &calls; }
  SeenHere(const SeenHere&) = delete;
  SeenHere& operator=(const SeenHere&) = delete;
  ~SeenHere() { seenOnThisThread = nullptr; }
  std::vector<SeenByThread> calls;
};

template <typename Value>
Value* Slot(const void* array, int index) {
  return static_cast<Value*>(const_cast<void*>(AI_SLOT(array, index)));
}

// Answers with every kind of call (a plan text, status 3, a player in each list, a flag) from
// constants, so that any number of threads can be answered at once.
void ThreadSafeHost(int message, const void* inputs, const void* outputs) {
  static const char kPlanText[] = R"(Kick("1"), GoToPoint("2", "3"))";
  std::string text;
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT:
      if (*Slot<const unsigned char>(inputs, AI_GET_PLAN_TEXT_IN_FLAG) == 1) {
        *Slot<const char*>(outputs, AI_GET_PLAN_TEXT_OUT_TEXT) = kPlanText;
      }
      break;
    case IPC_MSG_GET_STATUS: *Slot<std::int32_t>(outputs, AI_GET_STATUS_OUT_STATUS) = 3; break;
    case IPC_MSG_GET_PLAYER_IDS:
      *Slot<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT) = 1;
      *Slot<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT) = 1;
      if (auto* team = Slot<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS)) team[0] = 7;
      if (auto* other = Slot<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS)) other[0] = 4;
      break;
    case IPC_MSG_GET_FLAGS:
      *Slot<std::int32_t>(outputs, AI_GET_FLAGS_OUT_COUNT) = 1;
      if (auto* ids = Slot<std::int32_t>(outputs, AI_GET_FLAGS_OUT_IDS)) ids[0] = 9;
      break;
    case IPC_MSG_EDIT_PLAN: text = Slot<const char>(inputs, AI_EDIT_PLAN_IN_TEXT); break;
    default: break;
  }
  if (seenOnThisThread != nullptr) seenOnThisThread->push_back({message, text});
}

using TwoThreads = EveryPluginTest;

TEST_P(TwoThreads, SecondThreadDoesNothingEveryCallAnswered) {
  if (!session) return;
  SeenHere seen;
  session->Init();
  session->SetCallback(&ThreadSafeHost);
  // The first requests of a load may act once (lstest-once, turn-once): the later ones are the
  // undisturbed answers that every call of the threads is held to.
  const int requests[2] = {IPC_MSG_PLAN, IPC_MSG_UPDATE_WORLD};
  std::vector<SeenByThread> undisturbed[2];
  for (int r = 0; r < 2; ++r) {
    session->Send(requests[r]);
    seen.calls.clear();
    session->Send(requests[r]);
    undisturbed[r] = seen.calls;
    ASSERT_FALSE(undisturbed[r].empty());
  }

  constexpr int kCycles = 4000;
  struct Tally {
    int answered = 0;
    int refused = 0;
    int wrong = 0;
  };
  Tally tallies[2];
  std::atomic<int> ready{0};
  // A planning request, a world refresh, and now and then a new instance with its callback.
  auto hammer = [&](Tally& tally) {
    SeenHere seenHere;
    ++ready;
    while (ready.load() < 2) {
    }
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      seenHere.calls.clear();
      const int r = cycle % 2;
      if (cycle % 16 == 14) {
        session->Init();
      } else if (cycle % 16 == 15) {
        session->SetCallback(&ThreadSafeHost);
      } else {
        session->Send(requests[r]);
      }
      if (seenHere.calls.empty()) {
        ++tally.refused;
      } else if (seenHere.calls == undisturbed[r] && cycle % 16 < 14) {
        ++tally.answered;
      } else {
        ++tally.wrong;
      }
    }
  };
  std::thread first(hammer, std::ref(tallies[0]));
  std::thread second(hammer, std::ref(tallies[1]));
  first.join();
  second.join();

  for (const Tally& tally : tallies) {
    EXPECT_EQ(tally.wrong, 0) << tally.answered << " answered, " << tally.refused << " refused";
  }
  EXPECT_GT(tallies[0].answered + tallies[1].answered, 0);
  // Once both threads are done, the plug-in is free again: the next request is answered.
  session->SetCallback(&ThreadSafeHost);
  seen.calls.clear();
  session->Plan();
  EXPECT_EQ(seen.calls, undisturbed[0]);
}

INSTANTIATE_FOR_EVERY_PLUGIN(TwoThreads);

}  // namespace
