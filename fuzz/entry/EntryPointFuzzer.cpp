// The whole entry point, driven by a host that the input plays: the input decides the sequence
// of messages (instance lifecycle, requests, unknown message values, null arrays and slots) and,
// through FuzzedHost, every answer to every callback.
//
// Besides what the sanitizers and libFuzzer's leak check find, each step is held to a model:
// the instance's state decides whether a request makes any host call; a world refresh must leave
// exactly the world the host described; a planning request must make exactly the calls and send
// exactly the edit text that the configuration's facts call for (tests/support/PlanningModel.h,
// fed by cmake/AiConfigurations.cmake), so a new configuration is modelled as declared.
//
// After any answer the host may call back in with a nested message, as a careless host might.
// The model follows ai/ipc.h: a nested request makes no host call and changes nothing, a nested
// lifecycle message changes the instance's state at once, and the outer request still makes
// exactly the calls it would have made undisturbed. A refresh whose instance a nested message
// replaced leaves the new instance (if any) with an empty world. The
// one-shot flag belongs to the loaded library and so lives on from input to input, here as in
// the plug-in: the model's copy lives as long as the process, like the flag it mirrors.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ai/ipc.h"
#include "entry/FuzzedHost.h"
#include "plugin/CPlugin.h"
#include "plugin/CurrentPlugin.h"
#include "support/ConfigurationFacts.h"
#include "support/PlanningModel.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

namespace {

using fuzzcheck::Require;
using fuzzhost::FuzzedHost;
using fuzzhost::PlanTextVerdict;

constexpr int kPlanText = IPC_MSG_GET_PLAN_TEXT;
constexpr int kLog = IPC_MSG_LOG;

// The configuration's facts, as cmake/AiConfigurations.cmake declares them.
const aitest::ConfigurationFacts& Facts() {
  static const aitest::ConfigurationFacts* const facts = aitest::FactsOf(AI_FUZZ_CONFIGURATION);
  Require(facts != nullptr, "the configuration has no facts");
  return *facts;
}

// The planning step's prediction, with its one-shot state, as the library holds it.
aitest::PlanningModel& Model() {
  static aitest::PlanningModel model(Facts());
  return model;
}

enum class InstanceState { None, Created, Ready };

class Driver {
 public:
  explicit Driver(FuzzedDataProvider& input) : input_(input), host_(input, Facts().knownSkills) {
    host_.OnEachAnswer([this] { MaybeCallBackIn(); });
  }

  void Step() {
    switch (input_.ConsumeIntegralInRange(0, 11)) {
      case 0: Init(); break;
      case 1: InitWithoutReplySlot(); break;
      case 2:
      case 3: SetCallback(&FuzzedHost::Callback); break;
      case 4: SetCallback(nullptr); break;
      case 5: Send(IPC_MSG_SET_CALLBACK, nullptr, nullptr); break;
      case 6: Destroy(); break;
      case 7:
      case 8: Plan(); break;
      case 9:
      case 10: UpdateWorld(); break;
      default: UnknownMessage(); break;
    }
    CheckInstance();
  }

  void Destroy() {
    Send(IPC_MSG_DESTROY, nullptr, nullptr);
    instance_ = InstanceState::None;
  }

 private:
  // Sends one message from outside and returns the instance's state when it was sent.
  InstanceState Send(int message, const void* inputs, const void* outputs) {
    const InstanceState before = instance_;
    host_.BeginRequest();
    instanceReplaced_ = false;
    IPCProcessMsg(message, inputs, outputs);
    Require(host_.PlanTextReturned(), "the plan text was never returned to the host");
    const bool handled = message == IPC_MSG_PLAN || message == IPC_MSG_UPDATE_WORLD;
    if (!handled || before != InstanceState::Ready) {
      Require(host_.messages().empty(), "a host call where none may be made");
    }
    return before;
  }

