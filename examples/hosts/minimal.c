/*
 * minimal.c - a complete host of the AI plug-in in one file of C99, using nothing but the
 * installed package (ai/ipc.h, ai/host_plan.h and its library) and the system's loader.
 *
 * It loads the plug-in named on its command line, starts an instance, plays four cycles of a
 * match (a world refresh, then a planning request, with status codes 2, 3, 0, 3), applies each
 * edit text the plug-in answers with to its own plan, destroys the instance and prints the plan
 * it ended with. examples/example-hosts.toml plays the same match with ai-host run. A second
 * argument plays that many cycles instead, the status codes repeating: host-check, loaded in
 * place of the plug-in, needs 18 planning requests to check this host whole (docs/host-check.md).
 *
 *   minimal path/to/libAI.so [CYCLES]        (AI.dll on Windows)
 *
 * Exit status 0 when every request was answered and every edit text applied, 1 otherwise.
 */
#include <ai/host_plan.h>
#include <ai/ipc.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#define DEFAULT_CYCLES 4
#define MAX_CYCLES 10000

/* The host callback carries no user pointer: the host keeps its state in a variable of its own. */
static struct {
  AI_HostPlan* plan;
  int32_t status;
  int edit_texts;
  int refused;
} host;

static void write_vector(const void* slot, double x, double y, double z, int32_t tag) {
  AI_Vector3D* vector = (AI_Vector3D*)slot; /* the plug-in's object: write the fields only */
  vector->x = x;
  vector->y = y;
  vector->z = z;
  vector->tag = tag;
}

/* Two calls: the counts first (the id arrays are NULL), then the ids into the plug-in's arrays. */
static void answer_player_ids(const void* outputs) {
  int32_t* team = (int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS);
  int32_t* others = (int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS);
  *(int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT) = 2;
  *(int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT) = 1;
  if (team != NULL) {
    team[0] = 7;
    team[1] = 9;
  }
  if (others != NULL) others[0] = 4;
}

static void answer_player(const void* inputs, const void* outputs) {
  const int32_t id = *(const int32_t*)AI_SLOT(inputs, AI_GET_PLAYER_IN_ID);
  *(double*)AI_SLOT(outputs, AI_GET_PLAYER_OUT_VALUE) = id * 0.5;
  write_vector(AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_A), id, -id, 0.0, 1);
  write_vector(AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_B), 0.0, 0.0, 0.5, 2);
}

static void answer_flags(const void* outputs) {
  int32_t* ids = (int32_t*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_IDS);
  *(int32_t*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_COUNT) = 1;
  if (ids == NULL) return; /* the first call asks for the count only */
  ids[0] = 11;
  write_vector(((AI_Vector3D* const*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_A))[0], 52.5, 34.0,
               0.0, 0);
  write_vector(((AI_Vector3D* const*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_B))[0], -52.5, 34.0,
               0.0, 0);
}

/* The text stays the plan's until the plan changes, which is after the second call (flag 0). */
static void answer_plan_text(const void* inputs, const void* outputs) {
  if (*(const unsigned char*)AI_SLOT(inputs, AI_GET_PLAN_TEXT_IN_FLAG) == 1)
    *(const char**)AI_SLOT(outputs, AI_GET_PLAN_TEXT_OUT_TEXT) = ai_host_plan_text(host.plan);
}

/* The edit text is the plug-in's, for this call only: apply it now. */
static void apply_edit_text(const void* inputs) {
  const char* edits = (const char*)AI_SLOT(inputs, AI_EDIT_PLAN_IN_TEXT);
  AI_HostError error;
  ++host.edit_texts;
  printf("edit text: '%s'\n", edits);
  if (ai_host_plan_apply_edits(host.plan, edits, &error) != 0) {
    fprintf(stderr, "edit text refused at offset %ld: %s\n", (long)error.offset, error.message);
    ++host.refused;
  }
}

static void callback(int message, const void* inputs, const void* outputs) {
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT: answer_plan_text(inputs, outputs); break;
    case IPC_MSG_GET_STATUS:
      *(int32_t*)AI_SLOT(outputs, AI_GET_STATUS_OUT_STATUS) = host.status;
      break;
    case IPC_MSG_GET_PLAYER_IDS: answer_player_ids(outputs); break;
    case IPC_MSG_GET_PLAYER: answer_player(inputs, outputs); break;
    case IPC_MSG_GET_FLAGS: answer_flags(outputs); break;
    case IPC_MSG_LOG: printf("log: %s\n", (const char*)AI_SLOT(inputs, AI_LOG_IN_TEXT)); break;
    case IPC_MSG_EDIT_PLAN: apply_edit_text(inputs); break;
    default: break; /* a message this host does not know */
  }
}

