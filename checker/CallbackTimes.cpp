/*
 * Collects raw durations by message number and turns them into counts, medians and maxima only
 * when Figures is asked. Sorting is done on a copy, so Figures leaves the collected data as it was
 * and can be called again after more durations come in.
 */
#include "CallbackTimes.h"

#include <algorithm>

#include "ai/ipc.h"

namespace hostcheck {

void CallbackTimes::Add(int message, double microseconds) {
  durations_[message].push_back(microseconds);
}

std::vector<CallbackTimeFigures> CallbackTimes::Figures() const {
  std::vector<CallbackTimeFigures> figures;
  for (const auto& entry : durations_) {
    std::vector<double> sorted = entry.second;
    std::sort(sorted.begin(), sorted.end());
    CallbackTimeFigures figure;
    figure.message = entry.first;
    figure.calls = sorted.size();
    // Add creates an entry together with its first duration, so sorted is not empty here and
    // back() and middle - 1 stay in range. For 1, 2, 4 and 9 the middle is 2 and the median (2 +
    // 4) / 2 = 3.
    const std::size_t middle = sorted.size() / 2;
    figure.medianMicroseconds =
        sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    figure.maxMicroseconds = sorted.back();
    figures.push_back(figure);
  }
  return figures;
}

std::string CallbackMessageName(int message) {
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT: return "IPC_MSG_GET_PLAN_TEXT";
    case IPC_MSG_GET_STATUS: return "IPC_MSG_GET_STATUS";
    case IPC_MSG_GET_PLAYER_IDS: return "IPC_MSG_GET_PLAYER_IDS";
    case IPC_MSG_GET_PLAYER: return "IPC_MSG_GET_PLAYER";
    case IPC_MSG_GET_FLAGS: return "IPC_MSG_GET_FLAGS";
    case IPC_MSG_LOG: return "IPC_MSG_LOG";
    case IPC_MSG_EDIT_PLAN: return "IPC_MSG_EDIT_PLAN";
    case IPC_MSG_INIT: return "IPC_MSG_INIT";
    case IPC_MSG_SET_CALLBACK: return "IPC_MSG_SET_CALLBACK";
    case IPC_MSG_DESTROY: return "IPC_MSG_DESTROY";
    case IPC_MSG_PLAN: return "IPC_MSG_PLAN";
    case IPC_MSG_UPDATE_WORLD: return "IPC_MSG_UPDATE_WORLD";
    default: break;
  }
  return "message " + std::to_string(message);
}

}  // namespace hostcheck
