#include "HostLink.h"

#include <chrono>
#include <cstdint>

namespace hostcheck {

thread_local int t_callbackRunning = 0;

namespace {

// Marks the thread as inside a callback for the guard's lifetime, also when the host throws.
class CallbackMark {
 public:
  explicit CallbackMark(int message) : previous_(t_callbackRunning) { t_callbackRunning = message; }
  ~CallbackMark() { t_callbackRunning = previous_; }
  CallbackMark(const CallbackMark&) = delete;
  CallbackMark& operator=(const CallbackMark&) = delete;

 private:
  int previous_;
};

}  // namespace

void HostLink::Call(int message, const void* inputs, const void* outputs) const {
  const CallbackMark mark(message);
  const auto start = std::chrono::steady_clock::now();
  callback_(message, inputs, outputs);
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  times_.Add(message, took.count());
}

void HostLink::Log(const std::string& line) const {
  const std::string text = line.substr(0, AI_LOG_MAX_CHARS);
  const std::int32_t level = AI_LOG_LEVEL;
  const void* inputs[2] = {&level, text.c_str()};
  Call(IPC_MSG_LOG, inputs, nullptr);
}

}  // namespace hostcheck
