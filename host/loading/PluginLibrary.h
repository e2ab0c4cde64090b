// A plug-in library loaded into the host process, and its entry point.
#pragma once

#include <stdexcept>
#include <string>

#include "ai/ipc.h"

namespace aihost {

// Raised when a library cannot be loaded or lacks the entry point; the message says which file
// and why.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PluginLibrary {
 public:
  // Loads the library at `path`. A library already loaded from the same file is shared with its
  // earlier loads, one-shot state included.
  static PluginLibrary Load(const std::string& path);

  // Loads a private copy of the library, so that its process-wide state (the current instance,
  // one-shot flags) starts as after a fresh process start, whatever other loads did before.
  static PluginLibrary LoadFresh(const std::string& path);

  // A plug-in linked into this program: its entry point, with nothing to load or unload. `path`
  // is the file that holds the same plug-in, for what reads the file rather than the code.
  static PluginLibrary Linked(IPCProcessMsgFunction entry, std::string path);

  PluginLibrary(PluginLibrary&& other) noexcept;
  PluginLibrary& operator=(PluginLibrary&& other) noexcept;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // Calls IPCProcessMsg. The arrays stay owned by the caller.
  void Send(int message, const void* inputs, const void* outputs) const;

  IPCProcessMsgFunction entryPoint() const { return entryPoint_; }
  // The file the library was loaded from (for a fresh load: the original file).
  const std::string& path() const { return path_; }

 private:
  PluginLibrary(void* handle, IPCProcessMsgFunction entry, std::string path,
                std::string copyDirectory);
  void Unload() noexcept;

  void* handle_ = nullptr;
  IPCProcessMsgFunction entryPoint_ = nullptr;
  std::string path_;
  // For a fresh load on a system that keeps a loaded file in use: the directory of the copy,
  // removed after unloading. Empty otherwise.
  std::string copyDirectory_;
};

}  // namespace aihost
