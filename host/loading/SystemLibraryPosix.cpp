#include <dlfcn.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "host/loading/PluginLibrary.h"
#include "host/loading/SystemLibrary.h"

namespace aihost::systemlibrary {

void* Open(const std::filesystem::path& path, std::string& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown error";
  }
  return handle;
}

void* FindSymbol(void* handle, const char* name) {
  dlerror();
  return dlsym(handle, name);
}

void Close(void* handle) noexcept { dlclose(handle); }

const bool kLoadedFileMayBeRemoved = true;

std::filesystem::path MakePrivateDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ai-host-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw LoadError("cannot create a temporary directory for a fresh load: " +
                    std::string(std::strerror(errno)));
  }
  return pattern;
}

}  // namespace aihost::systemlibrary
