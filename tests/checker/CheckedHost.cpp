/*
 * Plays a host against a freshly loaded host-check: Run sends the messages, Callback answers them
 * through the recorder, and the recorded log lines become verdicts at the end. Around a planning
 * request, Plan writes plan_ into the script as text, sends the request, then applies the edit
 * texts that came back, so the next request shows their effect. The chosen fault is tested at the
 * step it distorts: the answer, the sending thread, the written plan text or the edit command.
 * Callbacks carry no object, so they reach the host through one shared pointer, and the host
 * constructed last receives them.
 */
#include "CheckedHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ai/ipc.h"
#include "host/loading/PluginLibrary.h"
#include "host/plan/EditText.h"
#include "host/session/SlotAccess.h"

namespace {

using aihost::EditCommand;
using aihost::EditKind;

CheckedHost* activeHost = nullptr;

aihost::HostScript SmallWorld() {
  aihost::HostScript script;
  script.status = 3;
  script.teamIds = std::vector<std::int32_t>{7, 9};
  script.otherIds = std::vector<std::int32_t>{4};
  const aihost::VectorValue a{1.0, 2.0, 0.0, 1};
  const aihost::VectorValue b{0.5, 0.0, 0.0, 0};
  for (const std::int32_t id : {7, 9}) script.teamPlayers[id] = {0.5, a, b};
  script.otherPlayers[4] = {0.25, a, b};
  script.flags = std::vector<aihost::FlagAnswer>{{1, a, b}, {2, b, a}};
  return script;
}

// The plan text as written by a host that forgets to double the quotes in parameters.
std::string WriteWithoutDoubling(const aihost::HostPlan& plan) {
  // A parameter a"b comes out as "a"b", so its own quote reads as the closing one.
  std::string text;
  for (const aihost::HostSkill& skill : plan) {
    if (!text.empty()) text += ", ";
    text += skill.name + "(";
    for (std::size_t i = 0; i < skill.params.size(); ++i) {
      text += (i > 0 ? ", \"" : "\"") + skill.params[i] + "\"";
    }
    text += ")";
  }
  return text;
}

// Any other text ranks 0, including the empty string a new map entry starts with, so a check's
// first verdict always replaces it.
int Rank(const std::string& verdict) {
  return verdict == "FAIL" ? 3 : verdict == "WARN" ? 2 : verdict == "PASS" ? 1 : 0;
}

}  // namespace

std::vector<std::string> HostCheckVerdicts::Named(const std::string& verdict) const {
  std::vector<std::string> names;
  for (const auto& entry : verdicts) {
    if (entry.second == verdict) names.push_back(entry.first);
  }
  return names;
}

bool HostCheckVerdicts::Said(const std::string& start) const {
  for (const std::string& line : lines) {
    if (line.compare(0, start.size(), start) == 0) return true;
  }
  return false;
}

std::vector<std::string> HostCheckVerdicts::ReportedChecks() const {
  std::vector<std::string> names;
  // Tied to the report's exact spacing and to "kind" following "name"; a change in how the report
  // is laid out makes the list come back empty.
  const std::regex entry("\\{\"name\": \"([a-z0-9-]+)\", \"kind\"");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), entry);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

namespace {
void SetReportVariable(const char* value) {
#ifdef _WIN32
  _putenv_s("AI_HOST_CHECK_REPORT", value);
#else
  setenv("AI_HOST_CHECK_REPORT", value, 1);
#endif
}
}  // namespace

ReportVariable::ReportVariable(const std::string& path) { SetReportVariable(path.c_str()); }
ReportVariable::~ReportVariable() { SetReportVariable(""); }

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened gives the empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string HostCheckLibrary() { return AI_HOST_CHECK_LIBRARY; }

CheckedHost::CheckedHost(HostFault fault)
    : fault_(fault),
      session_(aihost::PluginLibrary::LoadFresh(HostCheckLibrary())),
      host_(SmallWorld()) {
  // The list still holds two ids, so the second call reports 3 where the first reported 2.
  if (fault == HostFault::CountChanges) host_.script.teamCountInSecondCall = 3;
  activeHost = this;
}

CheckedHost::~CheckedHost() {
  // A host constructed later may have taken over the pointer, and must keep it.
  if (activeHost == this) activeHost = nullptr;
}

void CheckedHost::Callback(int message, const void* inputs, const void* outputs) {
  CheckedHost* self = activeHost;
  if (self == nullptr) return;
  if (self->fault_ == HostFault::NestedCall && message == IPC_MSG_GET_STATUS) {
    self->session_.Plan();
  }
  if (self->fault_ == HostFault::ConcurrentCall && message == IPC_MSG_GET_STATUS) {
    // Joining here keeps the status callback open until the second thread's message has returned,
    // so the two calls surely overlap.
    std::thread([self] { self->session_.Plan(); }).join();
  }
  aihost::RecordingHost::Callback(message, inputs, outputs);
  // Runs after the recorder has written its answer, which would otherwise overwrite whatever this
  // hook spoils.
  if (self->afterAnswer) self->afterAnswer(message, inputs, outputs);
  if (self->fault_ == HostFault::HeaderOverwritten && message == IPC_MSG_GET_PLAYER) {
    if (const void* vector = aihost::SlotAt(outputs, 1)) {
      // Fills just the bytes in front of x, so the coordinates and the tag keep the values
      // answered above.
      std::memset(aihost::Writable(vector), 0x5a, AI_VECTOR3D_OFFSET_X);
    }
  }
}

