#include "plugin/PlanningFloor.h"

#include <cstring>
#include <memory>
#include <new>

#include "skills/CGoToPointHighSkill.h"

namespace aibench {
namespace {

// Every skill class is the base class without fields of its own, so all have this size.
constexpr std::size_t kSkillBytes = sizeof(ai::CGoToPointHighSkill);
constexpr std::size_t kLogBufferBytes = AI_LOG_MAX_CHARS + 1;
constexpr char kLogLine[] = "Planning action ~!";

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

PlanningFloor::PlanningFloor(std::int64_t skills, std::int64_t params)
    : pass_(kSkillBytes, skills, params) {}

void PlanningFloor::Run(const Request& request, IPCHostCallback host) {
  skillsRead_ = 0;
  if (request.asksStatus) AskStatus(host);
  if (request.logs) SendLogLine(host);
  if (request.readsPlan) ReadPlan(host);
  std::string editText;
  if (!request.insertCommand.empty()) {
    std::unique_ptr<std::string> command(new std::string(request.insertCommand));
    editText = *command;
  }
  const void* inputs[1] = {editText.c_str()};
  host(IPC_MSG_EDIT_PLAN, inputs, nullptr);
  skillsRead_ = pass_.skills();
  pass_.DeleteAll();
}

void PlanningFloor::ReadPlan(IPCHostCallback host) {
  unsigned char textWanted = 1;
  const char* hostText = nullptr;
  const void* inputs[1] = {&textWanted};
  const void* outputs[1] = {&hostText};
  host(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  const std::string text = hostText != nullptr ? hostText : "";
  textWanted = 0;
  host(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
  pass_.Read(text.data(), text.size());
}

}  // namespace aibench
