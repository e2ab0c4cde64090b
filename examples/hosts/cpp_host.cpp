// cpp_host.cpp - the host of minimal.c written in C++17: the library, the instance and the plan
// are objects that clean up after themselves, and the callback reaches the host object through
// the one static pointer that a callback without a user pointer needs.
//
// It plays the same match with the same answers as minimal.c (and as examples/example-hosts.toml
// does with ai-host run) and prints the plan it ended with.
//
//   cpp_host path/to/libAI.so        (AI.dll on Windows)
#include <ai/host_plan.h>
#include <ai/ipc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The plug-in library, unloaded at the end of its scope.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* path) {
#ifdef _WIN32
    handle_ = LoadLibraryA(path);
#else
    // RTLD_NOW resolves the library's symbols at load time, so an unresolved function fails here
    // and not in the middle of a match.
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
    if (handle_ == nullptr) throw std::runtime_error(std::string("cannot load ") + path);
#ifdef _WIN32
    FARPROC symbol = GetProcAddress(handle_, "IPCProcessMsg");
#else
    void* symbol = dlsym(handle_, "IPCProcessMsg");
#endif
    // The bytes of the symbol are the function's address.
    std::memcpy(&entry_, &symbol, sizeof entry_);
    if (entry_ == nullptr) {
      // A constructor that throws gets no destructor call, so the library has to be released by
      // hand before the exception leaves.
      Unload();
      throw std::runtime_error(std::string(path) + " exports no IPCProcessMsg");
    }
  }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary() { Unload(); }

  // Runs the plug-in synchronously: the host callback can be entered from inside this call, before
  // it returns.
  void Send(int message, const void* inputs = nullptr, const void* outputs = nullptr) const {
    entry_(message, inputs, outputs);
  }

 private:
  void Unload() {
#ifdef _WIN32
    FreeLibrary(handle_);
#else
    dlclose(handle_);
#endif
  }

#ifdef _WIN32
  HMODULE handle_ = nullptr;
#else
  void* handle_ = nullptr;
#endif
  IPCProcessMsgFunction entry_ = nullptr;
};

struct PlanDeleter {
  void operator()(AI_HostPlan* plan) const { ai_host_plan_destroy(plan); }
};
using Plan = std::unique_ptr<AI_HostPlan, PlanDeleter>;

// Value must be exactly the type the slot points to, since the cast checks nothing. Callers
// passing a plain integer literal therefore name std::int32_t, while id * 0.5 is already a double.
template <typename Value>
void Write(const void* outputs, int slot, Value value) {
  *static_cast<Value*>(const_cast<void*>(AI_SLOT(outputs, slot))) = value;
}

// Sets the four data fields one by one and leaves the rest of the struct alone. Assigning a whole
// AI_Vector3D would also overwrite its header, which belongs to the plug-in's object.
void WriteVector(const void* slot, double x, double y, double z, std::int32_t tag) {
  auto* vector = static_cast<AI_Vector3D*>(const_cast<void*>(slot));
  vector->x = x;
  vector->y = y;
  vector->z = z;
  vector->tag = tag;
}

