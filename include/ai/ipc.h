/*
 * ai/ipc.h - the binary contract between a host agent program and the AI plug-in.
 *
 * This header is the single source of the message numbers, the callback type, the entry point and
 * the memory layout of the vectors that a host writes into. It is plain C (C89 plus fixed-width
 * ints; the compile-time layout checks need C11 or C++11 and are left out below them) and may be
 * included from C and C++ alike.
 *
 * docs/protocol.md is the reference for both sides: the plan-text and edit-text grammars, the
 * index rules, the lifetime of every text, worked examples. ai/host_plan.h is the host's plan
 * with its text writer and edit-text applier, as a library.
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
 *   The plug-in starts no threads and never waits for one: never call it from two threads at
 *   once, never from inside the callback, and leave the callback only by returning (what happens
 *   if a host does otherwise: at IPCProcessMsg below).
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
 * Reading and writing a slot. In the expressions below, `inputs` and `outputs` are the two
 * arguments as the receiver gets them (const void*), and AI_SLOT picks slot `index` of one:
 *
 *   *(int32_t*)AI_SLOT(outputs, 0) = status;       the slot points to an int32_t: write the int
 *   *(const char**)AI_SLOT(outputs, 0) = text;     the slot points to a text pointer: store yours
 *   const char* text = (const char*)AI_SLOT(inputs, 0);   the slot IS the text pointer
 *
 * Every slot points to a value of the type its expression names, properly aligned for it, owned
 * by the caller. The slot-index constants name each slot: AI_<message>_IN_<name> for `inputs`,
 * AI_<message>_OUT_<name> for `outputs`.
 * ------------------------------------------------------------------------------------------- */
#define AI_SLOT(array, index) (((const void* const*)(array))[index])

/* ---------------------------------------------------------------------------------------------
 * Host to plug-in: the messages of IPCProcessMsg. A message that needs no slot ignores its
 * arrays, which may then be NULL. What happens to a message sent from inside a host callback is
 * said at IPCProcessMsg below.
 * ------------------------------------------------------------------------------------------- */

/* Creates a new plug-in instance and makes it current.
 * Handled: always.
 *   *(int32_t*)AI_SLOT(outputs, AI_INIT_OUT_REPLY)   the plug-in writes AI_INIT_REPLY (3) there,
 *                 BEFORE creating the instance, so the reply is there even when creation fails.
 *                 NULL outputs or a NULL slot: no reply, the instance is still created.
 * inputs: ignored. When an instance is already current, the new one is created first and the
 * previous one is then destroyed (as IPC_MSG_DESTROY would); if creating the new one fails, the
 * previous one stays current. The new instance has no callback until IPC_MSG_SET_CALLBACK. */
#define IPC_MSG_INIT 257
#define AI_INIT_OUT_REPLY 0

/* Hands the host callback to the current instance.
 * Handled when an instance is current and `inputs` is not NULL.
 *   memcpy(&callback, &AI_SLOT(inputs, AI_SET_CALLBACK_IN_CALLBACK), sizeof callback);
 *                 the slot holds the callback ITSELF (the function's address stands in the slot;
 *                 it does not point to a variable holding it). The host fills it the same way:
 *                 const void* in[1]; memcpy(&in[0], &callback, sizeof callback);
 * A later call replaces the stored callback; a NULL slot value leaves the instance without one.
 * outputs: ignored. */
#define IPC_MSG_SET_CALLBACK 258
#define AI_SET_CALLBACK_IN_CALLBACK 0

/* Destroys the current instance with its world; afterwards there is none.
 * Handled when an instance is current. Arrays ignored. */
#define IPC_MSG_DESTROY 259

/* Planning request. Arrays ignored.
 * Handled when an instance is current and has a callback.
 * The plug-in may read the plan text (IPC_MSG_GET_PLAN_TEXT), may ask for the status
 * (IPC_MSG_GET_STATUS), and answers with exactly one IPC_MSG_EDIT_PLAN, unless reading the plan
 * text failed, in which case no IPC_MSG_EDIT_PLAN is sent for this request. */
#define IPC_MSG_PLAN 513

/* World refresh. Arrays ignored.
 * Handled when an instance is current and has a callback.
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
 * then stands, never more than what it allocated. A message the host does not know it ignores.
 * ------------------------------------------------------------------------------------------- */

