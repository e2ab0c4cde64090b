#include "host/plan/EditText.h"

#include <utility>

#include "host/plan/HostSkillTextReader.h"

namespace aihost {
namespace {

EditCommand ReadCommand(HostSkillTextReader& reader) {
  EditCommand command;
  if (reader.Accept("clear")) {
    command.kind = EditKind::Clear;
  } else if (reader.Accept("delete ")) {
    command.kind = EditKind::Delete;
    command.index = reader.ReadIndex();
  } else if (reader.Accept("set ") || reader.StartsWith("insert ")) {
    command.kind = reader.Accept("insert ") ? EditKind::Insert : EditKind::Set;
    command.index = reader.ReadIndex();
    reader.Expect(" ", "' ' between the index and the skill");
    command.skill = reader.ReadSkill();
  } else {
    reader.Fail("expected a command: \"set \", \"delete \", \"clear\" or \"insert \"");
  }
  return command;
}

std::string Located(std::size_t number, std::size_t offset) {
  return "command " + std::to_string(number) + " at offset " + std::to_string(offset);
}

EditTextError Malformed(std::size_t number, std::size_t start, const SkillTextError& error) {
  std::string message = Located(number, start) + ": " + error.what();
  if (error.offset() != start) message += " (at offset " + std::to_string(error.offset()) + ")";
  return EditTextError(number, start, error.offset(), message);
}

[[noreturn]] void FailToFit(std::size_t number, const EditCommand& command,
                            const std::string& problem) {
  throw EditTextError(number, command.offset, command.offset,
                      Located(number, command.offset) + " (" + command.text + "): " + problem);
}

std::string OutsidePlan(std::int32_t index, std::size_t size) {
  const std::string skills = std::to_string(size) + (size == 1 ? " skill" : " skills");
  if (size == 0) return "index " + std::to_string(index) + " is outside the empty plan";
  return "index " + std::to_string(index) + " is outside the plan of " + skills + " (0 to " +
         std::to_string(size - 1) + ")";
}

void Apply(HostPlan& plan, const EditCommand& command, std::size_t number) {
  const bool inside = command.index >= 0 && static_cast<std::size_t>(command.index) < plan.size();
  switch (command.kind) {
    case EditKind::Set:
      if (!inside) FailToFit(number, command, OutsidePlan(command.index, plan.size()));
      plan[static_cast<std::size_t>(command.index)] = command.skill;
      break;
    case EditKind::Delete:
      if (!inside) FailToFit(number, command, OutsidePlan(command.index, plan.size()));
      plan.erase(plan.begin() + command.index);
      break;
    case EditKind::Clear: plan.clear(); break;
    case EditKind::Insert: {
      const bool within =
          command.index >= 0 && static_cast<std::size_t>(command.index) <= plan.size();
      plan.insert(within ? plan.begin() + command.index : plan.end(), command.skill);
      break;
    }
  }
}

}  // namespace

std::vector<EditCommand> ParseEditText(std::string_view text) {
  std::vector<EditCommand> commands;
  HostSkillTextReader reader(text);
  while (!reader.AtEnd()) {
    const std::size_t number = commands.size() + 1;
    const std::size_t start = reader.offset();
    try {
      EditCommand command = ReadCommand(reader);
      command.offset = start;
      command.text = std::string(text.substr(start, reader.offset() - start));
      commands.push_back(std::move(command));
    } catch (const SkillTextError& error) {
      throw Malformed(number, start, error);
    }
    if (reader.AtEnd()) break;
    try {
      reader.Expect(", ", "', ' before the next command, or the end of the text");
    } catch (const SkillTextError& error) {
      throw Malformed(number, start, error);
    }
    if (reader.AtEnd())
      throw Malformed(
          number + 1, reader.offset(),
          SkillTextError(reader.offset(), "expected a command after ', ', but the text ends"));
  }
  return commands;
}

void ApplyEditCommands(HostPlan& plan, const std::vector<EditCommand>& commands) {
  HostPlan edited = plan;
  for (std::size_t i = 0; i < commands.size(); ++i) Apply(edited, commands[i], i + 1);
  plan = std::move(edited);
}

void ApplyEditText(HostPlan& plan, std::string_view text) {
  ApplyEditCommands(plan, ParseEditText(text));
}

}  // namespace aihost
