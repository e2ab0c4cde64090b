// The edit text a plug-in answers a planning request with, and how the host applies it.
//
// An edit text is edit commands joined by ", ": "set I SKILL", "delete I", "clear",
// "insert I SKILL". Skill texts hold ", " between their parameters too, so the text is split by
// reading it with the skill text grammar, command after command, never by searching for ", ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/plan/HostPlan.h"
#include "host/plan/HostSkill.h"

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

// Applies the commands to the plan as the plug-in's own plan applies them: "set" and "delete"
// need an index inside the plan; "insert" at a negative or too large index appends. All or
// nothing: on an EditTextError (malformed text, or an index outside the plan) the plan is left
// as it was.
void ApplyEditText(HostPlan& plan, std::string_view text);
void ApplyEditCommands(HostPlan& plan, const std::vector<EditCommand>& commands);

}  // namespace aihost