/* The host's action plan as text, in two calls with the same arrays.
 * Sent during IPC_MSG_PLAN, when the planning step reads the plan (at most once per request).
 *   *(const unsigned char*)AI_SLOT(inputs, AI_GET_PLAN_TEXT_IN_FLAG)   1 on the first call, 0 on
 *                 the second.
 *   *(const char**)AI_SLOT(outputs, AI_GET_PLAN_TEXT_OUT_TEXT) = plan_text;   on the first call:
 *                 the slot points to a text pointer, NULL before the call; store a pointer to your
 *                 NUL-terminated plan text (it stays yours). The plug-in copies the text at once.
 *                 The second call (flag 0) tells you the plug-in is done with it: you may release
 *                 the text. A NULL text counts as an empty plan. The form of the text:
 *                 docs/protocol.md (ai_host_plan_text of ai/host_plan.h writes it). */
#define IPC_MSG_GET_PLAN_TEXT 1025
#define AI_GET_PLAN_TEXT_IN_FLAG 0
#define AI_GET_PLAN_TEXT_OUT_TEXT 0

/* The host's status code. Sent during IPC_MSG_PLAN when the planning step asks for it.
 *   *(int32_t*)AI_SLOT(outputs, AI_GET_STATUS_OUT_STATUS) = status;   0 before the call.
 * inputs: NULL. Only 3 has a meaning to the planning steps that ship with the plug-in. */
#define IPC_MSG_GET_STATUS 1026
#define AI_GET_STATUS_OUT_STATUS 0

/* The ids of the host's two player lists (the own team first, the others second), in two calls
 * with the same outputs array, during IPC_MSG_UPDATE_WORLD; inputs: NULL.
 *   *(int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT) = team_count;
 *   *(int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT) = other_count;
 *   ((int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS))[i] = team_id[i];
 *   ((int32_t*)AI_SLOT(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS))[i] = other_id[i];
 *                 the two arrays are NULL on the first call (write the counts only); on the
 *                 second call (always made) they hold as many ints as the first call's counts,
 *                 non-NULL also for a count of 0. */
#define IPC_MSG_GET_PLAYER_IDS 1030
#define AI_GET_PLAYER_IDS_OUT_TEAM_COUNT 0
#define AI_GET_PLAYER_IDS_OUT_OTHER_COUNT 1
#define AI_GET_PLAYER_IDS_OUT_TEAM_IDS 2
#define AI_GET_PLAYER_IDS_OUT_OTHER_IDS 3

/* One player, queried once per id during IPC_MSG_UPDATE_WORLD.
 *   *(const unsigned char*)AI_SLOT(inputs, AI_GET_PLAYER_IN_TEAM_FLAG)   1 for an id of the first
 *                 list, 0 for the second.
 *   *(const int32_t*)AI_SLOT(inputs, AI_GET_PLAYER_IN_ID)   the id.
 *   *(double*)AI_SLOT(outputs, AI_GET_PLAYER_OUT_VALUE) = value;
 *   ((AI_Vector3D*)AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_A))->x = x;   (and y, z, tag)
 *   ((AI_Vector3D*)AI_SLOT(outputs, AI_GET_PLAYER_OUT_VECTOR_B))->x = x;   (and y, z, tag)
 *                 the vectors are the plug-in's objects, written IN PLACE at the byte offsets
 *                 below (never write the first 8 bytes). What the host leaves unwritten keeps
 *                 the value of the previous player query of the same refresh. */
#define IPC_MSG_GET_PLAYER 1031
#define AI_GET_PLAYER_IN_TEAM_FLAG 0
#define AI_GET_PLAYER_IN_ID 1
#define AI_GET_PLAYER_OUT_VALUE 0
#define AI_GET_PLAYER_OUT_VECTOR_A 1
#define AI_GET_PLAYER_OUT_VECTOR_B 2

/* The flags, in one or two calls with the same count slot, during IPC_MSG_UPDATE_WORLD;
 * inputs: NULL.
 *   *(int32_t*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_COUNT) = count;
 *                 the three array slots are NULL on the first call; at count 0 there is no
 *                 second call. On the second call, for each i below the count:
 *   ((int32_t*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_IDS))[i] = id[i];
 *   ((AI_Vector3D* const*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_A))[i]->x = x;  (y, z, tag)
 *   ((AI_Vector3D* const*)AI_SLOT(outputs, AI_GET_FLAGS_OUT_VECTORS_B))[i]->x = x;  (y, z, tag)
 *                 arrays of pointers, each to its own zeroed vector of the plug-in: write into
 *                 the vectors, never replace the pointers (the plug-in reads and deletes the
 *                 vectors through its own copy of them, so a host that does replace one wrote
 *                 where the plug-in does not look). */
