// The edit text a plug-in answers a planning request with, and how the host applies it.
//
// An edit text is edit commands joined by ", ": "set I SKILL", "delete I", "clear",
// "insert I SKILL". Skill texts hold ", " between their parameters too, so the text is split by
// reading it with the skill text grammar, command after command, never by searching for ", ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/plan/HostPlan.h"
#include "host/plan/HostSkill.h"
#include "host/plan/HostSkillTextReader.h"

namespace aihost {

enum class EditKind { Set, Delete, Clear, Insert };

struct EditCommand {
  EditKind kind = EditKind::Clear;
  std::int32_t index = 0;  // set, delete, insert
  HostSkill skill;         // set, insert
  std::size_t offset = 0;  // where the command starts in the edit text
  std::string text;        // the command as it stands in the edit text
};

// A command that is malformed or does not fit the plan. Commands count from 1; offsets are bytes
// from the start of the edit text.
class EditTextError : public std::runtime_error {
 public:
  EditTextError(std::size_t command, std::size_t commandOffset, std::size_t problemOffset,
                const std::string& message)
      : std::runtime_error(message),
        command_(command),
        commandOffset_(commandOffset),
        problemOffset_(problemOffset) {}
  std::size_t command() const { return command_; }
  std::size_t commandOffset() const { return commandOffset_; }
  std::size_t problemOffset() const { return problemOffset_; }

 private:
  std::size_t command_;
  std::size_t commandOffset_;
  std::size_t problemOffset_;
};

// The commands of an edit text in order; the empty text has none. Raises EditTextError.
std::vector<EditCommand> ParseEditText(std::string_view text);

// A command as read, its skill (for a set or an insert) where it stands in the edit text.
struct EditCommandSpans {
  EditKind kind = EditKind::Clear;
  std::int32_t index = 0;
  std::size_t offset = 0;  // where the command starts in the edit text
  std::size_t end = 0;     // just past it
  const SkillSpans* skill = nullptr;
};

// Reads the commands in order, handing each to `take` as it stands in the text (its skill's
// views are valid during the call only), so that a caller makes only what it keeps. Raises
// EditTextError.
void ReadEditCommands(std::string_view text,
                      const std::function<void(const EditCommandSpans& command)>& take);

// What the fit of a command to the plan depends on, and what a refusal of it names.
struct EditStep {
  EditKind kind = EditKind::Clear;
  std::int32_t index = 0;
  std::size_t offset = 0;
  std::string_view text;  // the command as it stands in the edit text
};

// Checks `count` commands (`stepAt(i)` is command i) against a plan of `planSize` skills, each
// against the size the earlier ones leave, before any is applied, so that applying them can no
// longer be refused. Raises EditTextError for the first set or delete outside the plan; returns
// the largest size the plan reaches.
std::size_t CheckEditsFit(std::size_t planSize, std::size_t count,
                          const std::function<EditStep(std::size_t)>& stepAt);

// Applies the commands to the plan as the plug-in's own plan applies them: "set" and "delete"
// need an index inside the plan; "insert" at a negative or too large index appends. All or
// nothing: on an EditTextError (malformed text, or an index outside the plan) or bad_alloc the
// plan is left as it was. Every command is checked first and the plan made room for, then the
// commands are applied in place: no copy of the plan is made.
void ApplyEditText(HostPlan& plan, std::string_view text);
void ApplyEditCommands(HostPlan& plan, std::vector<EditCommand>&& commands);

// Where "insert I" puts its skill in a plan of `size` skills: before entry I when 0 <= I <= size,
// at the end otherwise.
inline std::size_t InsertPosition(std::int32_t index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) <= size ? static_cast<std::size_t>(index)
                                                               : size;
}

}  // namespace aihost
