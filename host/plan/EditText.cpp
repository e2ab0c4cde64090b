/*
 * Reads edit texts into commands and applies them to a plan. Reading goes command by command
 * through the skill text grammar, and each reader error is rethrown as an EditTextError that names
 * the command. Applying has three steps in a fixed order: check every command against the size it
 * will meet, reserve room for the largest size, then change the plan in place. Whatever can fail
 * comes before the first change, which is what leaves the plan untouched on an error.
 */
#include "host/plan/EditText.h"

#include <utility>

#include "host/plan/HostSkillTextReader.h"

namespace aihost {
namespace {

// Reads one command; a set's or an insert's skill is left where it stands, in `spans`.
EditCommandSpans ReadCommand(HostSkillTextReader& reader, SkillSpans& spans) {
  EditCommandSpans command;
  command.offset = reader.offset();
  if (reader.Accept("clear")) {
    command.kind = EditKind::Clear;
  } else if (reader.Accept("delete ")) {
    command.kind = EditKind::Delete;
    command.index = reader.ReadIndex();
  } else if (reader.Accept("set ") || reader.StartsWith("insert ")) {
    command.kind = reader.Accept("insert ") ? EditKind::Insert : EditKind::Set;
    command.index = reader.ReadIndex();
    reader.Expect(" ", "' ' between the index and the skill");
    reader.ReadSkillSpans(spans);
    // Points at the caller's spans, which the next set or insert overwrites, so the skill must be
    // used before another command is read.
    command.skill = &spans;
  } else {
    reader.Fail("expected a command: \"set \", \"delete \", \"clear\" or \"insert \"");
  }
  command.end = reader.offset();
  return command;
}

std::string Located(std::size_t number, std::size_t offset) {
  return "command " + std::to_string(number) + " at offset " + std::to_string(offset);
}

// Gives the problem's own offset only when it differs from the command's start: a start of 0 and a
// problem at 7 add " (at offset 7)".
EditTextError Malformed(std::size_t number, std::size_t start, const SkillTextError& error) {
  std::string message = Located(number, start) + ": " + error.what();
  if (error.offset() != start) message += " (at offset " + std::to_string(error.offset()) + ")";
  return EditTextError(number, start, error.offset(), message);
}

std::string OutsidePlan(std::int32_t index, std::size_t size) {
  const std::string skills = std::to_string(size) + (size == 1 ? " skill" : " skills");
  // The empty plan is answered first because size - 1 below would wrap around for 0. Index 3 in a
  // plan of 3 skills reads "index 3 is outside the plan of 3 skills (0 to 2)".
  if (size == 0) return "index " + std::to_string(index) + " is outside the empty plan";
  return "index " + std::to_string(index) + " is outside the plan of " + skills + " (0 to " +
         std::to_string(size - 1) + ")";
}

[[noreturn]] void FailToFit(std::size_t number, const EditStep& step, std::size_t size) {
  throw EditTextError(number, step.offset, step.offset,
                      Located(number, step.offset) + " (" + std::string(step.text) +
                          "): " + OutsidePlan(step.index, size));
}

// The step's text is a view into the command's own string, so the command must outlive the step.
EditStep StepOf(const EditCommand& command) {
  return EditStep{command.kind, command.index, command.offset, command.text};
}

// Applies one command that CheckEditsFit has let through, in place; the plan has room for the
// largest size, so nothing here allocates or throws.
// `skill` is moved from, for a set or an insert.
void ApplyChecked(HostPlan& plan, EditKind kind, std::int32_t index, HostSkill* skill) noexcept {
  switch (kind) {
    case EditKind::Set: plan[static_cast<std::size_t>(index)] = std::move(*skill); break;
    case EditKind::Delete: plan.erase(plan.begin() + index); break;
    case EditKind::Clear: plan.clear(); break;
    case EditKind::Insert:
      // The position is worked out from the size at this moment, after the earlier commands, and
      // not from the size the plan started with.
      plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(InsertPosition(index, plan.size())),
                  std::move(*skill));
      break;
  }
}

std::size_t CheckCommandsFit(const HostPlan& plan, const std::vector<EditCommand>& commands) {
  return CheckEditsFit(plan.size(), commands.size(),
                       [&commands](std::size_t i) { return StepOf(commands[i]); });
}

}  // namespace

