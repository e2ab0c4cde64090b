// CPlugin::Log: one formatted line to the host's log.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "plugin/CPlugin.h"
#include "plugin/HostCall.h"

namespace ai {

void CPlugin::Log(const char* format, ...) const {
  constexpr std::size_t kBufferBytes = AI_LOG_MAX_CHARS + 1;
  std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
  va_list values;
  va_start(values, format);
  // vsnprintf writes at most kBufferBytes - 1 characters and always terminates.
  const int written = std::vsnprintf(buffer.get(), kBufferBytes, format, values);
  va_end(values);
  if (written < 0) buffer[0] = '\0';  // an encoding error leaves the contents unspecified

  const std::int32_t level = AI_LOG_LEVEL;
  const void* inputs[2] = {&level, buffer.get()};
  CallHost(IPC_MSG_LOG, inputs, nullptr);
}

}  // namespace ai
