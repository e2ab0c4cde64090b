// A tiny host, built against the installed package only: it loads one plug-in, starts an instance,
// asks for a world refresh and a planning request, and prints what came back. It exits with 0
// when the plug-in answered as the header promises, so the install test can run it as it is.
#include <ai/ipc.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The callback carries no user pointer, so the host keeps what it learns in a variable of its own.
struct Observed {
  int worldCalls = 0;
  int statusCalls = 0;
  int planTextCalls = 0;
  int editCalls = 0;
  std::string editText;
};
Observed observed;

const char kPlanText[] = "GoToPoint(\"1.5\", \"-2\"), Kick(\"10\")";

const void* InputSlot(const void* inputs, int index) {
  return static_cast<const void* const*>(inputs)[index];
}

void* OutputSlot(const void* outputs, int index) {
  return const_cast<void*>(static_cast<const void* const*>(outputs)[index]);
}

template <typename Value>
void WriteSlot(const void* outputs, int index, Value value) {
  std::memcpy(OutputSlot(outputs, index), &value, sizeof value);
}

// Two calls: the sizes first, then the ids into the plug-in's arrays.
void AnswerPlayerIds(const void* outputs) {
  WriteSlot<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT, 2);
  WriteSlot<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT, 1);
  if (auto* team =
          static_cast<std::int32_t*>(OutputSlot(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS))) {
    team[0] = 7;
    team[1] = 9;
  }
  if (auto* others =
          static_cast<std::int32_t*>(OutputSlot(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS)))
    others[0] = 4;
}

// The vectors are the plug-in's objects: the host writes the fields in place, never the header.
void WriteVector(void* vector, double x, double y, double z, std::int32_t tag) {
  auto* view = static_cast<AI_Vector3D*>(vector);
  view->x = x;
  view->y = y;
  view->z = z;
  view->tag = tag;
}

void AnswerPlayer(const void* inputs, const void* outputs) {
  std::int32_t id = 0;
  std::memcpy(&id, InputSlot(inputs, AI_GET_PLAYER_IN_ID), sizeof id);
  WriteSlot<double>(outputs, AI_GET_PLAYER_OUT_VALUE, id * 0.5);
  WriteVector(OutputSlot(outputs, AI_GET_PLAYER_OUT_VECTOR_A), id, -id, 0.0, 1);
  WriteVector(OutputSlot(outputs, AI_GET_PLAYER_OUT_VECTOR_B), 0.0, 0.0, 0.5, 2);
}

void AnswerFlags(const void* outputs) {
  WriteSlot<std::int32_t>(outputs, AI_GET_FLAGS_OUT_COUNT, 1);
  auto* ids = static_cast<std::int32_t*>(OutputSlot(outputs, AI_GET_FLAGS_OUT_IDS));
  if (ids == nullptr) return;  // the first call asks for the count only
  ids[0] = 11;
  WriteVector(static_cast<void* const*>(OutputSlot(outputs, AI_GET_FLAGS_OUT_VECTORS_A))[0], 52.5,
              34.0, 0.0, 0);
  WriteVector(static_cast<void* const*>(OutputSlot(outputs, AI_GET_FLAGS_OUT_VECTORS_B))[0], -52.5,
              34.0, 0.0, 0);
}

// The text stays ours; the plug-in copies it on the first call and hands it back on the second.
void AnswerPlanText(const void* outputs) {
  ++observed.planTextCalls;
  WriteSlot<const char*>(outputs, AI_GET_PLAN_TEXT_OUT_TEXT, kPlanText);
}

void Callback(int message, const void* inputs, const void* outputs) {
  switch (message) {
    case IPC_MSG_GET_PLAYER_IDS:
      ++observed.worldCalls;
      AnswerPlayerIds(outputs);
      break;
    case IPC_MSG_GET_PLAYER:
      ++observed.worldCalls;
      AnswerPlayer(inputs, outputs);
      break;
    case IPC_MSG_GET_FLAGS:
      ++observed.worldCalls;
      AnswerFlags(outputs);
      break;
    case IPC_MSG_GET_PLAN_TEXT: AnswerPlanText(outputs); break;
    case IPC_MSG_GET_STATUS:
      ++observed.statusCalls;
      WriteSlot<std::int32_t>(outputs, AI_GET_STATUS_OUT_STATUS, AI_CONSUMER_STATUS);
      break;
    case IPC_MSG_LOG:
      std::printf("log: %s\n", static_cast<const char*>(InputSlot(inputs, AI_LOG_IN_TEXT)));
      break;
    case IPC_MSG_EDIT_PLAN:
      ++observed.editCalls;
      observed.editText = static_cast<const char*>(InputSlot(inputs, AI_EDIT_PLAN_IN_TEXT));
      break;
    default: break;
  }
}

// dlsym gives a data pointer; its bytes are the function's address.
IPCProcessMsgFunction EntryPoint(void* library) {
  void* symbol = dlsym(library, "IPCProcessMsg");
  IPCProcessMsgFunction entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

std::int32_t Init(IPCProcessMsgFunction entry) {
  std::int32_t reply = 0;
  const void* outputs[1] = {&reply};
  entry(IPC_MSG_INIT, nullptr, outputs);
  return reply;
}

void SetCallback(IPCProcessMsgFunction entry) {
  IPCHostCallback callback = &Callback;
  const void* inputs[1] = {nullptr};
  std::memcpy(&inputs[AI_SET_CALLBACK_IN_CALLBACK], &callback,
              sizeof callback);  // the slot holds the function itself
  entry(IPC_MSG_SET_CALLBACK, inputs, nullptr);
}

bool Check(bool condition, const char* failure) {
  if (!condition) std::fprintf(stderr, "FAILED: %s\n", failure);
  return condition;
}

}  // namespace

int main() {
  std::printf("plug-in: %s\n", AI_CONSUMER_PLUGIN);
  void* library = dlopen(AI_CONSUMER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load the plug-in: %s\n", dlerror());
    return 1;
  }
  const IPCProcessMsgFunction entry = EntryPoint(library);
  if (!Check(entry != nullptr, "the plug-in exports no IPCProcessMsg")) return 1;

  const std::int32_t reply = Init(entry);
  std::printf("init reply: %d\n", static_cast<int>(reply));
  SetCallback(entry);
  entry(IPC_MSG_UPDATE_WORLD, nullptr, nullptr);
  std::printf("world refresh: %d host calls\n", observed.worldCalls);
  entry(IPC_MSG_PLAN, nullptr, nullptr);
  std::printf("planning request: %d plan text, %d status, %d edit calls\n", observed.planTextCalls,
              observed.statusCalls, observed.editCalls);
  if (observed.editCalls > 0) std::printf("edit text: %s\n", observed.editText.c_str());
  entry(IPC_MSG_DESTROY, nullptr, nullptr);
  dlclose(library);

  bool ok = Check(reply == AI_INIT_REPLY, "IPC_MSG_INIT did not reply 3");
  ok = Check(observed.worldCalls > 0, "the world refresh made no host call") && ok;
  ok = Check(observed.editCalls == 1, "not exactly one IPC_MSG_EDIT_PLAN for the request") && ok;
  // Every shipped configuration acts on its first request with the status it acts on and a plan
  // it can read.
  ok = Check(!observed.editText.empty(), "the first planning request changed nothing") && ok;
  std::printf("%s\n", ok ? "ok" : "failed");
  return ok ? 0 : 1;
}
