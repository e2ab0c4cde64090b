#include "hostcall/HostLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ai/ipc.h"
#include "hostcall/HostCall.h"

namespace ai {
namespace {

constexpr std::size_t kLineBytes = AI_LOG_MAX_CHARS + 1;

}  // namespace

HostLogLine::HostLogLine() : text_(new char[kLineBytes]) {}

void HostLogLine::Format(const char* format, std::va_list values) noexcept {
  // vsnprintf writes at most kLineBytes - 1 characters and always terminates.
  const int written = std::vsnprintf(text_.get(), kLineBytes, format, values);
  if (written < 0) text_[0] = '\0';  // an encoding error leaves the contents unspecified
}

void HostLogLine::Send() const {
  const std::int32_t level = AI_LOG_LEVEL;
  const void* inputs[2] = {&level, text_.get()};
  CallHost(IPC_MSG_LOG, inputs, nullptr);
}

}  // namespace ai
