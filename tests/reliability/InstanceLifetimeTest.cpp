// Nothing the plug-in allocates outlives its instance: a repeated IPC_MSG_INIT destroys the
// previous instance with its world rather than leaving it unreachable, and IPC_MSG_DESTROY the
// current one, so a host that re-creates its instance again and again holds no more memory for
// it. Counted with the live-block tracking; under AddressSanitizer, LeakSanitizer reports what is
// left instead.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <string>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "reliability/InjectionLoop.h"
#include "reliability/PausedHost.h"
#include "reliability/WorldScript.h"
#include "support/FaultInjection.h"
#include "support/PluginTest.h"

namespace reliability {
namespace {

// A host whose callback leaves by longjmp at its `callsBeforeTheJump`-th call, after sending
// `nestedBeforeTheJump` (0 for none) from inside it. The jump skips only the plug-in's frames and
// a library call that holds nothing.
std::jmp_buf jumpTarget;
int callsBeforeTheJump = 0;
int nestedBeforeTheJump = 0;
const aihost::PluginSession* jumpingSession = nullptr;
long liveAtTheJump = 0;

void JumpingHostCallback(int message, const void* inputs, const void* outputs) {
  if (callsBeforeTheJump-- > 0) {
    PausedHostCallback(message, inputs, outputs);
    return;
  }
  if (nestedBeforeTheJump != 0) jumpingSession->Send(nestedBeforeTheJump);
  liveAtTheJump = faultinjection::LiveTrackedBlocks();
  std::longjmp(jumpTarget, 1);
}

class InstanceLifetime : public EveryPluginTest {
 protected:
  void SetUp() override {
    EveryPluginTest::SetUp();
    host.script = LargeWorld();
  }

  void StartWithAWorld() {
    session->Init();
    session->SetCallback(&PausedHostCallback);
    session->UpdateWorld();
  }
};

TEST_P(InstanceLifetime, RepeatedInitKeepsOnlyTheCurrent) {
  faultinjection::StartTracking();
  StartWithAWorld();
  const long oneInstance = faultinjection::LiveTrackedBlocks();
  StartWithAWorld();
  StartWithAWorld();
  const long afterRepeatedInits = faultinjection::LiveTrackedBlocks();
  session->Destroy();
  faultinjection::StopTracking();
  if (!faultinjection::LiveTrackingAvailable()) return;
  EXPECT_FALSE(faultinjection::TrackingOverflowed());
  EXPECT_GT(oneInstance, 0);
  EXPECT_EQ(afterRepeatedInits, oneInstance);
  EXPECT_EQ(faultinjection::LiveTrackedBlocks(), 0);
}

// An instance that a message from inside the host's callback takes out of service (a DESTROY,
// or an INIT that replaces it) still carries the running request to its end, and is deleted, world
// and all, as that request returns: neither under its feet nor never. The nested message comes at
// the request's first host call, so the request still builds its whole world afterwards.
TEST_P(InstanceLifetime, RetiredMidRequestIsDeletedAtItsEnd) {
  for (const int nested : {IPC_MSG_DESTROY, IPC_MSG_INIT}) {
    for (const int request : {IPC_MSG_UPDATE_WORLD, IPC_MSG_PLAN}) {
      SCOPED_TRACE(std::to_string(nested) + " inside " + std::to_string(request));
      faultinjection::StartTracking();
      StartWithAWorld();
      bool sent = false;
      // The observer runs inside the paused host callback: a nested INIT's new instance is not
      // tracked, so only the retired instance and its request are counted.
      host.observer = [&](const aihost::CallRecord&) {
        if (sent) return;
        sent = true;
        session->Send(nested);
      };
      session->Send(request);
      host.observer = nullptr;
      StopTrackingAndExpectNothingLeft(0);
      EXPECT_TRUE(sent);
      session->Destroy();
    }
  }
}

// A planning request that its host leaves by a jump out of the callback loses its own working
// memory, and nothing more: its instance, whether a nested DESTROY retired it before the jump or
// the host destroys it after, is deleted with its world once the plug-in notices the jump, at the
// next message. The jump comes at the request's last host call, when it holds its whole plan.
TEST_P(InstanceLifetime, RequestLeftByAJumpLosesOnlyItsOwn) {
  if (!faultinjection::LiveTrackingAvailable()) {
    GTEST_SKIP() << "counts live blocks, which this build cannot; the jump's loss is by design";
  }
  StartWithAWorld();
  session->Plan();  // the first request of a load may act once (lstest-once, turn-once)
  host.ClearCalls();
  session->Plan();
  const int callsOfARequest = static_cast<int>(host.calls.size());
  session->Destroy();
  for (const int nested : {0, IPC_MSG_DESTROY}) {
    SCOPED_TRACE(nested == 0 ? "destroyed after the jump" : "destroyed before the jump");
    faultinjection::StartTracking();
    StartWithAWorld();
    const long instanceWithItsWorld = faultinjection::LiveTrackedBlocks();
    session->SetCallback(&JumpingHostCallback);
    callsBeforeTheJump = callsOfARequest - 1;
    nestedBeforeTheJump = nested;
    jumpingSession = session.get();
    if (setjmp(jumpTarget) == 0) session->Plan();
    const long requestsOwn = liveAtTheJump - instanceWithItsWorld;
    session->Destroy();
    faultinjection::StopTracking();
    EXPECT_EQ(callsBeforeTheJump, -1) << "the callback did not jump";
    EXPECT_FALSE(faultinjection::TrackingOverflowed());
    EXPECT_EQ(faultinjection::LiveTrackedBlocks(), requestsOwn);
  }
}

// A repeated IPC_MSG_INIT whose new instance cannot be made still replies 3, and leaves the
// instance it would have replaced current, callback and world included: the next request is
// served by it, not dropped for want of an instance.
TEST_P(InstanceLifetime, FailedRepeatedInitKeepsThePrevious) {
  StartWithAWorld();
  std::int32_t reply = 0;
  const void* outputs[1] = {&reply};
  {
    const faultinjection::ScopedFailure failure(1, faultinjection::Mode::Transient);
    session->Send(IPC_MSG_INIT, nullptr, outputs);
    EXPECT_TRUE(faultinjection::Injected());
  }
  EXPECT_EQ(reply, 3);
  host.ClearCalls();
  session->UpdateWorld();
  EXPECT_FALSE(host.calls.empty()) << "the request found no instance with a callback";
  session->Destroy();
}

INSTANTIATE_FOR_EVERY_PLUGIN(InstanceLifetime);

}  // namespace
}  // namespace reliability
