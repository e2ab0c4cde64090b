/*
 * Repeats the host calls and the memory work of a planning request without the plug-in, as a lower
 * bound to time against. Run makes the calls in the request's order, sends the edit text even when
 * it is empty, and deletes everything last. Both text passes are constructed, but the kind decides
 * which one reads the plan and takes part in the insert.
 */
#include "plugin/PlanningFloor.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "skills/CGoToPointHighSkill.h"

namespace aibench {
namespace {

// Every skill class is the base class without fields of its own, so all have this size.
constexpr std::size_t kSkillBytes = sizeof(ai::CGoToPointHighSkill);
constexpr std::size_t kLogBufferBytes = AI_LOG_MAX_CHARS + 1;
constexpr char kLogLine[] = "Planning action ~!";

// Allocates the full log buffer, however short the line. The size of kLogLine includes its closing
// zero, so the copied text is terminated.
void SendLogLine(IPCHostCallback host) {
  std::unique_ptr<char[]> buffer(new char[kLogBufferBytes]);
  std::memcpy(buffer.get(), kLogLine, sizeof kLogLine);
  const std::int32_t level = AI_LOG_LEVEL;
  const void* inputs[2] = {&level, buffer.get()};
  host(IPC_MSG_LOG, inputs, nullptr);
}

void AskStatus(IPCHostCallback host) {
  std::int32_t status = 0;
  const void* outputs[1] = {&status};
  host(IPC_MSG_GET_STATUS, nullptr, outputs);
}

}  // namespace

PlanningFloor::PlanningFloor(Kind kind, std::int64_t skills, std::int64_t params,
                             std::vector<std::string_view> registry)
    : kind_(kind),
      protocolPass_(kSkillBytes, skills, params),
      designPass_(kSkillBytes, std::move(registry)) {}

void PlanningFloor::Run(const Request& request, IPCHostCallback host) {
  skillsRead_ = 0;
  if (request.asksStatus) AskStatus(host);
  if (request.logs) SendLogLine(host);
  if (request.readsPlan) ReadPlan(host);
  const std::string editText = EditText(request);
  // Points into editText, which therefore has to live until the host call returns.
  const void* inputs[1] = {editText.c_str()};
  host(IPC_MSG_EDIT_PLAN, inputs, nullptr);
  DeleteAll();
}

void PlanningFloor::ReadPlan(IPCHostCallback host) {
  unsigned char textWanted = 1;
  const char* hostText = nullptr;
  const void* inputs[1] = {&textWanted};
  const void* outputs[1] = {&hostText};
  host(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  // The copy is made before the second call, with flag 0, gives the host's text back. A null
  // pointer counts as an empty plan, because a string can't be built from null.
  const std::string text = hostText != nullptr ? hostText : "";
  textWanted = 0;
  host(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  if (kind_ == Kind::Design) {
    designPass_.Read(text.data(), text.size());
  } else {
    protocolPass_.Read(text.data(), text.size());
  }
}

// The joined edit log of a request that logs at most one command.
std::string PlanningFloor::EditText(const Request& request) {
  if (request.insertCommand.empty()) return std::string();
  if (kind_ == Kind::Design) {
    designPass_.Insert(request.insertedParams, request.insertCommand);
    return *designPass_.lastCommand();
  }
  // The command gets its own heap string and the returned edit text is a second one, so the
  // protocol floor pays for both.
  const std::unique_ptr<std::string> command(new std::string(request.insertCommand));
  return *command;
}

void PlanningFloor::DeleteAll() noexcept {
  // The design floor's skills include the inserted clone, which is no skill read.
  const bool inserted = kind_ == Kind::Design && designPass_.lastCommand() != nullptr;
  // Taken before the passes drop their objects. For a plan of 100 skills and one insert the design
  // pass holds 101, so both kinds report 100.
  skillsRead_ =
      kind_ == Kind::Design ? designPass_.skills() - (inserted ? 1 : 0) : protocolPass_.skills();
  protocolPass_.DeleteAll();
  designPass_.DeleteAll();
}

// The views point at string literals and stay valid for the whole run. Any name other than
// turn-once, even an unknown one, gets the second list.
std::vector<std::string_view> RegistryOf(const std::string& configuration) {
  if (configuration == "turn-once")
    return {"GoToPoint", "Kick", "StandUp", "TurnToBall", "WalkBack"};
  return {"GoToPoint", "Kick", "StandUp", "Turn", "LSTest"};
}

}  // namespace aibench
