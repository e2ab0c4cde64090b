// Nothing the plug-in allocates outlives its instance: a repeated IPC_MSG_INIT destroys the
// previous instance with its world rather than leaving it unreachable, and IPC_MSG_DESTROY the
// current one, so a host that re-creates its instance again and again holds no more memory for
// it. Counted with the live-block tracking; under AddressSanitizer, LeakSanitizer reports what is
// left instead.
#include <gtest/gtest.h>

#include "reliability/PausedHost.h"
#include "reliability/WorldScript.h"
#include "support/FaultInjection.h"
#include "support/PluginTest.h"

namespace reliability {
namespace {

class InstanceLifetime : public EveryPluginTest {
 protected:
  void SetUp() override {
    AI_SKIP_UNLESS_INJECTION_REACHES_PLUGINS();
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

INSTANTIATE_FOR_EVERY_PLUGIN(InstanceLifetime);

}  // namespace
}  // namespace reliability
