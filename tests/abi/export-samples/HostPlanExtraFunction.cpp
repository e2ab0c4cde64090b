// The host plan library with one function more than its header declares: the ABI check must see
// an added function, and the export-list check an export of no declared function.
#include "ai/host_plan.h"

extern "C" AI_HOST_PLAN_API int ai_host_plan_extra(const AI_HostPlan* plan) {
  return plan == nullptr ? 0 : 1;
}
