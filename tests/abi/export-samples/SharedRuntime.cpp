// A DLL the Windows export check must reject: the right export, but linked against the compiler's
// C++ runtime DLLs, which a host machine does not have.
#include <stdexcept>
#include <string>

extern "C" __declspec(dllexport) void IPCProcessMsg(int message, const void*, const void*) {
  try {
    if (message < 0) throw std::runtime_error(std::to_string(message));
  } catch (const std::exception&) {
  }
}