void ReadEditCommands(std::string_view text,
                      const std::function<void(const EditCommandSpans& command)>& take) {
  HostSkillTextReader reader(text);
  // One set of spans serves all commands, which is why a skill's views last only for the call to
  // `take`.
  SkillSpans spans;
  for (std::size_t number = 1; !reader.AtEnd(); ++number) {
    const std::size_t start = reader.offset();
    EditCommandSpans command;
    try {
      command = ReadCommand(reader, spans);
    } catch (const SkillTextError& error) {
      throw Malformed(number, start, error);
    }
    // Called outside the try blocks, so an exception from `take` itself passes through unchanged.
    take(command);
    if (reader.AtEnd()) break;
    try {
      reader.Expect(", ", "', ' before the next command, or the end of the text");
    } catch (const SkillTextError& error) {
      // A bad separator is reported under the command just read, with its number and start.
      throw Malformed(number, start, error);
    }
    // Without this check the loop would end here and accept a trailing separator. "clear, " fails
    // as command 2 at offset 7.
    if (reader.AtEnd())
      throw Malformed(
          number + 1, reader.offset(),
          SkillTextError(reader.offset(), "expected a command after ', ', but the text ends"));
  }
}

std::vector<EditCommand> ParseEditText(std::string_view text) {
  std::vector<EditCommand> commands;
  ReadEditCommands(text, [&commands, text](const EditCommandSpans& read) {
    EditCommand command;
    command.kind = read.kind;
    command.index = read.index;
    if (read.skill != nullptr) command.skill = SkillFromSpans(*read.skill);
    command.offset = read.offset;
    // Copied, because the command may outlive the text that the view refers to.
    command.text = std::string(text.substr(read.offset, read.end - read.offset));
    commands.push_back(std::move(command));
  });
  return commands;
}

// Follows only the plan's size through the commands and never sees the skills. From size 2,
// "insert 0 A(), delete 2, clear" goes to 3, 2 and 0: the delete fits only because of the insert
// before it, and the result is 3.
std::size_t CheckEditsFit(std::size_t planSize, std::size_t count,
                          const std::function<EditStep(std::size_t)>& stepAt) {
  std::size_t size = planSize;
  std::size_t largest = planSize;
  for (std::size_t i = 0; i < count; ++i) {
    const EditStep step = stepAt(i);
    const bool inside = step.index >= 0 && static_cast<std::size_t>(step.index) < size;
    switch (step.kind) {
      case EditKind::Set:
        if (!inside) FailToFit(i + 1, step, size);
        break;
      case EditKind::Delete:
        if (!inside) FailToFit(i + 1, step, size);
        --size;
        break;
      case EditKind::Clear: size = 0; break;
      case EditKind::Insert:
        // An insert is never refused, since InsertPosition turns an index outside the plan into an
        // append.
        if (++size > largest) largest = size;
        break;
    }
  }
  return largest;
}

void ApplyEditCommands(HostPlan& plan, std::vector<EditCommand>&& commands) {
  const std::size_t largest = CheckCommandsFit(plan, commands);
  // The last step that can throw. It also keeps the inserts below from reallocating, which the
  // noexcept ApplyChecked relies on.
  plan.reserve(largest);
  for (EditCommand& command : commands)
    ApplyChecked(plan, command.kind, command.index, &command.skill);
}

void ApplyEditText(HostPlan& plan, std::string_view text) {
  // The whole text is parsed before the plan is passed on, so malformed text cannot leave it half
  // edited.
  ApplyEditCommands(plan, ParseEditText(text));
}

}  // namespace aihost
