// The plan exchange with the host: the host's plan text into the working plan, and the plan's
// edit text back as the answer to the request. Both call the host of the current instance.
#pragma once

namespace ai {

class CActionPlan;

// Asks the host for its plan text (IPC_MSG_GET_PLAN_TEXT with the flag 1), copies it, tells the
// host it may release it (the same call with the flag 0), then reads the copy into the plan with
// ParsePlanText, whose errors pass on. A null text is an empty plan. The second call is made
// also when copying the text fails, so a host never waits for it in vain.
void ReadHostPlan(CActionPlan& plan);

// Sends the joined edit text with exactly one IPC_MSG_EDIT_PLAN, also when it is empty, then
// releases the plan's skills and commands.
void CommitEdits(CActionPlan& plan);

}  // namespace ai