#define IPC_MSG_GET_FLAGS 1032
#define AI_GET_FLAGS_OUT_COUNT 0
#define AI_GET_FLAGS_OUT_IDS 1
#define AI_GET_FLAGS_OUT_VECTORS_A 2
#define AI_GET_FLAGS_OUT_VECTORS_B 3

/* One log line. Sent by the turn-once planning step, once, during the IPC_MSG_PLAN it acts in.
 *   *(const int32_t*)AI_SLOT(inputs, AI_LOG_IN_LEVEL)   always AI_LOG_LEVEL (2).
 *   (const char*)AI_SLOT(inputs, AI_LOG_IN_TEXT)   the line itself, NUL-terminated, at most
 *                 AI_LOG_MAX_CHARS characters, the plug-in's for the duration of the call.
 * outputs: NULL. */
#define IPC_MSG_LOG 2049
#define AI_LOG_IN_LEVEL 0
#define AI_LOG_IN_TEXT 1

/* The answer to a planning request, sent once at its end.
 *   (const char*)AI_SLOT(inputs, AI_EDIT_PLAN_IN_TEXT)   the edit text itself, NUL-terminated,
 *                 possibly empty, the plug-in's for the duration of the call: apply or copy it
 *                 before you return (ai_host_plan_apply_edits of ai/host_plan.h applies it).
 * outputs: NULL. Commands joined with ", ": "set I SKILL", "delete I", "clear", "insert I SKILL",
 * SKILL written as Name("p1", "p2") with every double quote inside a parameter doubled; indexes
 * count from 0, "insert I" goes before entry I, at a negative or too large index to the end, and
 * each command applies to the plan as the earlier ones left it. The grammar and the index rules
 * in full: docs/protocol.md. */
#define IPC_MSG_EDIT_PLAN 2051
#define AI_EDIT_PLAN_IN_TEXT 0

/* The value IPC_MSG_INIT writes into its reply slot. It tells the host that the library speaks
 * this protocol: start the int at another value and refuse a library that leaves it there. It
 * does NOT tell that the instance was made (the reply is written before the creation, which can
 * still fail for lack of memory; such a plug-in then makes no callback on requests). */
#define AI_INIT_REPLY 3
/* The level IPC_MSG_LOG carries in inputs[AI_LOG_IN_LEVEL]. */
#define AI_LOG_LEVEL 2
/* The longest log line, in characters (without the terminating NUL). */
#define AI_LOG_MAX_CHARS 1023

/* ---------------------------------------------------------------------------------------------
 * The vector a host writes into, in place: little-endian, IEEE 754 binary64 doubles, 32-bit
 * two's-complement int. Bytes 0 to 7 are the plug-in's own object header (on platforms with
 * 4-byte pointers followed by 4 bytes of padding): a host never writes them. The layout is the
 * same on every platform the plug-in is built for, 32-bit x86 included, where a double member is
 * otherwise only 4-aligned: AI_ALIGNED_DOUBLE gives each double its 8-byte alignment.
 * ------------------------------------------------------------------------------------------- */
#define AI_VECTOR3D_OFFSET_X 8
#define AI_VECTOR3D_OFFSET_Y 16
#define AI_VECTOR3D_OFFSET_Z 24
#define AI_VECTOR3D_OFFSET_TAG 32
#define AI_VECTOR3D_SIZE 40
#define AI_VECTOR3D_ALIGNMENT 8

/* An 8-aligned double, with the language's own means where it has them (C11, C++11) and the
 * compiler's otherwise. On a compiler that has none of them the struct keeps the platform's
 * alignment; the plug-in's vectors still have the byte offsets above, for memcpy. */
