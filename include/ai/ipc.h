/*
 * ai/ipc.h - the binary contract between a host agent program and the AI plug-in.
 *
 * This header is the single source of the message numbers, the callback type, the entry point and
 * the memory layout of the vectors that a host writes into. It is plain C (C89 plus fixed-width
 * ints) and may be included from C and C++ alike.
 *
 * Conventions that hold for every message below
 * ---------------------------------------------
 * - Arrays. `inputs` and `outputs` are arrays of untyped pointers (`const void* const*` seen from
 *   the receiver). Each message defines its slots; every slot points to ONE value owned by the
 *   caller: a one-byte bool (`unsigned char` 0 or 1), a 32-bit int, a double, a text pointer
 *   (`const char*`), an `AI_Vector3D` object, or an array of these. A text handed over stands in
 *   its slot as the text pointer itself. A message that needs no slot ignores its arrays, which
 *   may then be NULL.
 * - Ownership and lifetime. Both arrays and everything their slots point to belong to the caller
 *   and live only for the duration of the call. The receiver answers by writing through the
 *   pointers in `outputs` and must not keep any pointer after it returns.
 * - Threads. The host calls `IPCProcessMsg` on its own thread. Everything the plug-in does,
 *   including every call back into the host, runs synchronously inside that call, on that thread.
 *   The plug-in starts no threads and locks nothing: never call it from two threads at once, and
 *   never from inside the callback (what happens if a host does: at IPCProcessMsg below).
 * - Failures. Nothing raised inside the plug-in passes out of `IPCProcessMsg`; a failed request
 *   is seen by the host only as the answer it did not receive.
 * - Texts are NUL-terminated byte strings of single-byte characters.
 */
#ifndef AI_IPC_H
#define AI_IPC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Export macro. The plug-in defines AI_BUILDING_PLUGIN while it is compiled, which marks the entry
 * point as the one exported symbol; for a host that includes this header it expands to nothing
 * (hosts normally find the entry point at run time with dlsym or GetProcAddress).
 * ------------------------------------------------------------------------------------------- */
#if defined(AI_BUILDING_PLUGIN)
#if defined(_WIN32) || defined(__CYGWIN__)
#define AI_PLUGIN_EXPORT __declspec(dllexport)
#else
#define AI_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
#else
#define AI_PLUGIN_EXPORT
#endif

/* ---------------------------------------------------------------------------------------------
 * Host to plug-in: the messages of IPCProcessMsg.
 * ------------------------------------------------------------------------------------------- */

/* Creates the plug-in instance and makes it current.
 * outputs[0] -> int32_t: the plug-in writes 3 into it BEFORE creating the instance, so the reply
 *               is there even when creation fails. NULL outputs or a NULL slot: no reply, the
 *               instance is still created.
 * inputs: ignored. An instance that is already current is destroyed first (no leak). */
#define IPC_MSG_INIT 257

/* Hands the host callback to the current instance.
 * inputs[0] holds the callback itself (the function's address stands in the slot; it does NOT
 *           point to a variable holding it). A later call replaces the stored callback; a NULL
 *           slot value leaves the instance without one. NULL inputs: nothing happens.
 * outputs: ignored. Without a current instance the message is ignored. */
#define IPC_MSG_SET_CALLBACK 258

/* Destroys the current instance with its world; afterwards there is none. Arrays ignored.
 * Without a current instance nothing happens. */
#define IPC_MSG_DESTROY 259

/* Planning request. Arrays ignored. Handled only when an instance is current and has a callback.
 * The plug-in reads the plan text (IPC_MSG_GET_PLAN_TEXT), may ask for the status
 * (IPC_MSG_GET_STATUS), and answers with exactly one IPC_MSG_EDIT_PLAN, unless reading the plan
 * text failed, in which case no IPC_MSG_EDIT_PLAN is sent for this request. */
#define IPC_MSG_PLAN 513

/* World refresh. Arrays ignored. Handled only when an instance is current and has a callback.
 * Call order seen by the host: IPC_MSG_GET_PLAYER_IDS twice; IPC_MSG_GET_PLAYER for each id of
 * the first list with teamFlag 1, then for each id of the second list with teamFlag 0;
 * IPC_MSG_GET_FLAGS once (count 0) or twice. */
