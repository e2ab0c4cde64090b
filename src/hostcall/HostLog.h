// The log line: one printf-formatted line to the host's log with IPC_MSG_LOG. It uses nothing of
// the instance, so it lives here beside the host-call helper it goes through; a planning step
// writes it through its context (strategy/PlanningContext.h).
#pragma once

#include <cstdarg>
#include <memory>

#if defined(__GNUC__) || defined(__clang__)
#define AI_PRINTF_FORMAT(formatIndex, firstValueIndex) \
  __attribute__((format(printf, formatIndex, firstValueIndex)))
#else
#define AI_PRINTF_FORMAT(formatIndex, firstValueIndex)
#endif

namespace ai {

// One line on its way to the host. Its buffer is made first, so that a caller taking "..." can
// gather the values between va_start and va_end with nothing in between that throws:
//
//   HostLogLine line;                // may throw std::bad_alloc
//   va_start(values, format);
//   line.Format(format, values);     // throws nothing
//   va_end(values);
//   line.Send();                     // the callback of the running request (CallHost)
class HostLogLine {
 public:
  HostLogLine();

  // Formats by the printf rules, cut after AI_LOG_MAX_CHARS characters. The format must be a
  // literal of ours: never pass outside text as the format.
  void Format(const char* format, std::va_list values) noexcept AI_PRINTF_FORMAT(2, 0);

  // Sends the line with IPC_MSG_LOG. The text is the host's to read only during the call.
  void Send() const;

 private:
  std::unique_ptr<char[]> text_;
};

}  // namespace ai
