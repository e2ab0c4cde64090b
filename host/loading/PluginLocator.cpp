#include "host/loading/PluginLocator.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace aihost {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const char* ending) {
  const std::size_t length = std::char_traits<char>::length(ending);
  return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// A path made absolute before it reaches the system's loader, which would look a name without a
// '/' up in the library search path (LD_LIBRARY_PATH and the rest) instead of taking that file.
std::string PluginLocator::AbsolutePath(const std::string& path, const fs::path& base) {
  const fs::path given(path);
  const fs::path relativeToBase = given.is_relative() && !base.empty() ? base / given : given;
  std::error_code error;
  const fs::path absolute = fs::absolute(relativeToBase, error);
  if (error) return relativeToBase.string();
  // Without its "." steps, which name no folder, so that messages show the path plainly.
  fs::path plain;
  for (const fs::path& step : absolute) {
    if (step != ".") plain /= step;
  }
  return plain.string();
}

PluginLocator::PluginLocator(fs::path program, std::vector<std::string> configurations)
    : prefix_(program.parent_path().parent_path()), configurations_(std::move(configurations)) {}

PluginLocator PluginLocator::ForThisProgram(std::vector<std::string> configurations) {
  std::error_code error;
#ifdef _WIN32
  wchar_t file[32768];
  const DWORD length = GetModuleFileNameW(nullptr, file, sizeof file / sizeof file[0]);
  fs::path program = std::wstring(file, length);
  if (length == 0 || length >= sizeof file / sizeof file[0])
    error.assign(1, std::system_category());
#else
  fs::path program = fs::read_symlink("/proc/self/exe", error);
#endif
  // Only where the system names no running program (Linux without /proc mounted).
  if (error) program = fs::current_path(error) / "bin" / "ai-host";  // GCOVR_EXCL_BR_LINE
  return PluginLocator(program, std::move(configurations));
}

bool PluginLocator::LooksLikePath(const std::string& text) {
#ifdef _WIN32
  if (text.find('\\') != std::string::npos) return true;
#endif
  return text.find('/') != std::string::npos || EndsWith(text, ".so") || EndsWith(text, ".dll");
}

const char* PluginLocator::LibraryFileName() {
#ifdef _WIN32
  return "AI.dll";
#else
  return "libAI.so";
#endif
}

std::vector<fs::path> PluginLocator::Candidates(const std::string& name) const {
  return {prefix_ / "lib" / "ai" / name / LibraryFileName(), prefix_ / name / LibraryFileName()};
}

std::string PluginLocator::Resolve(const std::string& nameOrPath, const fs::path& base) const {
  if (LooksLikePath(nameOrPath)) return AbsolutePath(nameOrPath, base);
  std::string tried;
  for (const fs::path& candidate : Candidates(nameOrPath)) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
    tried += (tried.empty() ? "" : ", ") + candidate.string();
  }
  // host-check is no configuration, but is found like one.
  const bool known = nameOrPath == "host-check" ||
                     std::find(configurations_.begin(), configurations_.end(), nameOrPath) !=
                         configurations_.end();
  if (known) {
    throw LocateError("configuration '" + nameOrPath + "' is not built (tried " + tried +
                      "); build it (cmake --build --preset default), or give a path to a "
                      "plug-in library");
  }
  std::string message = "unknown configuration '" + nameOrPath + "' (tried " + tried + "); ";
  if (!configurations_.empty()) message += "use one of " + Listed(configurations_) + ", or ";
  throw LocateError(message + "give a path to a plug-in library");
}

}  // namespace aihost
