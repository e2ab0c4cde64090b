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

bool CanBeginName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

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

void PlanningFloor::Run(const Request& request, IPCHostCallback host) {
  skillsRead_ = 0;
  paramsRead_ = 0;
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
  DeleteAll();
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
  skills_.reserve(static_cast<std::size_t>(maxSkills_));
  params_.reserve(static_cast<std::size_t>(maxParams_));
  ParsePlan(text);
}

void PlanningFloor::ParsePlan(const std::string& text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    while (p < end && !CanBeginName(*p)) ++p;
    if (p == end) break;
    while (p < end && *p != '(') ++p;
    skills_.push_back(::operator new(kSkillBytes));
    while (p < end && *p != ')') {
      if (*p++ != '"') continue;
      const char* const begin = p;
      while (p < end && *p != '"') ++p;
      params_.push_back(new std::string(begin, p));
      if (p < end) ++p;
    }
    if (p < end) ++p;
  }
  skillsRead_ = static_cast<std::int64_t>(skills_.size());
  paramsRead_ = static_cast<std::int64_t>(params_.size());
}

void PlanningFloor::DeleteAll() noexcept {
  for (void* skill : skills_) ::operator delete(skill);
  for (std::string* param : params_) delete param;
  std::vector<void*>().swap(skills_);
  std::vector<std::string*>().swap(params_);
}

}  // namespace aibench
