// A host thread that ends inside its callback, by pthread_exit or by being cancelled, at each
// callback of a planning request and of a world refresh. glibc ends the thread by unwinding its
// stack with a forced-unwind exception, which must pass through the plug-in: the process lives on,
// the thread ends there, what the unwinding can free is freed (AddressSanitizer's and valgrind's
// leak checks see it), and the next requests, from another thread, are handled as usual. Only glibc
// ends a thread this way, so the test exists only there.
#include <gtest/gtest.h>

#if defined(__GLIBC__)

#include <pthread.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "support/PluginTest.h"
#include "support/ProtocolRequest.h"

namespace {

using aihost::PlayerAnswer;

enum class Ending { Exit, Cancel };

void PrintTo(Ending ending, std::ostream* out) {
  *out << (ending == Ending::Exit ? "pthread_exit" : "cancellation");
}

// The thread's result when pthread_exit ends it inside the callback.
int exitedInsideTheCallback = 0;

[[noreturn]] void EndThisThread(Ending ending) {
  if (ending == Ending::Exit) pthread_exit(&exitedInsideTheCallback);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  pthread_cancel(pthread_self());
  for (;;) pthread_testcancel();
}

using Param = std::tuple<BuiltPlugin, ProtocolRequest, Ending>;

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return TestNameOf(std::get<0>(info.param).configuration) + CaseNamePart(std::get<1>(info.param)) +
         (std::get<2>(info.param) == Ending::Exit ? "Exit" : "Cancel");
}

class ForcedUnwind : public PluginTest, public testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    Load(std::get<0>(GetParam()).configuration);
    if (!session) return;
    session->Start();
    host.script.planText = R"(Kick("1"), GoToPoint("2", "3"))";
    host.script.status = 3;
    host.script.teamIds = std::vector<std::int32_t>{7, 8};
    host.script.otherIds = std::vector<std::int32_t>{4};
    host.script.teamPlayers = {{7, PlayerAnswer{}}, {8, PlayerAnswer{}}};
    host.script.flags = std::vector<aihost::FlagAnswer>{{9, std::nullopt, std::nullopt}};
  }

  // Runs `request` on a thread of its own and returns the thread's result.
  void* OnAThreadOfItsOwn(ProtocolRequest request) {
    struct Job {
      ForcedUnwind* test;
      ProtocolRequest request;
      bool returned;
    } job{this, request, false};
    pthread_t thread;
    const int created = pthread_create(
        &thread, nullptr,
        [](void* argument) -> void* {
          auto* j = static_cast<Job*>(argument);
          SendRequest(*j->test->session, j->request);
          j->returned = true;
          return nullptr;
        },
        &job);
    EXPECT_EQ(created, 0);
    void* result = nullptr;
    if (created == 0) {
      EXPECT_EQ(pthread_join(thread, &result), 0);
    }
    returnedFromTheRequest = job.returned;
    return result;
  }

  // A fresh load, so that a plug-in that acts once acts again.
  void Restart() {
    session->Destroy();
    Load(std::get<0>(GetParam()).configuration);
    session->Start();
  }

  // The callbacks one request makes when nothing ends its thread (log lines included).
  std::size_t CallbacksOfOneRequest(ProtocolRequest request) {
    std::size_t calls = 0;
    host.observer = [&calls](const aihost::CallRecord&) { ++calls; };
    OnAThreadOfItsOwn(request);
    host.observer = nullptr;
    return calls;
  }

  bool returnedFromTheRequest = false;
};

// The thread ends at each callback of the request in turn, each time in the first request of a
// fresh load, so at every point where the request holds something: nothing yet at the first, the
// copied plan text or the log line, the id arrays, the flag vectors, the edit text at the last.
// After each, the next requests from another thread are handled as usual.
TEST_P(ForcedUnwind, OtherThreadCarriesOn) {
  if (!session) return;
  const ProtocolRequest request = std::get<1>(GetParam());
  const Ending ending = std::get<2>(GetParam());
  const std::size_t callbacks = CallbacksOfOneRequest(request);
  ASSERT_TRUE(returnedFromTheRequest);
  ASSERT_GE(callbacks, 2u);
  for (std::size_t endAt = 1; endAt <= callbacks; ++endAt) {
    Restart();
    SCOPED_TRACE("the thread ends at callback " + std::to_string(endAt) + " of " +
                 std::to_string(callbacks));
    std::size_t calls = 0;
    host.observer = [&calls, endAt, ending](const aihost::CallRecord&) {
      if (++calls == endAt) EndThisThread(ending);
    };
    void* result = OnAThreadOfItsOwn(request);
    host.observer = nullptr;
    EXPECT_FALSE(returnedFromTheRequest);
    EXPECT_EQ(calls, endAt);
    EXPECT_EQ(result, ending == Ending::Exit ? &exitedInsideTheCallback : PTHREAD_CANCELED);

    for (ProtocolRequest next : {ProtocolRequest::Plan, ProtocolRequest::UpdateWorld}) {
      SCOPED_TRACE(next == ProtocolRequest::Plan ? "next IPC_MSG_PLAN"
                                                 : "next IPC_MSG_UPDATE_WORLD");
      host.ClearCalls();
      EXPECT_EQ(OnAThreadOfItsOwn(next), nullptr);
      EXPECT_TRUE(returnedFromTheRequest);
      ASSERT_FALSE(host.calls.empty());
      const int last = next == ProtocolRequest::Plan ? IPC_MSG_EDIT_PLAN : IPC_MSG_GET_FLAGS;
      EXPECT_EQ(host.calls.back().message, last);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, ForcedUnwind,
                         testing::Combine(testing::ValuesIn(BuiltPlugins()),
                                          testing::Values(ProtocolRequest::Plan,
                                                          ProtocolRequest::UpdateWorld),
                                          testing::Values(Ending::Exit, Ending::Cancel)),
                         CaseName);

}  // namespace

#endif  // __GLIBC__