  // Rarely, from inside a host call: one message back into the plug-in. None of them may call
  // the host; the lifecycle ones change the model's state as they would outside a request.
  void MaybeCallBackIn() {
    if (input_.ConsumeIntegralInRange(0, 31) != 31) return;
    const std::size_t callsBefore = host_.messages().size();
    switch (input_.ConsumeIntegralInRange(0, 5)) {
      case 0: {
        std::int32_t reply = -1;
        const void* outputs[1] = {&reply};
        IPCProcessMsg(IPC_MSG_INIT, nullptr, outputs);
        Require(reply == AI_INIT_REPLY, "a nested IPC_MSG_INIT did not reply 3");
        instance_ = InstanceState::Created;
        instanceReplaced_ = true;
        break;
      }
      case 1: NestedSetCallback(&FuzzedHost::Callback); break;
      case 2: NestedSetCallback(nullptr); break;
      case 3:
        IPCProcessMsg(IPC_MSG_DESTROY, nullptr, nullptr);
        instance_ = InstanceState::None;
        instanceReplaced_ = true;
        break;
      case 4: IPCProcessMsg(IPC_MSG_PLAN, nullptr, nullptr); break;
      default: IPCProcessMsg(IPC_MSG_UPDATE_WORLD, nullptr, nullptr); break;
    }
    Require(host_.messages().size() == callsBefore, "a nested message called the host");
  }

  void NestedSetCallback(IPCHostCallback callback) {
    const void* inputs[1] = {nullptr};
    std::memcpy(&inputs[0], &callback, sizeof callback);
    IPCProcessMsg(IPC_MSG_SET_CALLBACK, inputs, nullptr);
    if (instance_ != InstanceState::None) {
      instance_ = callback != nullptr ? InstanceState::Ready : InstanceState::Created;
    }
  }

  void Init() {
    std::int32_t reply = -1;
    const void* outputs[1] = {&reply};
    Send(IPC_MSG_INIT, nullptr, outputs);
    Require(reply == AI_INIT_REPLY, "IPC_MSG_INIT did not reply 3");
    instance_ = InstanceState::Created;
  }

  void InitWithoutReplySlot() {
    const void* outputs[1] = {nullptr};
    Send(IPC_MSG_INIT, nullptr, input_.ConsumeBool() ? outputs : nullptr);
    instance_ = InstanceState::Created;
  }

  void SetCallback(IPCHostCallback callback) {
    const void* inputs[1] = {nullptr};
    std::memcpy(&inputs[AI_SET_CALLBACK_IN_CALLBACK], &callback, sizeof callback);
    Send(IPC_MSG_SET_CALLBACK, inputs, nullptr);
    if (instance_ != InstanceState::None) {
      instance_ = callback != nullptr ? InstanceState::Ready : InstanceState::Created;
    }
  }

  // Any value that is not one of the five messages, with arrays whose slots point to zeroes.
  void UnknownMessage() {
    int message = input_.ConsumeIntegral<int>();
    if (message == IPC_MSG_INIT || message == IPC_MSG_SET_CALLBACK || message == IPC_MSG_DESTROY ||
        message == IPC_MSG_PLAN || message == IPC_MSG_UPDATE_WORLD) {
      message = 0;
    }
    alignas(8) unsigned char zeroes[64] = {};
    const void* slots[4] = {zeroes, zeroes, zeroes, zeroes};
    const bool arrays = input_.ConsumeBool();
    Send(message, arrays ? slots : nullptr, arrays ? slots : nullptr);
  }

  void CheckInstance() const {
    const ai::CPlugin* plugin = ai::CurrentPlugin();
    Require((plugin != nullptr) == (instance_ != InstanceState::None), "instance state");
    if (plugin == nullptr) return;
    Require((plugin->callback != nullptr) == (instance_ == InstanceState::Ready), "callback state");
  }

