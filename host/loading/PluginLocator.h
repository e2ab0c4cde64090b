// Where a plug-in named on the command line or in a scenario is found.
//
// A configuration name ("turn-once") is looked up in two trees, relative to the running program:
// with the program at <prefix>/bin/ai-host, first the installed tree
// <prefix>/lib/ai/<name>/libAI.so, then the build tree <prefix>/<name>/libAI.so (the build puts
// ai-host into <build>/bin/). Anything that looks like a path is that file, made absolute, so
// that the library search path never decides what is loaded.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace aihost {

class LocateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PluginLocator {
 public:
  // `program` is the running ai-host; `configurations` the names this build knows, for messages.
  PluginLocator(std::filesystem::path program, std::vector<std::string> configurations);
  // The locator of the running program, found through /proc/self/exe.
  static PluginLocator ForThisProgram(std::vector<std::string> configurations);

  // A '/' (or '\' on Windows) in it, or a name ending in .so or .dll.
  static bool LooksLikePath(const std::string& text);
  static const char* LibraryFileName();

  // The files tried for a configuration name, in order.
  std::vector<std::filesystem::path> Candidates(const std::string& name) const;
  // The library for a name or a path. A path is made absolute: a relative one is taken relative
  // to `base`, and that (or the path itself, when `base` is empty) to the working folder. Raises
  // LocateError naming the paths tried when a name resolves to no file.
  std::string Resolve(const std::string& nameOrPath, const std::filesystem::path& base = {}) const;

  const std::vector<std::string>& configurations() const { return configurations_; }

 private:
  static std::string AbsolutePath(const std::string& path, const std::filesystem::path& base);

  std::filesystem::path prefix_;
  std::vector<std::string> configurations_;
};

}  // namespace aihost
