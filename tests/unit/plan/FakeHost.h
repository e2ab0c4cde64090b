// A host inside the unit test: a current plug-in instance whose callback records every call and
// lets the test answer it. Only one exists at a time; it removes the instance when destroyed.
// Its slots are read as every host of the project reads them (host/loading/SlotAccess.h).
#pragma once

#include <functional>
#include <vector>

#include "host/loading/SlotAccess.h"
#include "plugin/CPlugin.h"
#include "plugin/CurrentPlugin.h"

namespace ai {

class FakeHost {
 public:
  struct Call {
    int message;
    const void* inputs;
    const void* outputs;
  };

  FakeHost() {
    plugin.callback = &Callback;
    SetCurrentPlugin(&plugin);
    active = this;
  }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;
  ~FakeHost() {
    SetCurrentPlugin(nullptr);
    active = nullptr;
  }

  // Called for every call after it is recorded.
  std::function<void(const Call&)> answer;
  std::vector<Call> calls;
  CPlugin plugin;

 private:
  static void Callback(int message, const void* inputs, const void* outputs) {
    active->calls.push_back({message, inputs, outputs});
    if (active->answer) active->answer(active->calls.back());
  }

  static inline FakeHost* active = nullptr;
};

}  // namespace ai
