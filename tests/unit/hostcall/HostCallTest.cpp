// CallHost goes to the callback of the innermost scope, and to none outside every scope: a host
// call made outside a request (no callback chosen) must not call through a null pointer, and a
// scope that ends gives the one around it back.
#include "hostcall/HostCall.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/ipc.h"

namespace ai {
namespace {

std::vector<int> outerMessages;
std::vector<int> innerMessages;

void Outer(int message, const void*, const void*) { outerMessages.push_back(message); }
void Inner(int message, const void*, const void*) { innerMessages.push_back(message); }

TEST(HostCall, GoesToTheInnermostScopeAndNowhereOutsideOne) {
  outerMessages.clear();
  innerMessages.clear();
  CallHost(IPC_MSG_LOG, nullptr, nullptr);
  {
    const HostCallScope outer(&Outer);
    {
      const HostCallScope inner(&Inner);
      CallHost(IPC_MSG_GET_STATUS, nullptr, nullptr);
    }
    CallHost(IPC_MSG_EDIT_PLAN, nullptr, nullptr);
  }
  CallHost(IPC_MSG_LOG, nullptr, nullptr);
  EXPECT_EQ(innerMessages, std::vector<int>{IPC_MSG_GET_STATUS});
  EXPECT_EQ(outerMessages, std::vector<int>{IPC_MSG_EDIT_PLAN});
}

}  // namespace
}  // namespace ai
