/*
 * ai/host_plan.h - the host's half of the planning protocol: an action plan kept by the host,
 * its plan text, and the edit texts of the plug-in applied to it.
 *
 * A host sends its plan to the plug-in as text (IPC_MSG_GET_PLAN_TEXT in ai/ipc.h) and receives
 * the plug-in's answer as an edit text (IPC_MSG_EDIT_PLAN). This library keeps the plan, writes
 * its text in the exact form the plug-in counts skills by, and applies an edit text command by
 * command, as the plug-in's own plan applied them. docs/protocol.md describes both texts.
 *
 *   AI_HostPlan* plan = ai_host_plan_create();
 *   ai_host_plan_set_text(plan, "GoToPoint(\"1.5\", \"-2\"), Kick(\"10\")", NULL);
 *   ... answer IPC_MSG_GET_PLAN_TEXT with ai_host_plan_text(plan) ...
 *   ... in IPC_MSG_EDIT_PLAN: ai_host_plan_apply_edits(plan, edit_text, &error) ...
 *   ai_host_plan_destroy(plan);
 *
 * Rules that hold for every function:
 * - Plain C (C89 plus <stdint.h>); C++ inside, and nothing thrown inside passes out.
 * - No global state: any number of plans at once, each used from one thread at a time (any
 *   thread; different plans from different threads at once).
 * - A change either succeeds whole or leaves the plan exactly as it was.
 * - An edit costs what its commands cost, not what the plan holds (but for the plan's room
 *   growing now and then, as a vector's does): an empty edit text or one command costs the same
 *   on a plan of a thousand skills as on one of a hundred thousand, and an insert or delete at
 *   the front moves nothing. Only set_text and the first ai_host_plan_text after a change take
 *   time in proportion to the whole text.
 * - Texts are NUL-terminated byte strings. Every pointer the library returns belongs to the plan
 *   and stays valid until the plan next changes (a successful set_text or apply_edits) or is
 *   destroyed; a failed change leaves them valid.
 * - Indexes count from 0.
 * - A plan handle is valid from ai_host_plan_create until ai_host_plan_destroy. Any call with a
 *   destroyed handle (destroying it twice included), or with a pointer the plan returned before
 *   it was destroyed, is undefined behaviour: the library cannot tell such a handle from a live
 *   one, so it neither detects nor reports it.
 * - The ABI is versioned: the shared library's SONAME (libai_host_plan.so.0) and the version node
 *   of its symbols (AI_HOST_PLAN_0) change only when a change would break a program built
 *   against an earlier release, and never otherwise (see CHANGELOG.md).
 */
#ifndef AI_HOST_PLAN_H
#define AI_HOST_PLAN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Export macro: the shared library defines AI_BUILDING_HOST_PLAN; a host linking the static
 * form on Windows defines AI_HOST_PLAN_STATIC (the CMake targets do both for you). */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(AI_HOST_PLAN_STATIC)
#define AI_HOST_PLAN_API
#elif defined(AI_BUILDING_HOST_PLAN)
#define AI_HOST_PLAN_API __declspec(dllexport)
#else
#define AI_HOST_PLAN_API __declspec(dllimport)
#endif
#elif defined(AI_BUILDING_HOST_PLAN) && defined(__GNUC__)
#define AI_HOST_PLAN_API __attribute__((visibility("default")))
#else
#define AI_HOST_PLAN_API
#endif

/* A plan: an ordered list of skills, each a name and text parameters. Opaque. */
typedef struct AI_HostPlan AI_HostPlan;

/* Why a change failed. `offset` is the byte of the text at which the problem was found, or -1
 * when the problem is not in the text (a NULL argument, out of memory). `message` is one line,
 * NUL-terminated, cut to fit: what was expected there and what was found. A call that succeeds
 * clears a report it was given (offset -1, message empty). */
#define AI_HOST_ERROR_MESSAGE_SIZE 256
typedef struct AI_HostError {
  int32_t offset;
  char message[AI_HOST_ERROR_MESSAGE_SIZE];
} AI_HostError;

/* A new, empty plan; NULL when out of memory. */
AI_HOST_PLAN_API AI_HostPlan* ai_host_plan_create(void);

/* Releases the plan and everything it returned. NULL is fine; a plan destroyed already is not
 * (undefined behaviour, as is any later call with it). */
AI_HOST_PLAN_API void ai_host_plan_destroy(AI_HostPlan* plan);

/* Replaces the whole plan with the skills of `plan_text`. The text is read in the canonical form
 * (below), except that blanks, tabs and line ends, with at most one comma among them, may stand
 * between two skills and around the list. The empty text is the empty plan.
 * Returns 0 on success. Otherwise nonzero, `error` (may be NULL) says why, and the plan is as it
 * was: a NULL plan or text, a text that breaks the form (offset of the first byte that does),
 * out of memory. */
AI_HOST_PLAN_API int ai_host_plan_set_text(AI_HostPlan* plan, const char* plan_text,
                                           AI_HostError* error);

/* Applies the edit text of one IPC_MSG_EDIT_PLAN: commands joined with ", ", each applied to the
 * plan as the earlier ones left it:
 *   "set I SKILL"     replaces entry I (0 <= I < size) with SKILL, name included;
 *   "delete I"        removes entry I (0 <= I < size); later entries move down one place;
 *   "clear"           empties the plan;
 *   "insert I SKILL"  puts SKILL before entry I when 0 <= I <= size, at the end otherwise.
 * The empty text changes nothing and succeeds. Returns 0 on success. Otherwise nonzero, `error`
 * (may be NULL) says which command failed and why, and the plan is as it was: a NULL plan or
 * text, a malformed text (offset of the first byte that breaks the form), a set or delete outside
 * the plan as it stood at that command (offset of the command), out of memory. */
AI_HOST_PLAN_API int ai_host_plan_apply_edits(AI_HostPlan* plan, const char* edit_text,
                                              AI_HostError* error);

/* The plan text in canonical form: each skill as Name("p1", "p2") (every double quote inside a
 * parameter doubled, ", " between parameters), the skills joined with ", "; the empty plan is "".
 * This is the text to answer IPC_MSG_GET_PLAN_TEXT with. NULL only for a NULL plan.
 * The text is written on the first call after a change (in time proportional to its length, into
 * room the change already made, so this call never fails) and kept: later calls return the same
 * pointer at no cost. It stays valid until the plan next changes (a successful set_text or
 * apply_edits) or is destroyed; a failed change leaves it valid. Though `plan` is const, the
 * first call after a change writes inside it: like every call, it needs the plan to itself. */
AI_HOST_PLAN_API const char* ai_host_plan_text(const AI_HostPlan* plan);

/* The number of skills; 0 for a NULL plan. */
AI_HOST_PLAN_API int32_t ai_host_plan_size(const AI_HostPlan* plan);

/* The name of skill `index`; NULL when the plan is NULL or the index is outside it. */
AI_HOST_PLAN_API const char* ai_host_plan_skill_name(const AI_HostPlan* plan, int32_t index);

/* The number of parameters of skill `index`; -1 when the plan is NULL or the index outside it. */
AI_HOST_PLAN_API int32_t ai_host_plan_param_count(const AI_HostPlan* plan, int32_t index);

/* Parameter `param` of skill `index`, as stored (quotes not doubled); NULL when either index is
 * outside the plan or the skill. A parameter holds no NUL byte. */
AI_HOST_PLAN_API const char* ai_host_plan_param(const AI_HostPlan* plan, int32_t index,
                                                int32_t param);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* AI_HOST_PLAN_H */
