#include "host/loading/PluginLibrary.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host/loading/SystemLibrary.h"
#include "host/system/RegularFile.h"

namespace aihost {
namespace {

namespace fs = std::filesystem;

void* OpenOrThrow(const fs::path& file, const std::string& shownPath) {
  std::string error;
  void* handle = systemlibrary::Open(file, error);
  if (handle == nullptr) throw LoadError(shownPath + ": cannot load: " + error);
  return handle;
}

IPCProcessMsgFunction FindEntryPoint(void* handle, const std::string& shownPath) {
  void* symbol = systemlibrary::FindSymbol(handle, "IPCProcessMsg");
  if (symbol == nullptr) {
    systemlibrary::Close(handle);
    throw LoadError(shownPath +
                    ": no IPCProcessMsg exported (is this a plug-in of this protocol?)");
  }
  IPCProcessMsgFunction entry = nullptr;
  static_assert(sizeof entry == sizeof symbol, "function and data pointers have one size");
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

// Only a regular file goes to the system's loader: a FIFO would block it for ever, and a folder
// or a device gets a message that names the wrong cause.
void RequireRegularFile(const std::string& path) {
  const std::string why = WhyNotARegularFile(path);
  if (!why.empty()) throw LoadError(path + ": " + why);
}

void RemoveQuietly(const fs::path& directory) noexcept {
  std::error_code ignored;
  fs::remove_all(directory, ignored);
}

}  // namespace

PluginLibrary::PluginLibrary(void* handle, IPCProcessMsgFunction entry, std::string path,
                             std::string copyDirectory)
    : handle_(handle),
      entryPoint_(entry),
      path_(std::move(path)),
      copyDirectory_(std::move(copyDirectory)) {}

PluginLibrary PluginLibrary::Load(const std::string& path) {
  RequireRegularFile(path);
  void* handle = OpenOrThrow(path, path);
  return PluginLibrary(handle, FindEntryPoint(handle, path), path, {});
}

// The system loads a library file once per process and hands out the same copy to every later
// load of that file. A copy of the file in a directory of its own is a different file, so it is
// loaded anew with its own process-wide state. Where the system allows it, the copy is removed
// right after loading; elsewhere (Windows) it is removed when the library is unloaded.
PluginLibrary PluginLibrary::LoadFresh(const std::string& path) {
  RequireRegularFile(path);
  const fs::path directory = systemlibrary::MakePrivateDirectory(path);
  const fs::path copy = directory / fs::path(path).filename();
  void* handle = nullptr;
  try {
    std::error_code error;
    fs::copy_file(path, copy, error);
    if (error) throw LoadError(path + ": cannot copy for a fresh load: " + error.message());
    handle = OpenOrThrow(copy, path);
  } catch (...) {
    RemoveQuietly(directory);
    throw;
  }
  std::string keptDirectory;
  // Each side of kLoadedFileMayBeRemoved is one system's: Linux takes this one, Windows the other.
  if (systemlibrary::kLoadedFileMayBeRemoved) {  // GCOVR_EXCL_BR_LINE
    RemoveQuietly(directory);
  } else {
    keptDirectory = directory.string();
  }
  IPCProcessMsgFunction entry = nullptr;
  try {
    entry = FindEntryPoint(handle, path);
  } catch (...) {
    if (!keptDirectory.empty()) RemoveQuietly(keptDirectory);  // GCOVR_EXCL_BR_LINE one system's
    throw;
  }
  return PluginLibrary(handle, entry, path, std::move(keptDirectory));
}

PluginLibrary PluginLibrary::Linked(IPCProcessMsgFunction entry, std::string path) {
  return PluginLibrary(nullptr, entry, std::move(path), {});
}

PluginLibrary::PluginLibrary(PluginLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      entryPoint_(std::exchange(other.entryPoint_, nullptr)),
      path_(std::move(other.path_)),
      copyDirectory_(std::exchange(other.copyDirectory_, {})) {}

PluginLibrary& PluginLibrary::operator=(PluginLibrary&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    entryPoint_ = std::exchange(other.entryPoint_, nullptr);
    path_ = std::move(other.path_);
    copyDirectory_ = std::exchange(other.copyDirectory_, {});
  }
  return *this;
}

PluginLibrary::~PluginLibrary() { Unload(); }

void PluginLibrary::Unload() noexcept {
  if (handle_ != nullptr) systemlibrary::Close(std::exchange(handle_, nullptr));
  // A copy is kept only where the system keeps a loaded file in use (Windows).
  if (!copyDirectory_.empty()) {  // GCOVR_EXCL_BR_LINE
    RemoveQuietly(std::exchange(copyDirectory_, {}));
  }
}

void PluginLibrary::Send(int message, const void* inputs, const void* outputs) const {
  entryPoint_(message, inputs, outputs);
}

}  // namespace aihost