class Host {
 public:
  explicit Host(const char* planText) : plan_(ai_host_plan_create()) {
    AI_HostError error;
    // The null test comes first, so set_text is not reached without a plan. If the text is
    // refused, the member plan_ is already built and frees the plan although this constructor
    // throws.
    if (!plan_ || ai_host_plan_set_text(plan_.get(), planText, &error) != 0)
      throw std::runtime_error("cannot make the plan");
    // Set last, so a constructor that threw leaves no pointer to a half-made host. The pointer is
    // also why a Host cannot be copied, and a second Host would take over the callbacks of the
    // first.
    active = this;
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  // Messages that arrive later find a null pointer in Callback and are ignored.
  ~Host() { active = nullptr; }

  static void Callback(int message, const void* inputs, const void* outputs) {
    if (active != nullptr) active->Answer(message, inputs, outputs);
  }

  std::int32_t status = 0;
  int editTexts = 0;
  int refused = 0;
  const char* PlanText() const { return ai_host_plan_text(plan_.get()); }

 private:
  void Answer(int message, const void* inputs, const void* outputs) {
    switch (message) {
      case IPC_MSG_GET_PLAN_TEXT:
        // The slot receives the pointer to the plan's text, not a copy, and is left untouched when
        // the flag is anything but 1.
        if (*static_cast<const unsigned char*>(AI_SLOT(inputs, AI_GET_PLAN_TEXT_IN_FLAG)) == 1)
          Write(outputs, AI_GET_PLAN_TEXT_OUT_TEXT, PlanText());
        break;
      case IPC_MSG_GET_STATUS: Write(outputs, AI_GET_STATUS_OUT_STATUS, status); break;
      case IPC_MSG_GET_PLAYER_IDS: AnswerPlayerIds(outputs); break;
      case IPC_MSG_GET_PLAYER: AnswerPlayer(inputs, outputs); break;
      case IPC_MSG_GET_FLAGS: AnswerFlags(outputs); break;
      case IPC_MSG_LOG:
        std::printf("log: %s\n", static_cast<const char*>(AI_SLOT(inputs, AI_LOG_IN_TEXT)));
        break;
      case IPC_MSG_EDIT_PLAN:
        Apply(static_cast<const char*>(AI_SLOT(inputs, AI_EDIT_PLAN_IN_TEXT)));
        break;
      default: break;
    }
  }

  // Serves both calls of the protocol: the counts are written each time, the ids only when the
  // array pointers are there. The counts must match the ids written below, two for the team and
  // one for the others.
  static void AnswerPlayerIds(const void* outputs) {
    Write<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT, 2);
    Write<std::int32_t>(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT, 1);
    if (auto* team = static_cast<std::int32_t*>(
            const_cast<void*>(AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS)))) {
      team[0] = 7;
      team[1] = 9;
    }
    if (auto* others = static_cast<std::int32_t*>(
            const_cast<void*>(AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS))))
      others[0] = 4;
  }

  static void AnswerPlayer(const void* inputs, const void* outputs) {
    // Only the id is read, not the list flag, which works because 7, 9 and 4 differ across the
    // lists. Player 7 gets the value 3.5 and the vector A (7, -7, 0) with tag 1.
    const std::int32_t id = *static_cast<const std::int32_t*>(AI_SLOT(inputs, AI_GET_PLAYER_IN_ID));
    Write(outputs, AI_GET_PLAYER_OUT_VALUE, id * 0.5);
    WriteVector(AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_A), id, -id, 0.0, 1);
    WriteVector(AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_B), 0.0, 0.0, 0.5, 2);
  }

  static void AnswerFlags(const void* outputs) {
    Write<std::int32_t>(outputs, AI_GET_FLAGS_OUT_COUNT, 1);
    auto* ids =
        static_cast<std::int32_t*>(const_cast<void*>(AI_SLOT(outputs, AI_GET_FLAGS_OUT_IDS)));
    if (ids == nullptr) return;  // the first call asks for the count only
    ids[0] = 11;
    // The slot holds an array of pointers to vectors. The host writes through entry 0 and leaves
    // the pointer itself as it is.
    WriteVector(static_cast<AI_Vector3D* const*>(AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_A))[0],
                52.5, 34.0, 0.0, 0);
    WriteVector(static_cast<AI_Vector3D* const*>(AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_B))[0],
                -52.5, 34.0, 0.0, 0);
  }

  // The edit text lives only during the call: apply it now.
  void Apply(const char* edits) {
    ++editTexts;
    std::printf("edit text: '%s'\n", edits);
    AI_HostError error;
    // A refused text is reported and counted, and the match goes on; the count later decides the
    // exit code.
    if (ai_host_plan_apply_edits(plan_.get(), edits, &error) != 0) {
      std::fprintf(stderr, "edit text refused at offset %ld: %s\n", static_cast<long>(error.offset),
                   error.message);
      ++refused;
    }
  }

  static Host* active;
  Plan plan_;
};

Host* Host::active = nullptr;

// An instance of the plug-in with this host's callback, destroyed at the end of its scope.
class Instance {
 public:
  // The callback is registered only after the plug-in has answered INIT with the expected reply,
  // so a library with another protocol is not given the host's function.
  Instance(const SharedLibrary& library, IPCHostCallback callback) : library_(library) {
    std::int32_t reply = 0;
    const void* outputs[1] = {&reply};
    library_.Send(IPC_MSG_INIT, nullptr, outputs);
    if (reply != AI_INIT_REPLY) throw std::runtime_error("IPC_MSG_INIT did not reply 3");
    const void* inputs[1] = {nullptr};
    // A function pointer does not convert implicitly to const void*, so its bytes are copied into
    // the slot.
    std::memcpy(&inputs[AI_SET_CALLBACK_IN_CALLBACK], &callback, sizeof callback);
    library_.Send(IPC_MSG_SET_CALLBACK, inputs);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance() { library_.Send(IPC_MSG_DESTROY); }

 private:
  const SharedLibrary& library_;
};

int Play(const char* pluginPath, Host& host) {
  const std::int32_t statuses[] = {2, 3, 0, 3};
  SharedLibrary library(pluginPath);
  // Declared after the library, so DESTROY is sent while the library is still loaded. The host
  // belongs to main and outlives both.
  Instance instance(library, &Host::Callback);
  int cycle = 0;
  for (const std::int32_t status : statuses) {
    // The status must be set before the messages, because the plug-in asks for it through the
    // callback while they run.
    host.status = status;
    library.Send(IPC_MSG_UPDATE_WORLD);
    library.Send(IPC_MSG_PLAN);
    std::printf("cycle %d, status %ld: %s\n", ++cycle, static_cast<long>(status), host.PlanText());
  }
  // Expects exactly one edit text per cycle, four in all. Three texts return 1 even if none was
  // refused; four texts with two refused return 2.
  return host.editTexts == cycle ? host.refused : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PLUGIN\n", argv[0]);
    return 2;
  }
  try {
    // A raw string with its own delimiter, because the plan text itself contains the sequence )"
    // that could end a plain one.
    Host host(R"~(GoToPoint("1.5", "-2"), Kick("10"))~");
    const int faults = Play(argv[1], host);
    std::printf("final plan: %s\n", host.PlanText());
    // Any number of faults becomes exit code 1, the same as an exception; 2 is kept for wrong
    // usage.
    return faults == 0 ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
