/*
 * Asks the host for one number, handed back through a pointer to a local.
 */
#include "strategy/HostStatus.h"

#include "ai/ipc.h"
#include "plugin/HostCall.h"

namespace ai {

std::int32_t AskHostStatus() {
  std::int32_t status = 0;
  const void* outputs[1] = {&status};
  CallHost(IPC_MSG_GET_STATUS, nullptr, outputs);
  return status;
}

}  // namespace ai
