#include "strategy/PlanningContext.h"

#include <cstdarg>

#include "ai/ipc.h"
#include "hostcall/HostCall.h"

namespace ai {

std::int32_t PlanningContext::AskHostStatus() const {
  std::int32_t status = 0;
  const void* outputs[1] = {&status};
  CallHost(IPC_MSG_GET_STATUS, nullptr, outputs);
  return status;
}

// The buffer is made before va_start: nothing between va_start and va_end throws.
void PlanningContext::Log(const char* format, ...) const {
  HostLogLine line;
  std::va_list values;
  va_start(values, format);
  line.Format(format, values);
  va_end(values);
  line.Send();
}

}  // namespace ai
