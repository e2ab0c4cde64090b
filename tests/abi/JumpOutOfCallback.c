/*
 * JumpOutOfCallback.c - a host in C whose callback leaves by longjmp, the way a C host escapes an
 * error (ai/ipc.h forbids it, but a host is a bug away from it). The jump comes at every callback
 * call of a planning request and of a world refresh, alone or after a nested IPC_MSG_DESTROY or
 * IPC_MSG_INIT. After each jump the host carries on: it sends its next messages from where it sent
 * the abandoned one, or from higher up its stack, and every request must then be answered in
 * full, with exactly the calls and the texts of an undisturbed one.
 *
 *   jump_out_of_callback path/to/libAI.so        (AI.dll on Windows)
 *
 * Exit status 0 when every case passes, 1 otherwise. A jump loses the abandoned request's memory
 * (ai/ipc.h says so); under LeakSanitizer the allocations of the requests that are to be
 * abandoned are kept out of the leak report, and everything else is still checked.
 */
#include <ai/ipc.h>

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AI_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AI_TEST_LSAN 1
#endif
#if defined(AI_TEST_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

#define MAX_CALLS 64
#define MAX_TEXT 256
#define NO_JUMP (-1)

typedef struct {
  int message;
  char text[MAX_TEXT]; /* the edit text of IPC_MSG_EDIT_PLAN, else empty */
} Call;

typedef struct {
  Call calls[MAX_CALLS];
  int count;
} Calls;

static struct {
  IPCProcessMsgFunction process;
  Calls seen;
  int jump_at;    /* the index of the callback call that jumps out, or NO_JUMP */
  int nested;     /* the message sent from inside the callback just before the jump, or 0 */
  jmp_buf escape; /* where the jump lands: in send_message() */
  int failures;
} host;

static void record(int message, const void* inputs) {
  Call* call;
  if (host.seen.count == MAX_CALLS) return;
  call = &host.seen.calls[host.seen.count++];
  call->message = message;
  call->text[0] = '\0';
  if (message == IPC_MSG_EDIT_PLAN) {
    strncpy(call->text, (const char*)AI_SLOT(inputs, AI_EDIT_PLAN_IN_TEXT), MAX_TEXT - 1);
    call->text[MAX_TEXT - 1] = '\0';
  }
}

static void write_vector(const void* slot, double x, int32_t tag) {
  AI_Vector3D* vector = (AI_Vector3D*)slot;
  vector->x = x;
  vector->y = -x;
  vector->z = 0.5;
  vector->tag = tag;
}

/* One player in each list, one flag, the plan Kick("1") and status 3: every kind of call. */
static void answer(int message, const void* inputs, const void* outputs) {
  static const char plan_text[] = "Kick(\"1\")";
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT:
      if (*(const unsigned char*)AI_SLOT(inputs, AI_GET_PLAN_TEXT_IN_FLAG) == 1) {
        *(const char**)AI_SLOT(outputs, AI_GET_PLAN_TEXT_OUT_TEXT) = plan_text;
      }
      break;
    case IPC_MSG_GET_STATUS: *(int32_t*)AI_SLOT(outputs, AI_GET_STATUS_OUT_STATUS) = 3; break;
    case IPC_MSG_GET_PLAYER_IDS: {
      int32_t* team = (int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS);
      int32_t* others = (int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS);
      *(int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT) = 1;
      *(int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT) = 1;
      if (team != NULL) team[0] = 7;
      if (others != NULL) others[0] = 4;
      break;
    }
    case IPC_MSG_GET_PLAYER:
      *(double*)AI_SLOT(outputs, AI_GET_PLAYER_OUT_VALUE) = 0.25;
      write_vector(AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_A), 1.0, 1);
      write_vector(AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_B), 2.0, 2);
      break;
    case IPC_MSG_GET_FLAGS: {
      int32_t* ids = (int32_t*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_IDS);
      *(int32_t*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_COUNT) = 1;
      if (ids == NULL) break;
      ids[0] = 9;
      write_vector(((AI_Vector3D* const*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_A))[0], 3.0, 3);
      write_vector(((AI_Vector3D* const*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_B))[0], 4.0, 4);
      break;
    }
    default: break;
  }
}

static void send_nested(int message) {
  int32_t reply = 0;
  const void* outputs[1];
  outputs[0] = &reply;
  host.process(message, NULL, outputs);
}

/* The host's error path: at the chosen call it gives up on the request and jumps back to
 * send_message(), without answering and without returning to the plug-in. */
static void callback(int message, const void* inputs, const void* outputs) {
  const int index = host.seen.count;
  record(message, inputs);
  if (index == host.jump_at) {
    host.jump_at = NO_JUMP;
    if (host.nested != 0) send_nested(host.nested);
    longjmp(host.escape, 1);
  }
  answer(message, inputs, outputs);
}

/* What a jump loses is lost by design: the allocations of a request that is to be abandoned are
 * kept out of LeakSanitizer's report. */
static void begin_abandonable(void) {
#if defined(AI_TEST_LSAN)
  __lsan_disable();
#endif
}

static void end_abandonable(void) {
#if defined(AI_TEST_LSAN)
  __lsan_enable();
#endif
}

/* Every message of the host goes through here, as in a host that calls the plug-in from one
 * place; a jump out of the callback lands here too. Returns 1 when the callback jumped. */
static int send_message(int message, const void* inputs, const void* outputs) {
  const int abandonable = host.jump_at != NO_JUMP;
  host.seen.count = 0;
  if (abandonable) begin_abandonable();
  if (setjmp(host.escape) != 0) {
    end_abandonable();
    return 1;
  }
  host.process(message, inputs, outputs);
  if (abandonable) end_abandonable();
  return 0;
}

