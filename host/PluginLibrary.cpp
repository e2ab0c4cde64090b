/*
 * Loads a plug-in library with dlopen, finds its IPCProcessMsg entry point and closes the handle
 * when the owning object goes. Load opens the file itself and so shares state with earlier loads
 * of it; LoadFresh opens a short-lived copy, which the system's loader takes for a different
 * library. Both then go through FindEntryPoint, and a failed open or lookup becomes a LoadError
 * that names the caller's path, not the copy's.
 */
#include "host/PluginLibrary.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace aihost {
namespace {

namespace fs = std::filesystem;

std::string LastDlError() {
  // dlerror gives null when no error is pending, and a std::string must not be built from null.
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

void* OpenOrThrow(const std::string& path, const std::string& shownPath) {
  if (!fs::exists(path)) throw LoadError(shownPath + ": no such file");
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw LoadError(shownPath + ": cannot load: " + LastDlError());
  return handle;
}

IPCProcessMsgFunction FindEntryPoint(void* handle, const std::string& shownPath) {
  dlerror();
  void* symbol = dlsym(handle, "IPCProcessMsg");
  if (symbol == nullptr) {
    // No PluginLibrary owns the handle yet, so it is closed here before the throw.
    dlclose(handle);
    throw LoadError(shownPath +
                    ": no IPCProcessMsg exported (is this a plug-in of this protocol?)");
  }
  IPCProcessMsgFunction entry = nullptr;
  static_assert(sizeof entry == sizeof symbol, "function and data pointers have one size");
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

// A private directory for the copy; removed again right after loading, which is safe on Linux:
// the mapping stays valid after the file is unlinked.
fs::path MakePrivateDirectory() {
  std::string pattern = (fs::temp_directory_path() / "ai-host-XXXXXX").string();
  // mkdtemp replaces the six X's in the buffer itself, so pattern then holds the path of the new
  // directory.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw LoadError("cannot create a temporary directory for a fresh load: " +
                    std::string(std::strerror(errno)));
  }
  return pattern;
}

}  // namespace

PluginLibrary::PluginLibrary(void* handle, IPCProcessMsgFunction entryPoint, std::string path)
    : handle_(handle), entryPoint_(entryPoint), path_(std::move(path)) {}

PluginLibrary PluginLibrary::Load(const std::string& path) {
  void* handle = OpenOrThrow(path, path);
  return PluginLibrary(handle, FindEntryPoint(handle, path), path);
}

PluginLibrary PluginLibrary::LoadFresh(const std::string& path) {
  if (!fs::exists(path)) throw LoadError(path + ": no such file");
  const fs::path directory = MakePrivateDirectory();
  const fs::path copy = directory / fs::path(path).filename();
  std::error_code error;
  fs::copy_file(path, copy, error);
  void* handle = nullptr;
  std::string failure;
  if (error) {
    failure = path + ": cannot copy for a fresh load: " + error.message();
  } else {
    handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) failure = path + ": cannot load: " + LastDlError();
  }
  // Runs after success and failure alike. The failure text is complete by now, as this call
  // overwrites error.
  fs::remove_all(directory, error);
  if (handle == nullptr) throw LoadError(failure);
  return PluginLibrary(handle, FindEntryPoint(handle, path), path);
}

// Takes the handle away from the source, whose destructor would otherwise close the library a
// second time.
PluginLibrary::PluginLibrary(PluginLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      entryPoint_(std::exchange(other.entryPoint_, nullptr)),
      path_(std::move(other.path_)) {}

PluginLibrary& PluginLibrary::operator=(PluginLibrary&& other) noexcept {
  if (this != &other) {
    // Closes the library held so far, whose handle the next line overwrites.
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    entryPoint_ = std::exchange(other.entryPoint_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void PluginLibrary::Send(int message, const void* inputs, const void* outputs) const {
  entryPoint_(message, inputs, outputs);
}

}  // namespace aihost
