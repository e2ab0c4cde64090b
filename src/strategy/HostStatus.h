// The host's status code, as the planning steps test it.
#pragma once

#include <cstdint>

namespace ai {

// The status of the current host, asked for with IPC_MSG_GET_STATUS. It counts as 0 when the
// host leaves it unwritten.
std::int32_t AskHostStatus();

// The one status code the shipped planning steps act on.
constexpr std::int32_t kStatusReady = 3;

}  // namespace ai