#define IPC_MSG_UPDATE_WORLD 514

/* ---------------------------------------------------------------------------------------------
 * Plug-in to host: the messages of the host callback. Both arrays belong to the plug-in and live
 * only during the call. Lists are queried in two calls: first with NULL array slots, in which the
 * host writes the sizes; then with arrays of those sizes that the plug-in allocated, which the
 * host fills. Counts start at 0 before the first call and keep their first-call value into the
 * second; a negative count counts as 0; after the second call the plug-in walks each count as it
 * then stands, never more than what it allocated.
 * ------------------------------------------------------------------------------------------- */

/* The host's action plan as text, in two calls with the same arrays.
 * inputs[0]  -> unsigned char flag: 1 on the first call, 0 on the second.
 * outputs[0] -> const char* slot, NULL before the first call. On the first call the host stores a
 *               pointer to its NUL-terminated plan text (it stays owned by the host); the plug-in
 *               copies it at once. The second call (flag 0) tells the host the plug-in is done
 *               with it: the host may release the text. A NULL text counts as an empty plan. */
#define IPC_MSG_GET_PLAN_TEXT 1025

/* The host's status code.
 * inputs: NULL. outputs[0] -> int32_t, 0 before the call; the host writes its status there.
 * Only 3 has a meaning to the planning steps that ship with the plug-in. */
#define IPC_MSG_GET_STATUS 1026

/* The ids of the host's two player lists (the own team first, the others second), in two calls
 * with the same outputs array; inputs: NULL.
 * outputs[0] -> int32_t size of the first list, outputs[1] -> int32_t size of the second.
 * outputs[2], outputs[3] -> int32_t arrays: NULL on the first call (write the sizes only); on the
 *               second call (always made) arrays of those sizes, non-NULL also for size 0,
 *               which the host fills with the ids. */
#define IPC_MSG_GET_PLAYER_IDS 1030

/* One player, queried once per id.
 * inputs[0]  -> unsigned char teamFlag: 1 for an id of the first list, 0 for the second.
 * inputs[1]  -> int32_t id.
 * outputs[0] -> double value. outputs[1], outputs[2] -> AI_Vector3D objects, written IN PLACE at
 *               the byte offsets below (never write the first 8 bytes). What the host leaves
 *               unwritten keeps the value of the previous player query of the same refresh. */
#define IPC_MSG_GET_PLAYER 1031

/* The flags, in one or two calls with the same count slot; inputs: NULL.
 * outputs[0] -> int32_t count. outputs[1..3] NULL on the first call; at count 0 there is no
 *               second call. Second call: outputs[1] -> int32_t id array, outputs[2] and
 *               outputs[3] -> arrays of pointers to AI_Vector3D, each pointing to its own
 *               zeroed vector. Write the ids and into the vectors; never replace the pointers
 *               (the plug-in reads and deletes the vectors through its own copy of them, so a
 *               host that does replace one wrote where the plug-in does not look). */
#define IPC_MSG_GET_FLAGS 1032

/* One log line (sent by the turn-once planning step).
 * inputs[0] -> int32_t level, always 2. inputs[1] -> const char* text, NUL-terminated, at most
 *              1023 characters, owned by the plug-in for the duration of the call. outputs: NULL.
 */
#define IPC_MSG_LOG 2049

/* The answer to a planning request: the edit commands, joined with ", ".
 * inputs[0] -> const char* edit text, NUL-terminated, possibly empty, owned by the plug-in for the
 *              duration of the call. outputs: NULL. Commands: "set I SKILL", "delete I", "clear",
 *              "insert I SKILL", where SKILL is written as Name("p1", "p2") with every double
 *              quote inside a parameter doubled; an insert at a negative or too large index
 *              goes to the end of the plan. */
#define IPC_MSG_EDIT_PLAN 2051

/* The value IPC_MSG_INIT writes into outputs[0]. */
#define AI_INIT_REPLY 3
/* The level IPC_MSG_LOG carries in inputs[0]. */
#define AI_LOG_LEVEL 2
/* The longest log line, in characters (without the terminating NUL). */
#define AI_LOG_MAX_CHARS 1023

