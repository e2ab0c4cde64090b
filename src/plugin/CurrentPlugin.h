// The process-wide pointer to the current instance: null from the loading of the library until
// IPC_MSG_INIT, and again after IPC_MSG_DESTROY. Plain data with constant initialisation, so that
// loading the library runs nothing; only the entry point uses it (a request reaches the host
// through the callback it started with, see hostcall/HostCall.h).
#pragma once

namespace ai {

class CPlugin;

CPlugin* CurrentPlugin() noexcept;
void SetCurrentPlugin(CPlugin* plugin) noexcept;

}  // namespace ai
