/*
 * Carries text between host and plan through one-slot arrays, with a local string owning the
 * characters on each path.
 */
#include "plan/PlanExchange.h"

#include <string>

#include "ai/ipc.h"
#include "hostcall/HostCall.h"
#include "plan/CActionPlan.h"

namespace ai {

void ReadHostPlan(CActionPlan& plan) {
  // The input slot holds this flag's address, so storing 0 here later changes what the same array
  // sends.
  unsigned char textWanted = 1;
  const char* hostText = nullptr;
  const void* inputs[1] = {&textWanted};
  const void* outputs[1] = {&hostText};
  CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);

  std::string text;
  try {
    if (hostText != nullptr) text = hostText;
  } catch (...) {
    textWanted = 0;
    CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
    throw;
  }
  // From here on the host's text is not read again; the host may release it.
  textWanted = 0;
  CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);

  plan.ParsePlanText(text);
}

void CommitEdits(CActionPlan& plan) {
  const std::string editText = plan.JoinEdits();
  const void* inputs[1] = {editText.c_str()};
  CallHost(IPC_MSG_EDIT_PLAN, inputs, nullptr);
  // Reached only after the host call returns, so a throw while joining leaves the plan unreleased.
  plan.Release();
}

}  // namespace ai
