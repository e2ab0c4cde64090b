// The C interface of the host's plan (include/ai/host_plan.h) over the reference host's own
// skills, plan-text reader and edit-text reader: one implementation for ai-host and for every
// host that links the library.
//
// A change does everything that can fail first, without touching the plan: it reads the whole
// text into new skill objects, checks every command against the size it will meet, and allocates
// the room the plan and its text will need. Then it applies the commands in place, which can no
// longer fail. So a failure of any kind leaves the plan as it was, no change copies the plan, and
// an edit costs what its commands cost. The text is written when asked for, into room the change
// made, and kept until the next change; nothing thrown inside passes out.
#include "ai/host_plan.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/plan/HostSkillTextReader.h"
#include "host/plan/PackedSkill.h"
#include "host/plan/PackedSkillSequence.h"

struct AI_HostPlan {
  aihost::PackedSkillSequence skills;
  // The canonical text of `skills` once `textCurrent`; until then it has room for
  // `textLength` bytes and a NUL, so writing it never allocates.
  mutable std::string text;
  mutable bool textCurrent = true;
  std::size_t textLength = 0;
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

// Runs `change`, which prepares the change and commits it with operations that cannot fail.
// Every failure becomes a report.
template <typename Change>
int Guarded(AI_HostPlan* plan, const char* text, AI_HostError* error, Change change) noexcept {
  if (plan == nullptr || text == nullptr) {
    Report(error, -1, plan == nullptr ? "the plan is NULL" : "the text is NULL");
    return kFailed;
  }
  try {
    change(*plan, text);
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

// An empty string with room for a text of `length` bytes, or none when `current` has it already.
// Room grows by half again at least, so that a plan growing a skill per edit reallocates its text
// rarely.
std::string TextRoom(const std::string& current, std::size_t length) {
  std::string room;
  if (length <= current.capacity()) return room;
  const std::size_t grown = current.capacity() + current.capacity() / 2;
  room.reserve(length > grown ? length : grown);
  return room;
}

void SetText(AI_HostPlan& plan, std::string_view text) {
  aihost::PackedSkillSequence skills;
  aihost::SkillSpans spans;
  const aihost::PlanTextShape shape =
      aihost::ReadPlanWith(text, [&skills, &spans](aihost::HostSkillTextReader& reader) {
        reader.ReadSkillSpans(spans);
        skills.Append(aihost::PackedSkill::FromSpans(spans));
      });
  std::string written;
  if (shape.canonical) {
    written.assign(text.data(), text.size());
  } else {
    written.reserve(shape.canonicalLength);
  }
  plan.skills.Swap(skills);
  plan.text.swap(written);
  plan.textCurrent = shape.canonical;
  plan.textLength = shape.canonicalLength;
}

// A command read and checked, with its skill already made.
struct PreparedEdit {
  aihost::EditKind kind;
  std::int32_t index;
  std::size_t offset;
  std::size_t end;
  aihost::PackedSkillPointer skill;  // set, insert
};

std::vector<PreparedEdit> PrepareEdits(std::string_view text, std::size_t& addedLength) {
  std::vector<PreparedEdit> edits;
  aihost::ReadEditCommands(text, [&edits, &addedLength](const aihost::EditCommandSpans& command) {
    aihost::PackedSkillPointer skill;
    if (command.skill != nullptr) {
      skill = aihost::PackedSkill::FromSpans(*command.skill);
      addedLength += skill->writtenLength() + 2;
    }
    edits.push_back(
        PreparedEdit{command.kind, command.index, command.offset, command.end, std::move(skill)});
  });
  return edits;
}

// The length the text loses with the skill at `index`, with the separator beside it.
std::size_t LengthOf(const aihost::PackedSkillSequence& skills, std::size_t index) {
  return skills[index].writtenLength() + (skills.size() > 1 ? 2 : 0);
}

void ApplyPrepared(AI_HostPlan& plan, PreparedEdit& edit) noexcept {
  aihost::PackedSkillSequence& skills = plan.skills;
  const auto index = static_cast<std::size_t>(edit.index);
  switch (edit.kind) {
    case aihost::EditKind::Set:
      plan.textLength -= skills[index].writtenLength();
      plan.textLength += edit.skill->writtenLength();
      skills.Replace(index, std::move(edit.skill));
      break;
    case aihost::EditKind::Delete:
      plan.textLength -= LengthOf(skills, index);
      skills.Erase(index);
      break;
    case aihost::EditKind::Clear:
      skills.Clear();
      plan.textLength = 0;
      break;
    case aihost::EditKind::Insert:
      plan.textLength += edit.skill->writtenLength() + (skills.size() > 0 ? 2 : 0);
      skills.Insert(aihost::InsertPosition(edit.index, skills.size()), std::move(edit.skill));
      break;
  }
}

void ApplyEdits(AI_HostPlan& plan, std::string_view text) {
  std::size_t addedLength = 0;
  std::vector<PreparedEdit> edits = PrepareEdits(text, addedLength);
  if (edits.empty()) return;
  const std::size_t largest =
      aihost::CheckEditsFit(plan.skills.size(), edits.size(), [&edits, text](std::size_t i) {
        const PreparedEdit& edit = edits[i];
        return aihost::EditStep{edit.kind, edit.index, edit.offset,
                                text.substr(edit.offset, edit.end - edit.offset)};
      });
  const bool inserts = std::any_of(edits.begin(), edits.end(), [](const PreparedEdit& edit) {
    return edit.kind == aihost::EditKind::Insert;
  });
  aihost::PackedSkillSequence::Room room;
  if (inserts) room = plan.skills.MakeRoomFor(largest);
  // The text never grows by more than the skills the commands bring, each with its separator.
  std::string textRoom = TextRoom(plan.text, plan.textLength + addedLength);
  plan.skills.TakeRoom(std::move(room));
  if (textRoom.capacity() > plan.text.capacity()) plan.text.swap(textRoom);
  for (PreparedEdit& edit : edits) ApplyPrepared(plan, edit);
  plan.textCurrent = false;
}

const aihost::PackedSkill* SkillAt(const AI_HostPlan* plan, std::int32_t index) noexcept {
  if (plan == nullptr || index < 0 || static_cast<std::size_t>(index) >= plan->skills.size())
    return nullptr;
  return &plan->skills[static_cast<std::size_t>(index)];
}

// Writes the text into the room the last change made for it.
void WriteText(const AI_HostPlan& plan) {
  plan.text.clear();
  for (std::size_t i = 0; i < plan.skills.size(); ++i) {
    if (i > 0) plan.text += ", ";
    plan.skills[i].AppendTo(plan.text);
  }
  plan.textCurrent = true;
}

}  // namespace

extern "C" {

AI_HostPlan* ai_host_plan_create(void) { return new (std::nothrow) AI_HostPlan(); }

void ai_host_plan_destroy(AI_HostPlan* plan) { delete plan; }

int ai_host_plan_set_text(AI_HostPlan* plan, const char* plan_text, AI_HostError* error) {
  return Guarded(plan, plan_text, error,
                 [](AI_HostPlan& target, const char* text) { SetText(target, text); });
}

int ai_host_plan_apply_edits(AI_HostPlan* plan, const char* edit_text, AI_HostError* error) {
  return Guarded(plan, edit_text, error,
                 [](AI_HostPlan& target, const char* text) { ApplyEdits(target, text); });
}

const char* ai_host_plan_text(const AI_HostPlan* plan) {
  if (plan == nullptr) return nullptr;
  if (!plan->textCurrent) {
    try {
      WriteText(*plan);
    } catch (...) {
      return nullptr;  // not reached: the text has its room already
    }
  }
  return plan->text.c_str();
}

int32_t ai_host_plan_size(const AI_HostPlan* plan) {
  return plan == nullptr ? 0 : Clamped(plan->skills.size());
}

const char* ai_host_plan_skill_name(const AI_HostPlan* plan, int32_t index) {
  const aihost::PackedSkill* skill = SkillAt(plan, index);
  return skill == nullptr ? nullptr : skill->name();
}

int32_t ai_host_plan_param_count(const AI_HostPlan* plan, int32_t index) {
  const aihost::PackedSkill* skill = SkillAt(plan, index);
  return skill == nullptr ? -1 : Clamped(skill->paramCount());
}

const char* ai_host_plan_param(const AI_HostPlan* plan, int32_t index, int32_t param) {
  const aihost::PackedSkill* skill = SkillAt(plan, index);
  if (skill == nullptr || param < 0 || static_cast<std::size_t>(param) >= skill->paramCount())
    return nullptr;
  return skill->param(static_cast<std::size_t>(param));
}

}  // extern "C"