/* ---------------------------------------------------------------------------------------------
 * The vector a host writes into, in place: little-endian, IEEE 754 binary64 doubles, 32-bit
 * two's-complement int. Bytes 0 to 7 are the plug-in's own object header (on platforms with
 * 4-byte pointers followed by 4 bytes of padding): a host never writes them. The layout is the
 * same on every platform the plug-in is built for.
 * ------------------------------------------------------------------------------------------- */
#define AI_VECTOR3D_OFFSET_X 8
#define AI_VECTOR3D_OFFSET_Y 16
#define AI_VECTOR3D_OFFSET_Z 24
#define AI_VECTOR3D_OFFSET_TAG 32
#define AI_VECTOR3D_SIZE 40
#define AI_VECTOR3D_ALIGNMENT 8

/* A host-side view of that layout, for hosts that prefer a struct to byte offsets. The plug-in
 * never creates these; a host may cast a vector pointer it received to this type. */
typedef struct AI_Vector3D {
  unsigned char header[AI_VECTOR3D_OFFSET_X]; /* the plug-in's; never written by the host */
  double x;
  double y;
  double z;
  int32_t tag;
  int32_t padding;
} AI_Vector3D;

/* ---------------------------------------------------------------------------------------------
 * Functions.
 * ------------------------------------------------------------------------------------------- */

/* The host callback. Called by the plug-in only from inside IPCProcessMsg, on the host's thread.
 * Its result is ignored. It carries no user pointer: a host that needs its own state finds it
 * through a variable of its own. */
typedef void (*IPCHostCallback)(int message, const void* inputs, const void* outputs);

/* The type of the entry point, for dlsym and GetProcAddress. */
typedef void (*IPCProcessMsgFunction)(int message, const void* inputs, const void* outputs);

/* The one exported symbol, under its plain unmangled name with the platform's default calling
 * convention. It returns nothing and never lets a failure pass out.
 *
 * Calling back in. The host must not call IPCProcessMsg from inside its callback. If it does,
 * nothing breaks, and this is what happens to a message that arrives while a request runs:
 * - IPC_MSG_PLAN and IPC_MSG_UPDATE_WORLD are ignored: no callback call, nothing changes.
 * - IPC_MSG_INIT, IPC_MSG_SET_CALLBACK and IPC_MSG_DESTROY take effect at once for every message
 *   after them, exactly as outside a request: IPC_MSG_INIT writes its reply and makes a new
 *   instance (without a callback, with an empty world) current; IPC_MSG_SET_CALLBACK stores the
 *   callback, or NULL, in the instance current at that moment; IPC_MSG_DESTROY leaves no instance.
 * - The running request is not disturbed: it finishes on the instance and with the callback it
 *   started with, and makes exactly the callback calls, with exactly the texts, that it would have
 *   made without the nested message, the IPC_MSG_GET_PLAN_TEXT call with the flag 0 and the
 *   IPC_MSG_EDIT_PLAN answer included. An instance that a nested IPC_MSG_INIT or IPC_MSG_DESTROY
 *   took out of service is destroyed, with the world the request built in it, when the outermost
 *   IPCProcessMsg returns.
 * So after the outer request: a nested IPC_MSG_INIT leaves the new instance current, waiting for
 * its callback; a nested IPC_MSG_SET_CALLBACK sends the next requests to the new callback (to none
 * for NULL); a nested IPC_MSG_DESTROY leaves no instance; a nested request has left no trace.
 * Messages nested deeper follow the same rules.
 *
 * Ending a thread inside the callback. A callback must return normally or end its thread. A thread
 * that ends inside it (pthread_exit, or a cancellation acted on there) unwinds through the plug-in,
 * which lets the unwinding pass after freeing what the request had allocated; the request ends at
 * that call, what it had done by then stays done (as after any failure), and the next message,
 * from any thread, is handled as usual. An ordinary exception thrown by the callback is caught
 * and discarded at the boundary: the request ends at that call, as after any failure. On Windows
 * a thread does not end by unwinding through the plug-in, which would never learn that its request
 * had ended: there a callback must return. */
AI_PLUGIN_EXPORT void IPCProcessMsg(int message, const void* inputs, const void* outputs);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* AI_IPC_H */