HostCheckVerdicts CheckedHost::Run(int planningRequests, int worldRefreshes, bool withReport) {
  session_.Init();
  session_.SetCallback(&CheckedHost::Callback);
  for (int i = 0; i < worldRefreshes; ++i) session_.UpdateWorld();
  for (int i = 0; i < planningRequests; ++i) Plan(i);
  HostCheckVerdicts said;
  if (withReport) {
    const std::string path = testing::TempDir() + "checked-host-report.json";
    // Removes a report left by an earlier run, which would otherwise be read as this run's if none
    // were written.
    std::remove(path.c_str());
    // Must be set before the destroy message, at which the report is written, and stays set until
    // the end of this block.
    const ReportVariable variable(path);
    session_.Destroy();
    said.report = ReadWholeFile(path);
    std::remove(path.c_str());
  } else {
    session_.Destroy();
  }
  const std::regex verdictLine("^host-check: (PASS|FAIL|WARN) ([a-z0-9-]+): .*");
  for (const aihost::CallRecord& call : host_.CallsOf(IPC_MSG_LOG)) {
    const std::string line = call.text.value_or("");
    said.lines.push_back(line);
    std::smatch match;
    // Lines without a check's verdict, such as the closing summary, are kept in lines but add
    // nothing to verdicts.
    if (!std::regex_match(line, match, verdictLine)) continue;
    std::string& worst = said.verdicts[match[2]];
    // PASS, then WARN, then PASS again for one check leaves WARN.
    if (Rank(match[1]) > Rank(worst)) worst = match[1];
  }
  return said;
}

void CheckedHost::Plan(int request) {
  if (answersWithItsPlan) {
    host_.script.planText = plan_.empty() && nullForTheEmptyPlan
                                ? std::nullopt
                                : std::optional<std::string>(PlanText());
  }
  // Marks where this request's calls begin, so edit texts of earlier requests are not applied a
  // second time.
  const std::size_t first = host_.calls.size();
  // Requests count from 0, so the fourth is the one sent from another thread; a run of three or
  // fewer never shows this fault.
  if (fault_ == HostFault::ForeignThread && request == 3) {
    std::thread([this] { session_.Plan(); }).join();
  } else {
    session_.Plan();
  }
  // Edits are applied after the request has returned, so the plan does not change while host-check
  // is still working on it.
  for (std::size_t i = first; i < host_.calls.size(); ++i) {
    const aihost::CallRecord& call = host_.calls[i];
    if (call.message == IPC_MSG_EDIT_PLAN && call.text) Apply(*call.text);
  }
}

std::string CheckedHost::PlanText() const {
  if (fault_ == HostFault::UnescapedParams) return WriteWithoutDoubling(plan_);
  std::string text;
  for (const aihost::HostSkill& skill : plan_) {
    const bool asEmptyParam = fault_ == HostFault::NoParamsWritten && skill.params.empty();
    text += (text.empty() ? "" : skillSeparator) +
            (asEmptyParam ? skill.name + "(\"\")" : aihost::WriteSkill(skill));
  }
  return text;
}

// One command through the one applier, distorted by the fault; a command the fault drops changes
// nothing.
void CheckedHost::ApplyCommand(EditCommand command) {
  // Taken anew for each command: in a joined text, the second command is measured against the plan
  // the first one left.
  const auto size = static_cast<std::int32_t>(plan_.size());
  const bool insert = command.kind == EditKind::Insert;
  // "insert 0" becomes index 1, while a negative index, which means append, is left alone.
  if (insert && fault_ == HostFault::InsertAfter && command.index >= 0) ++command.index;
  if (insert && fault_ == HostFault::AppendsAtFront && command.index < 0) command.index = 0;
  // With two skills in the plan, "insert 2" is dropped here and "insert 3" by the next fault; both
  // let "insert -1" through.
  if (insert && fault_ == HostFault::InsertAtSizeLost && command.index == size) return;
  if (insert && fault_ == HostFault::InsertPastEndLost && command.index > size) return;
  if (command.kind == EditKind::Delete && fault_ == HostFault::DeleteOffByOne) ++command.index;
  if (command.kind == EditKind::Clear && fault_ == HostFault::ClearLost) return;
  if (fault_ == HostFault::EmptyParamLost && command.skill.params == std::vector<std::string>{""}) {
    command.skill.params.clear();
  }
  // The range test guards the lookup below; a "set" outside the plan goes to the applier
  // unchanged.
  const bool keepName = command.kind == EditKind::Set && fault_ == HostFault::SetKeepsName &&
                        command.index >= 0 && command.index < size;
  if (keepName) command.skill.name = plan_[static_cast<std::size_t>(command.index)].name;
  aihost::ApplyEditCommands(plan_, {command});
}

// The one applier, with the fault's distortion on its way in. A rejected edit text leaves the
// plan as it was, as in ai-host.
void CheckedHost::Apply(const std::string& editText) {
  try {
    if (fault_ == HostFault::SplitAtComma) {
      std::size_t start = 0;
      for (;;) {
        // The search ignores quotes, so Turn("1", "2") is cut into Turn("1" and "2"). With no
        // comma left, the length is clipped to the rest of the text.
        const std::size_t comma = editText.find(", ", start);
        try {
          aihost::ApplyEditText(plan_, editText.substr(start, comma - start));
        } catch (const aihost::EditTextError&) {
        }
        if (comma == std::string::npos) return;
        start = comma + 2;
      }
    }
    std::vector<EditCommand> commands = aihost::ParseEditText(editText);
    // The whole text has been parsed by now, so a syntax error in a later command still rejects
    // the first one too.
    if (fault_ == HostFault::FirstCommandOnly && commands.size() > 1) commands.resize(1);
    for (const EditCommand& command : commands) ApplyCommand(command);
  } catch (const aihost::EditTextError&) {
  }
}
