/*
 * Wraps each call to the host in a thread mark, a timer and a catch. A callback that returns adds
 * its duration; one that throws is noted and replaced by CallbackThrew, so callers handle a single
 * type whatever the host threw. The mark is what lets IPCProcessMsg recognise a call from inside a
 * callback.
 */
#include "HostLink.h"

#include <chrono>
#include <cstdint>
#include <exception>

#include "FailureBoundary.h"

namespace hostcheck {

thread_local int t_callbackRunning = 0;

namespace {

// Marks the thread as inside a callback for the guard's lifetime, also when the host throws or
// its thread ends inside the callback.
class CallbackMark {
 public:
  // Keeps the earlier value and puts it back, rather than 0, so that nested marks would unwind
  // correctly.
  explicit CallbackMark(int message) : previous_(t_callbackRunning) { t_callbackRunning = message; }
  ~CallbackMark() { t_callbackRunning = previous_; }
  CallbackMark(const CallbackMark&) = delete;
  CallbackMark& operator=(const CallbackMark&) = delete;

 private:
  int previous_;
};

// What the exception being handled says about itself.
std::string WhatIsThrown() {
  try {
    // Rethrows the current exception to learn its type, so this may run only inside a handler;
    // elsewhere it would terminate the process.
    throw;
  } catch (const std::exception& thrown) {
    return thrown.what();
  } catch (...) {
    return "an exception that is no std::exception";
  }
}

}  // namespace

void CallbackThrows::Note(int message, const std::string& what) {
  if (total++ == 0) {
    firstMessage = message;
    firstWhat = what;
  }
  ++byMessage[message];
}

std::string CallbackThrows::Counts() const {
  std::string counts;
  for (const auto& entry : byMessage) {
    counts += (counts.empty() ? "" : ", ") + CallbackMessageName(entry.first) + " " +
              std::to_string(entry.second);
  }
  return counts;
}

void HostLink::Call(int message, const void* inputs, const void* outputs) const {
  const CallbackMark mark(message);
  const auto start = std::chrono::steady_clock::now();
  bool threw = false;
  StopFailures([&] { callback_(message, inputs, outputs); },
               [&] {
                 throws_.Note(message, WhatIsThrown());
                 threw = true;
               });
  // Raised after the handler has ended, and before the duration is added: calls that threw do not
  // count in the times.
  if (threw) throw CallbackThrew{};
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  times_.Add(message, took.count());
}

void HostLink::Log(const std::string& line) const {
  // A named copy, because the host gets a pointer into it that must last through the call.
  const std::string text = line.substr(0, AI_LOG_MAX_CHARS);
  const std::int32_t level = AI_LOG_LEVEL;
  const void* inputs[2] = {&level, text.c_str()};
  Call(IPC_MSG_LOG, inputs, nullptr);
}

}  // namespace hostcheck
