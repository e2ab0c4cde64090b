// The C interface of the host's plan (include/ai/host_plan.h) over the reference host's own plan,
// plan-text reader and edit-text applier: one implementation for ai-host and for every host that
// links the library. Each change is made on a copy and takes effect only once the copy and its
// text are complete, so a failure of any kind leaves the plan as it was; nothing thrown inside
// passes out of a function of the interface.
#include "ai/host_plan.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/plan/HostSkillTextReader.h"

struct AI_HostPlan {
  aihost::HostPlan skills;
  std::string text;  // the canonical text of `skills`, kept beside them for ai_host_plan_text
};

namespace {

constexpr int kFailed = 1;

void Report(AI_HostError* error, std::int32_t offset, const char* message) noexcept {
  if (error == nullptr) return;
  error->offset = offset;
  const std::size_t length = std::strlen(message);
  const std::size_t kept =
      length < AI_HOST_ERROR_MESSAGE_SIZE ? length : AI_HOST_ERROR_MESSAGE_SIZE - 1;
  std::memcpy(error->message, message, kept);
  error->message[kept] = '\0';
}

std::int32_t Clamped(std::size_t offset) noexcept {
  constexpr auto largest = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(offset < largest ? offset : largest);
}

// Runs `change`, which builds the new skills, then commits them with their text. Every failure
// becomes a report; the plan is touched only by the two swaps at the end, which cannot fail.
template <typename Change>
int Commit(AI_HostPlan* plan, const char* text, AI_HostError* error, Change change) noexcept {
  if (plan == nullptr || text == nullptr) {
    Report(error, -1, plan == nullptr ? "the plan is NULL" : "the text is NULL");
    return kFailed;
  }
  try {
    aihost::HostPlan skills = change(*plan, text);
    std::string written = aihost::WritePlanText(skills);
    plan->skills.swap(skills);
    plan->text.swap(written);
    Report(error, -1, "");
    return 0;
  } catch (const aihost::EditTextError& failure) {
    Report(error, Clamped(failure.problemOffset()), failure.what());
  } catch (const aihost::SkillTextError& failure) {
    Report(error, Clamped(failure.offset()), failure.what());
  } catch (const std::bad_alloc&) {
    Report(error, -1, "out of memory");
  } catch (...) {
    Report(error, -1, "the text is too long to be held");
  }
  return kFailed;
}

const aihost::HostSkill* SkillAt(const AI_HostPlan* plan, std::int32_t index) noexcept {
  if (plan == nullptr || index < 0 || static_cast<std::size_t>(index) >= plan->skills.size())
    return nullptr;
  return &plan->skills[static_cast<std::size_t>(index)];
}

}  // namespace

extern "C" {

AI_HostPlan* ai_host_plan_create(void) { return new (std::nothrow) AI_HostPlan(); }

void ai_host_plan_destroy(AI_HostPlan* plan) { delete plan; }

int ai_host_plan_set_text(AI_HostPlan* plan, const char* plan_text, AI_HostError* error) {
  return Commit(plan, plan_text, error,
                [](const AI_HostPlan&, const char* text) { return aihost::ReadPlanText(text); });
}

int ai_host_plan_apply_edits(AI_HostPlan* plan, const char* edit_text, AI_HostError* error) {
  return Commit(plan, edit_text, error, [](const AI_HostPlan& current, const char* text) {
    aihost::HostPlan skills = current.skills;
    aihost::ApplyEditText(skills, text);
    return skills;
  });
}

const char* ai_host_plan_text(const AI_HostPlan* plan) {
  return plan == nullptr ? nullptr : plan->text.c_str();
}

int32_t ai_host_plan_size(const AI_HostPlan* plan) {
  return plan == nullptr ? 0 : Clamped(plan->skills.size());
}

const char* ai_host_plan_skill_name(const AI_HostPlan* plan, int32_t index) {
  const aihost::HostSkill* skill = SkillAt(plan, index);
  return skill == nullptr ? nullptr : skill->name.c_str();
}

int32_t ai_host_plan_param_count(const AI_HostPlan* plan, int32_t index) {
  const aihost::HostSkill* skill = SkillAt(plan, index);
  return skill == nullptr ? -1 : Clamped(skill->params.size());
}

const char* ai_host_plan_param(const AI_HostPlan* plan, int32_t index, int32_t param) {
  const aihost::HostSkill* skill = SkillAt(plan, index);
  if (skill == nullptr || param < 0 || static_cast<std::size_t>(param) >= skill->params.size())
    return nullptr;
  return skill->params[static_cast<std::size_t>(param)].c_str();
}

}  // extern "C"
