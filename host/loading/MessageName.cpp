#include <string>

#include "ai/ipc.h"
#include "host/loading/CallRecord.h"

namespace aihost {

std::string MessageName(int message) {
  switch (message) {
    case IPC_MSG_INIT: return "IPC_MSG_INIT";
    case IPC_MSG_SET_CALLBACK: return "IPC_MSG_SET_CALLBACK";
    case IPC_MSG_DESTROY: return "IPC_MSG_DESTROY";
    case IPC_MSG_PLAN: return "IPC_MSG_PLAN";
    case IPC_MSG_UPDATE_WORLD: return "IPC_MSG_UPDATE_WORLD";
    case IPC_MSG_GET_PLAN_TEXT: return "IPC_MSG_GET_PLAN_TEXT";
    case IPC_MSG_GET_STATUS: return "IPC_MSG_GET_STATUS";
    case IPC_MSG_GET_PLAYER_IDS: return "IPC_MSG_GET_PLAYER_IDS";
    case IPC_MSG_GET_PLAYER: return "IPC_MSG_GET_PLAYER";
    case IPC_MSG_GET_FLAGS: return "IPC_MSG_GET_FLAGS";
    case IPC_MSG_LOG: return "IPC_MSG_LOG";
    case IPC_MSG_EDIT_PLAN: return "IPC_MSG_EDIT_PLAN";
    default: return std::to_string(message);
  }
}

}  // namespace aihost
