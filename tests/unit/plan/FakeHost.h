// A host inside the unit test: a callback that records every call and lets the test answer it,
// chosen as the callback of the host calls made while it lives. Only one exists
// at a time. Its slots are read as every host of the project reads them
// (host/session/SlotAccess.h).
#pragma once

#include <functional>
#include <vector>

#include "host/session/SlotAccess.h"
#include "hostcall/HostCall.h"

namespace ai {

class FakeHost {
 public:
  struct Call {
    int message;
    const void* inputs;
    const void* outputs;
  };

  FakeHost() { active = this; }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;
  ~FakeHost() { active = nullptr; }

  // Called for every call after it is recorded.
  std::function<void(const Call&)> answer;
  std::vector<Call> calls;
  // The parts of a request run here directly, so the test opens the request's host scope itself.
  HostCallScope scope{&Callback};

 private:
  static void Callback(int message, const void* inputs, const void* outputs) {
    active->calls.push_back({message, inputs, outputs});
    if (active->answer) active->answer(active->calls.back());
  }

  static inline FakeHost* active = nullptr;
};

}  // namespace ai
