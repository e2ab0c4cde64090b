/*
 * Maps the library calls onto the dl functions and makes the private directory with mkdtemp; a
 * failed load returns null with a reason, a failed directory throws LoadError.
 */
#include <dlfcn.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/loading/PluginLibrary.h"
#include "host/loading/SystemLibrary.h"

namespace aihost::systemlibrary {

void* Open(const std::filesystem::path& path, std::string& error) {
  // RTLD_NOW resolves undefined functions here, so a missing one fails the load instead of a later
  // call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    // A failing dlopen always leaves its reason; the fallback only guards the null.
    error = reason != nullptr ? reason : "unknown error";  // GCOVR_EXCL_BR_LINE
  }
  return handle;
}

void* FindSymbol(void* handle, const char* name) {
  dlerror();
  return dlsym(handle, name);
}

void Close(void* handle) noexcept { dlclose(handle); }

const bool kLoadedFileMayBeRemoved = true;

std::filesystem::path MakePrivateDirectory(const std::string& shownPath) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = (base / "ai-host-XXXXXX").string();
  // The lookup error is tested first, so mkdtemp runs only with a base; it replaces the X's inside
  // the pattern, which then holds the path returned.
  if (error || mkdtemp(pattern.data()) == nullptr) {
    throw LoadError(shownPath + ": cannot create a temporary directory for a fresh load: " +
                    (error ? error.message() : std::string(std::strerror(errno))));
  }
  return pattern;
}

}  // namespace aihost::systemlibrary
