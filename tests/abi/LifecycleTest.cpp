// The instance lifecycle, seen from a host, for every built plug-in: the cases that the lifecycle
// checks of the validation library (host/validation/LifecycleChecks.cpp, run for every plug-in
// by tests/abi/ValidationTest.cpp) do not cover. Each catches a fault that no check catches: a null
// callback that destroys the instance instead of leaving it waiting, null inputs to
// IPC_MSG_SET_CALLBACK that drop the callback, and a message outside the protocol that writes into
// its slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/ipc.h"
#include "support/PluginTest.h"

namespace {

using aihost::PluginSession;

class Lifecycle : public EveryPluginTest {
 protected:
  // A world request is handled exactly when an instance with a callback is current, and every
  // plug-in of this protocol answers it with host calls: that is how a host sees the state.
  bool WorldRequestIsHandled() {
    host.ClearCalls();
    session->UpdateWorld();
    const bool handled = !host.calls.empty();
    host.ClearCalls();
    return handled;
  }

  bool RequestsMakeNoCall() {
    host.ClearCalls();
    session->Plan();
    session->UpdateWorld();
    return host.calls.empty();
  }
};

TEST_P(Lifecycle, NullCallbackReturnsTheInstanceToCreated) {
  session->Start();
  session->SetCallback(nullptr);
  EXPECT_TRUE(RequestsMakeNoCall());
  session->SetCallback();
  EXPECT_TRUE(WorldRequestIsHandled());
}

TEST_P(Lifecycle, NullInputsToSetCallbackChangeNothing) {
  session->Start();
  session->Send(IPC_MSG_SET_CALLBACK, nullptr, nullptr);
  EXPECT_TRUE(WorldRequestIsHandled());
}

TEST_P(Lifecycle, MessagesOutsideTheTableDoNothing) {
  session->Start();
  const std::int32_t untouched = 77;
  for (int message : {0, 256, 260, 512, 515, 1025, 2051, -1}) {
    std::int32_t slot = untouched;
    const void* slots[4] = {&slot, &slot, &slot, &slot};
    host.ClearCalls();
    session->Send(message, slots, slots);
    EXPECT_TRUE(host.calls.empty()) << "message " << message;
    EXPECT_EQ(slot, untouched) << "message " << message;
  }
  EXPECT_TRUE(WorldRequestIsHandled());
}

INSTANTIATE_FOR_EVERY_PLUGIN(Lifecycle);

}  // namespace
