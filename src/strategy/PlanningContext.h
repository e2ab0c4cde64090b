// What a planning step may use, and all it may use: the working plan, a read-only view of the
// world, the host's status and the host's log. The step gets this rather than the instance, so
// that nothing below the entry point depends on the instance and a step cannot reach its
// callback or change its world.
#pragma once

#include <cstdint>

#include "hostcall/HostLog.h"
#include "world/WorldView.h"

namespace ai {

class CActionPlan;

// The one status code the shipped planning steps act on.
constexpr std::int32_t kStatusReady = 3;

class PlanningContext {
 public:
  PlanningContext(const WorldView& world, CActionPlan& plan) noexcept
      : world_(&world), plan_(&plan) {}

  // The request's working plan, empty when the step begins (PlanningStep.h).
  CActionPlan& Plan() const noexcept { return *plan_; }

  // The world lists, read-only (world/WorldView.h).
  const WorldView& World() const noexcept { return *world_; }

  // The status of the host, asked for with IPC_MSG_GET_STATUS. It counts as 0 when the host
  // leaves it unwritten.
  std::int32_t AskHostStatus() const;

  // Sends one printf-formatted line to the host's log with IPC_MSG_LOG, cut after
  // AI_LOG_MAX_CHARS characters (hostcall/HostLog.h). The format must be a literal of ours:
  // never pass outside text as the format.
  void Log(const char* format, ...) const AI_PRINTF_FORMAT(2, 3);

 private:
  const WorldView* world_;
  CActionPlan* plan_;
};

}  // namespace ai