/* The loader hands out the entry point as a data pointer (dlsym) or as a function pointer of
 * another type (GetProcAddress); its bytes are the function's address, so they are copied. */
#ifdef _WIN32
typedef HMODULE Library;
static Library load(const char* path) { return LoadLibraryA(path); }
static void unload(Library library) { FreeLibrary(library); }
static IPCProcessMsgFunction entry_point(Library library) {
  FARPROC symbol = GetProcAddress(library, "IPCProcessMsg");
  IPCProcessMsgFunction entry;
  memcpy(&entry, &symbol, sizeof entry);
  return entry;
}
#else
typedef void* Library;
static Library load(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void unload(Library library) { dlclose(library); }
static IPCProcessMsgFunction entry_point(Library library) {
  void* symbol = dlsym(library, "IPCProcessMsg");
  IPCProcessMsgFunction entry;
  memcpy(&entry, &symbol, sizeof entry);
  return entry;
}
#endif

/* Plays the match on a loaded plug-in; returns the number of faults seen. */
static int play(IPCProcessMsgFunction entry, int cycles) {
  static const int32_t statuses[DEFAULT_CYCLES] = {2, 3, 0, 3};
  int32_t reply = 0;
  const void* init_outputs[1];
  const void* callback_inputs[1];
  IPCHostCallback host_callback = callback;
  int cycle;

  init_outputs[AI_INIT_OUT_REPLY] = &reply;
  entry(IPC_MSG_INIT, NULL, init_outputs);
  if (reply != AI_INIT_REPLY) {
    fprintf(stderr, "IPC_MSG_INIT replied %ld, not %d\n", (long)reply, AI_INIT_REPLY);
    return 1;
  }
  /* The slot holds the callback itself. */
  memcpy(&callback_inputs[AI_SET_CALLBACK_IN_CALLBACK], &host_callback, sizeof host_callback);
  entry(IPC_MSG_SET_CALLBACK, callback_inputs, NULL);

  for (cycle = 0; cycle < cycles; ++cycle) {
    host.status = statuses[cycle % DEFAULT_CYCLES];
    entry(IPC_MSG_UPDATE_WORLD, NULL, NULL);
    entry(IPC_MSG_PLAN, NULL, NULL);
    printf("cycle %d, status %ld: %s\n", cycle + 1, (long)host.status,
           ai_host_plan_text(host.plan));
  }
  entry(IPC_MSG_DESTROY, NULL, NULL);

  if (host.edit_texts != cycles) {
    fprintf(stderr, "%d edit texts for %d planning requests\n", host.edit_texts, cycles);
    return 1;
  }
  return host.refused;
}

int main(int argc, char** argv) {
  Library library;
  IPCProcessMsgFunction entry;
  AI_HostError error;
  int faults;
  int cycles = DEFAULT_CYCLES;

  if (argc == 3) cycles = atoi(argv[2]);
  if (argc < 2 || argc > 3 || cycles < 1 || cycles > MAX_CYCLES) {
    fprintf(stderr, "usage: %s PLUGIN [CYCLES, 1 to %d]\n", argv[0], MAX_CYCLES);
    return 2;
  }
  host.plan = ai_host_plan_create();
  if (host.plan == NULL ||
      ai_host_plan_set_text(host.plan, "GoToPoint(\"1.5\", \"-2\"), Kick(\"10\")", &error) != 0) {
    fprintf(stderr, "cannot make the plan\n");
    ai_host_plan_destroy(host.plan);
    return 1;
  }
  library = load(argv[1]);
  if (library == NULL) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    ai_host_plan_destroy(host.plan);
    return 1;
  }
  entry = entry_point(library);
  faults = entry != NULL ? play(entry, cycles) : 1;
  if (entry == NULL) fprintf(stderr, "%s exports no IPCProcessMsg\n", argv[1]);
  unload(library);

  printf("final plan: %s\n", ai_host_plan_text(host.plan));
  ai_host_plan_destroy(host.plan);
  return faults == 0 ? 0 : 1;
}