  void UpdateWorld() {
    if (Send(IPC_MSG_UPDATE_WORLD, nullptr, nullptr) != InstanceState::Ready) return;
    Require(host_.WorldRefreshComplete(), "the world refresh stopped before its last call");
    if (instanceReplaced_) return RequireEmptyWorldIfAny();
    const ai::CPlugin& plugin = *ai::CurrentPlugin();
    const fuzzhost::ExpectedWorld& world = host_.expectedWorld();
    fuzzcheck::RequireSoundList(plugin.teamPlayers, "teamPlayers");
    fuzzcheck::RequireSoundList(plugin.otherPlayers, "otherPlayers");
    fuzzcheck::RequireSoundList(plugin.flags, "flags");
    CheckPlayers(plugin.teamPlayers, world.teamPlayers);
    CheckPlayers(plugin.otherPlayers, world.otherPlayers);
    Require(plugin.flags.count == static_cast<std::int32_t>(world.flags.size()), "flag count");
    for (std::int32_t j = 0; j < plugin.flags.count; ++j) {
      const ai::CFlag& flag = *plugin.flags.items[j];
      Require(flag.id == world.flags[j].id, "flag id");
      Require(SameVector(flag.vectorA, world.flags[j].vectorA) &&
                  SameVector(flag.vectorB, world.flags[j].vectorB),
              "flag vectors");
    }
  }

  // The refresh ran on an instance that a nested message took out of service: whatever instance
  // is current now is a new one, with nothing in its lists.
  static void RequireEmptyWorldIfAny() {
    const ai::CPlugin* plugin = ai::CurrentPlugin();
    if (plugin == nullptr) return;
    Require(plugin->teamPlayers.count == 0 && plugin->otherPlayers.count == 0 &&
                plugin->flags.count == 0,
            "a new instance holds a world");
  }

  static bool SameVector(const ai::Vector3D& stored, const fuzzhost::VectorBytes& expected) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&stored) + AI_VECTOR3D_OFFSET_X;
    return std::memcmp(bytes, expected.bytes, sizeof expected.bytes) == 0;
  }

  static void CheckPlayers(const ai::CStack<ai::CPlayer*>& list,
                           const std::vector<fuzzhost::ExpectedPlayer>& expected) {
    Require(list.count == static_cast<std::int32_t>(expected.size()), "player count");
    for (std::int32_t i = 0; i < list.count; ++i) {
      const ai::CPlayer& player = *list.items[i];
      Require(player.id == expected[i].id, "player id");
      Require(std::memcmp(&player.value, expected[i].value, sizeof player.value) == 0,
              "player value");
      Require(SameVector(player.vectorA, expected[i].vectorA) &&
                  SameVector(player.vectorB, expected[i].vectorB),
              "player vectors");
    }
  }

  // The calls and the edit text that the configuration's facts predict. Whether the plan text
  // was readable is what the plug-in answered, held to the verdict of the text where it has one.
  void Plan() {
    if (Send(IPC_MSG_PLAN, nullptr, nullptr) != InstanceState::Ready) return;
    const std::vector<std::string>& edits = host_.editTexts();
    Require(edits.size() <= 1, "more than one IPC_MSG_EDIT_PLAN in a request");
    if (!Facts().modelled) return;  // its line states no facts: the protocol is all there is
    const bool answered = !edits.empty();
    const aitest::ExpectedRequest expected = Model().Next(host_.statusSeen(), answered);
    Require(host_.messages() == expected.calls, "the planning request's calls");
    if (Made(expected.calls, kPlanText)) {
      if (host_.planVerdict() == PlanTextVerdict::Read)
        Require(answered, "a readable plan text was refused");
      if (host_.planVerdict() == PlanTextVerdict::Refused) {
        Require(!answered, "a plan text with an unknown skill was answered");
      }
    }
    if (expected.editText) Require(edits.front() == *expected.editText, "the edit text");
    const std::vector<std::string> logs = Made(expected.calls, kLog)
                                              ? std::vector<std::string>{Facts().logLine}
                                              : std::vector<std::string>{};
    Require(host_.logTexts() == logs, "the log line");
  }

  static bool Made(const std::vector<int>& calls, int message) {
    return std::find(calls.begin(), calls.end(), message) != calls.end();
  }

  FuzzedDataProvider& input_;
  FuzzedHost host_;
  InstanceState instance_ = InstanceState::None;
  // A nested IPC_MSG_INIT or IPC_MSG_DESTROY came during the message being sent.
  bool instanceReplaced_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Driver driver(input);
  for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) driver.Step();
  // Every input ends without an instance, so that each starts from none and a leak of any
  // request shows in libFuzzer's leak check of this input.
  driver.Destroy();
  return 0;
}