/* The slots of IPC_MSG_INIT and IPC_MSG_SET_CALLBACK; the messages themselves are sent by the
 * caller, from its own frame. */
typedef struct {
  int32_t reply;
  const void* init_outputs[1];
  const void* callback_inputs[1];
} StartSlots;

static void prepare_start(StartSlots* slots) {
  IPCHostCallback handler = &callback;
  slots->reply = 0;
  slots->init_outputs[0] = &slots->reply;
  memcpy(&slots->callback_inputs[0], &handler, sizeof handler);
}

static void check_reply(const StartSlots* slots) {
  if (slots->reply == AI_INIT_REPLY) return;
  printf("FAIL: IPC_MSG_INIT replied %d\n", (int)slots->reply);
  ++host.failures;
}

static int same_calls(const Calls* a, const Calls* b) {
  int i;
  if (a->count != b->count) return 0;
  for (i = 0; i < a->count; ++i) {
    if (a->calls[i].message != b->calls[i].message) return 0;
    if (strcmp(a->calls[i].text, b->calls[i].text) != 0) return 0;
  }
  return 1;
}

/* Compares the calls of the request just sent with an undisturbed one's. */
static void expect_answered(int request, const Calls* undisturbed, const char* where) {
  if (same_calls(&host.seen, undisturbed)) return;
  printf("FAIL: %s: request %d made %d calls, an undisturbed one %d\n", where, request,
         host.seen.count, undisturbed->count);
  ++host.failures;
}

/* Every message of a case is sent from this one frame, as a host sends from its loop, except
 * the one sent from higher up the stack. */
static void run_case(int request, int jump_at, int nested, const Calls* plan, const Calls* world) {
  char where[128];
  StartSlots slots;
  const Calls* undisturbed = request == IPC_MSG_PLAN ? plan : world;
  sprintf(where, "after a jump out of request %d at call %d (nested message %d)", request, jump_at,
          nested);
  host.jump_at = jump_at;
  host.nested = nested;
  if (!send_message(request, NULL, NULL)) {
    printf("FAIL: %s: the request made %d of %d calls and returned\n", where, host.seen.count,
           undisturbed->count);
    ++host.failures;
    host.jump_at = NO_JUMP;
    return;
  }
  if (nested != 0) {
    /* The nested message left no instance with a callback. */
    prepare_start(&slots);
    send_message(IPC_MSG_INIT, NULL, slots.init_outputs);
    send_message(IPC_MSG_SET_CALLBACK, slots.callback_inputs, NULL);
    check_reply(&slots);
  } else if (jump_at % 2 == 1) {
    /* From higher up the stack than send_message(), where the abandoned request was sent from. */
    host.seen.count = 0;
    host.process(request, NULL, NULL);
    expect_answered(request, undisturbed, where);
  }
  send_message(IPC_MSG_PLAN, NULL, NULL);
  expect_answered(IPC_MSG_PLAN, plan, where);
  send_message(IPC_MSG_UPDATE_WORLD, NULL, NULL);
  expect_answered(IPC_MSG_UPDATE_WORLD, world, where);
}

static int run_cases(IPCProcessMsgFunction process) {
  static const int requests[2] = {IPC_MSG_PLAN, IPC_MSG_UPDATE_WORLD};
  static const int nestings[3] = {0, IPC_MSG_DESTROY, IPC_MSG_INIT};
  Calls plan;
  Calls world;
  int r;
  int n;
  int at;
  int cases = 0;
  StartSlots slots;
  host.process = process;
  host.jump_at = NO_JUMP;
  prepare_start(&slots);
  send_message(IPC_MSG_INIT, NULL, slots.init_outputs);
  send_message(IPC_MSG_SET_CALLBACK, slots.callback_inputs, NULL);
  check_reply(&slots);
  /* The first requests of a load may act once (lstest-once, turn-once); the later ones are the
   * undisturbed requests every case is held to. */
  send_message(IPC_MSG_PLAN, NULL, NULL);
  send_message(IPC_MSG_PLAN, NULL, NULL);
  plan = host.seen;
  send_message(IPC_MSG_UPDATE_WORLD, NULL, NULL);
  world = host.seen;
  if (plan.count == 0 || world.count == 0) {
    printf("FAIL: undisturbed requests made no calls\n");
    return 1;
  }
  for (r = 0; r < 2; ++r) {
    const Calls* undisturbed = requests[r] == IPC_MSG_PLAN ? &plan : &world;
    for (at = 0; at < undisturbed->count; ++at) {
      for (n = 0; n < 3; ++n) {
        run_case(requests[r], at, nestings[n], &plan, &world);
        ++cases;
      }
    }
  }
  send_message(IPC_MSG_DESTROY, NULL, NULL);
  printf("%d cases, %d failures\n", cases, host.failures);
  return host.failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  IPCProcessMsgFunction process = NULL;
  int status;
#ifdef _WIN32
  HMODULE library;
#else
  void* library;
#endif
  if (argc != 2) {
    fprintf(stderr, "usage: jump_out_of_callback path/to/libAI.so\n");
    return 2;
  }
#ifdef _WIN32
  library = LoadLibraryA(argv[1]);
  if (library != NULL) {
    FARPROC entry = GetProcAddress(library, "IPCProcessMsg");
    memcpy(&process, &entry, sizeof process);
  }
#else
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library != NULL) {
    void* entry = dlsym(library, "IPCProcessMsg");
    memcpy(&process, &entry, sizeof process);
  }
#endif
  if (process == NULL) {
    fprintf(stderr, "cannot load IPCProcessMsg from %s\n", argv[1]);
    return 2;
  }
  status = run_cases(process);
#ifdef _WIN32
  FreeLibrary(library);
#else
  dlclose(library);
#endif
  return status;
}