#if defined(__cplusplus) && \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define AI_IPC_HAS_CXX11 1
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define AI_IPC_HAS_C11 1
#endif
#if defined(AI_IPC_HAS_CXX11)
#define AI_ALIGNED_DOUBLE alignas(8) double
#elif defined(AI_IPC_HAS_C11)
#define AI_ALIGNED_DOUBLE _Alignas(8) double
#elif defined(__GNUC__) || defined(__clang__)
#define AI_ALIGNED_DOUBLE __attribute__((aligned(8))) double
#elif defined(_MSC_VER)
#define AI_ALIGNED_DOUBLE __declspec(align(8)) double
#else
#define AI_ALIGNED_DOUBLE double
#endif

/* A host-side view of that layout, for hosts that prefer a struct to byte offsets. The plug-in
 * never creates these; a host may cast a vector pointer it received to this type. */
typedef struct AI_Vector3D {
  unsigned char header[AI_VECTOR3D_OFFSET_X]; /* the plug-in's; never written by the host */
  AI_ALIGNED_DOUBLE x;
  AI_ALIGNED_DOUBLE y;
  AI_ALIGNED_DOUBLE z;
  int32_t tag;
  int32_t padding;
} AI_Vector3D;

/* The layout checked where the language can check it at compile time. */
#if defined(AI_IPC_HAS_CXX11)
static_assert(offsetof(AI_Vector3D, x) == AI_VECTOR3D_OFFSET_X, "AI_Vector3D: x at byte 8");
static_assert(offsetof(AI_Vector3D, y) == AI_VECTOR3D_OFFSET_Y, "AI_Vector3D: y at byte 16");
static_assert(offsetof(AI_Vector3D, z) == AI_VECTOR3D_OFFSET_Z, "AI_Vector3D: z at byte 24");
static_assert(offsetof(AI_Vector3D, tag) == AI_VECTOR3D_OFFSET_TAG, "AI_Vector3D: tag at byte 32");
static_assert(sizeof(AI_Vector3D) == AI_VECTOR3D_SIZE, "AI_Vector3D: 40 bytes");
static_assert(alignof(AI_Vector3D) == AI_VECTOR3D_ALIGNMENT, "AI_Vector3D: aligned to 8");
#elif defined(AI_IPC_HAS_C11)
_Static_assert(offsetof(AI_Vector3D, x) == AI_VECTOR3D_OFFSET_X, "AI_Vector3D: x at byte 8");
_Static_assert(offsetof(AI_Vector3D, y) == AI_VECTOR3D_OFFSET_Y, "AI_Vector3D: y at byte 16");
_Static_assert(offsetof(AI_Vector3D, z) == AI_VECTOR3D_OFFSET_Z, "AI_Vector3D: z at byte 24");
_Static_assert(offsetof(AI_Vector3D, tag) == AI_VECTOR3D_OFFSET_TAG, "AI_Vector3D: tag at 32");
_Static_assert(sizeof(AI_Vector3D) == AI_VECTOR3D_SIZE, "AI_Vector3D: 40 bytes");
_Static_assert(_Alignof(AI_Vector3D) == AI_VECTOR3D_ALIGNMENT, "AI_Vector3D: aligned to 8");
#endif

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
 * had ended and would go on counting that thread as inside (below): there a callback must return.
 *
 * Two threads at once. A message that arrives while another thread is inside IPCProcessMsg is
 * ignored, whatever the message: it does nothing and calls nothing back (IPC_MSG_INIT writes no
 * reply), and the call that is inside goes on undisturbed. The plug-in does not wait or queue the
 * message: a host with several threads takes a lock of its own around its calls.
 *
 * Leaving the callback by longjmp. A host that jumps out of its callback (longjmp, or any jump
 * past the plug-in's frames) abandons the running request and loses its answer (no
 * IPC_MSG_EDIT_PLAN; a world refresh leaves the players and flags it had made by then) and the
 * memory the request had allocated, which nothing frees afterwards. The plug-in learns of the
 * jump at the next message that thread sends from no deeper in its stack than the message it
 * abandoned, for instance from the same loop: that message and every later one are handled as
 * usual, and an instance that a nested message took out of service before the jump is destroyed
 * then. Until then the thread counts as still inside the abandoned call: its messages sent from
 * deeper down count as nested (Calling back in), and messages from other threads are ignored (Two
 * threads at once). The same holds on Windows: the plug-in is MinGW-w64 code there, whose frames
 * a longjmp passes over without running anything of the plug-in's, as on Linux. */
AI_PLUGIN_EXPORT void IPCProcessMsg(int message, const void* inputs, const void* outputs);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* AI_IPC_H */
