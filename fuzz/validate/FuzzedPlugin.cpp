// A plug-in whose behaviour the fuzz input decides, for fuzz-validate: built as a library, and
// linked into the fuzzer itself (AI_FUZZED_PLUGIN_LINKED) for the checks it runs in its process. It
// reads its choices from the fuzzer's process (AiFuzzedPluginChoices, found at run time, so that
// every fresh copy of the library that validate loads reads the same input from its start). A
// choice of 0, and the end of the input, is the protocol's way; the others are what a faulty
// plug-in does: wrong or missing replies, calls left out, doubled or out of order, texts of any
// bytes, exceptions out of IPCProcessMsg, and, only where the fuzzer allows it (in a child process
// with a timeout), hangs and crashes.
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/ipc.h"
#ifdef AI_FUZZED_PLUGIN_LINKED
#include "validate/LinkedFuzzedPlugin.h"
#endif

namespace {

using Slots = const void* const*;
using ChoicesFunction = const std::uint8_t* (*)(std::size_t* size, int* mayHang);

const std::uint8_t* g_bytes = nullptr;
std::size_t g_size = 0;
std::size_t g_at = 0;
int g_mayHang = 0;
bool g_fetched = false;
bool g_instance = false;
IPCHostCallback g_callback = nullptr;

std::uint8_t Next() {
  if (!g_fetched) {
    g_fetched = true;
    const auto choices =
        reinterpret_cast<ChoicesFunction>(dlsym(RTLD_DEFAULT, "AiFuzzedPluginChoices"));
    if (choices != nullptr) g_bytes = choices(&g_size, &g_mayHang);
  }
  return g_at < g_size ? g_bytes[g_at++] : 0;
}

// One choice among `count`, 0 the most likely.
int Choose(int count) {
  const int byte = Next();
  return byte < 128 ? 0 : byte % count;
}

std::string Bytes() {
  std::string text;
  for (int length = Next() % 48; length > 0; --length) {
    const char c = static_cast<char>(Next());
    if (c != 0) text += c;
  }
  return text;
}

const void* Slot(const void* array, int index) {
  return array == nullptr ? nullptr : static_cast<Slots>(array)[index];
}

void Misbehave(int choice) {
  if (choice == 1) throw std::runtime_error("the fuzzed plug-in threw");
  if (choice == 2 && g_mayHang != 0) {
    for (;;) pause();
  }
  if (choice == 3 && g_mayHang != 0) {
    // As a plug-in's own abort ends a host's process: past the fuzzer's crash handler, which
    // the child process validate forks has inherited and would report as the fuzzer's crash.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
  }
}

void Call(int message, const void* inputs, const void* outputs) {
  if (g_callback != nullptr) g_callback(message, inputs, outputs);
}

std::string ReadPlanText() {
  unsigned char flag = 1;
  const char* text = nullptr;
  const void* inputs[1] = {&flag};
  const void* outputs[1] = {&text};
  Call(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  std::string copy = text != nullptr ? text : "";
  flag = 0;
  if (Choose(4) != 1) Call(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);  // 1: never released
  return copy;
}

void Plan() {
  const int order = Choose(4);
  if (order != 1) ReadPlanText();  // 1: no plan read
  if (Choose(3) == 0) {
    std::int32_t status = 0;
    const void* outputs[1] = {&status};
    Call(IPC_MSG_GET_STATUS, nullptr, outputs);
  }
  if (Choose(4) == 1) {
    const std::string line = Bytes();
    const std::int32_t level = Choose(2) == 0 ? AI_LOG_LEVEL : 7;
    const void* inputs[2] = {&level, line.c_str()};
    Call(IPC_MSG_LOG, inputs, nullptr);
  }
  Misbehave(Choose(6));
  const int edits = Choose(3) == 0 ? 1 : Next() % 3;  // none, one or two answers
  for (int i = 0; i < edits; ++i) {
    static const char* const kEdits[] = {"", "clear", "insert -1 Kick(\"1\")", "delete 0",
                                         "set 0 Turn(\"2\")"};
    const int pick = Choose(7);
    const std::string edit = pick < 5 ? kEdits[pick] : Bytes();
    const void* inputs[1] = {Choose(8) == 1 ? nullptr : edit.c_str()};
    Call(IPC_MSG_EDIT_PLAN, inputs, nullptr);
  }
  if (order == 2) Call(0x7fff, nullptr, nullptr);  // a message the protocol does not have
  if (order == 3) ReadPlanText();                  // a second read in one request
}

void Vector(std::vector<unsigned char>& storage) { storage.assign(AI_VECTOR3D_SIZE, 0); }

void Players(std::int32_t teamFlag, const std::vector<std::int32_t>& ids, std::int32_t count) {
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(ids.size()); ++i) {
    if (Choose(8) == 1) continue;  // a player left out
    unsigned char flag = static_cast<unsigned char>(Choose(8) == 1 ? !teamFlag : teamFlag);
    std::int32_t id = ids[static_cast<std::size_t>(i)] + (Choose(8) == 1 ? 1000 : 0);
    double value = 0;
    std::vector<unsigned char> a, b;
    Vector(a);
    Vector(b);
    const void* inputs[2] = {&flag, &id};
    const void* outputs[3] = {&value, a.data(), b.data()};
    Call(IPC_MSG_GET_PLAYER, inputs, outputs);
  }
}

void UpdateWorld() {
  std::int32_t counts[2] = {0, 0};
  const void* outputs[4] = {&counts[0], &counts[1], nullptr, nullptr};
  Call(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
  for (std::int32_t& count : counts) count = count < 0 ? 0 : count > 64 ? 64 : count;
  std::vector<std::int32_t> ids[2] = {
      std::vector<std::int32_t>(static_cast<std::size_t>(counts[0]) + 1),
      std::vector<std::int32_t>(static_cast<std::size_t>(counts[1]) + 1)};
  const std::int32_t allocated[2] = {counts[0], counts[1]};
  outputs[2] = ids[0].data();
  outputs[3] = ids[1].data();
  if (Choose(6) != 1) Call(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);  // 1: no second call
  for (int list = 0; list < 2; ++list) {
    const std::int32_t count = counts[list] < allocated[list] ? counts[list] : allocated[list];
    Players(list == 0 ? 1 : 0, ids[list], count < 0 ? 0 : count);
  }
  Misbehave(Choose(6));
  if (Choose(6) == 1) return;  // no flags asked for
  std::int32_t flagCount = 0;
  const void* flagOutputs[4] = {&flagCount, nullptr, nullptr, nullptr};
  Call(IPC_MSG_GET_FLAGS, nullptr, flagOutputs);
  if (flagCount <= 0) return;
  if (flagCount > 64) flagCount = 64;
  std::vector<std::int32_t> flagIds(static_cast<std::size_t>(flagCount));
  std::vector<std::vector<unsigned char>> storage(static_cast<std::size_t>(flagCount) * 2);
  std::vector<void*> vectors[2];
  for (std::size_t i = 0; i < storage.size(); ++i) {
    Vector(storage[i]);
    vectors[i % 2].push_back(storage[i].data());
  }
  flagOutputs[1] = flagIds.data();
  flagOutputs[2] = vectors[0].data();
  flagOutputs[3] = vectors[1].data();
  Call(IPC_MSG_GET_FLAGS, nullptr, flagOutputs);
}

void Handle(int message, const void* inputs, const void* outputs) {
  switch (message) {
    case IPC_MSG_INIT: {
      const int choice = Choose(5);
      if (void* reply = const_cast<void*>(Slot(outputs, 0))) {
        const std::int32_t value = choice == 1 ? 7 : AI_INIT_REPLY;
        if (choice != 2) std::memcpy(reply, &value, sizeof value);
      }
      Misbehave(choice == 3 ? 1 : 0);
      g_instance = choice != 4;
      g_callback = nullptr;
      break;
    }
    case IPC_MSG_SET_CALLBACK:
      if (g_instance && inputs != nullptr && Choose(6) != 1) {
        std::memcpy(&g_callback, static_cast<Slots>(inputs), sizeof g_callback);
      }
      break;
    case IPC_MSG_DESTROY:
      if (Choose(6) != 1) {
        g_instance = false;
        g_callback = nullptr;
      }
      break;
    case IPC_MSG_PLAN:
      if (g_instance && g_callback != nullptr) Plan();
      break;
    case IPC_MSG_UPDATE_WORLD:
      if (g_instance && g_callback != nullptr) UpdateWorld();
      break;
    default:
      if (Choose(8) == 1) Call(IPC_MSG_LOG, nullptr, nullptr);
      break;
  }
}

}  // namespace

#ifdef AI_FUZZED_PLUGIN_LINKED
// Linked into the fuzzer, which hands out this entry point to every check session, resetting what
// a fresh load of the library would start anew.
void AiFuzzedPluginReset() {
  g_bytes = nullptr;
  g_size = 0;
  g_at = 0;
  g_mayHang = 0;
  g_fetched = false;
  g_instance = false;
  g_callback = nullptr;
}

void AiFuzzedPluginProcessMsg(int message, const void* inputs, const void* outputs) {
  Handle(message, inputs, outputs);
}
#else
extern "C" __attribute__((visibility("default"))) void IPCProcessMsg(int message,
                                                                     const void* inputs,
                                                                     const void* outputs) {
  Handle(message, inputs, outputs);
}
#endif
