// Nothing the plug-in allocates outlives its instance: a repeated IPC_MSG_INIT destroys the
// previous instance with its world rather than leaving it unreachable, and IPC_MSG_DESTROY the
// current one, so a host that re-creates its instance again and again holds no more memory for
// it. Counted with the live-block tracking; under AddressSanitizer, LeakSanitizer reports what is
// left instead.
#include <gtest/gtest.h>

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

TEST_P(InstanceLifetime, RepeatedInitLeavesOnlyTheCurrentInstance) {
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
TEST_P(InstanceLifetime, AnInstanceRetiredInsideARequestIsDeletedWhenTheRequestEnds) {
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

// A repeated IPC_MSG_INIT whose new instance cannot be made still replies 3, and leaves the
// instance it would have replaced current, callback and world included: the next request is
// served by it, not dropped for want of an instance.
TEST_P(InstanceLifetime, AFailedRepeatedInitLeavesThePreviousInstanceCurrent) {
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
