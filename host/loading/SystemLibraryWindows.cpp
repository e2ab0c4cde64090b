/*
 * Maps the library calls onto LoadLibraryExW, GetProcAddress and FreeLibrary, and makes the
 * private directory by trying random names. A failed load returns null with a reason, while a
 * failed directory throws LoadError. Both take their wording from the thread's last error code, so
 * it has to be read before another system call replaces it.
 */
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

#include "host/loading/PluginLibrary.h"
#include "host/loading/SystemLibrary.h"

namespace aihost::systemlibrary {
namespace {

std::string LastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, so it must be released with LocalFree. On failure the pointer stays null, which
  // LocalFree accepts.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : std::string();
  LocalFree(text);
  // System messages end in a full stop and a line break, which would stand before the code added
  // below: "Not found.\r\n" with code 2 becomes "Not found (error 2)".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "unknown error";
  return message + " (error " + std::to_string(code) + ")";
}

}  // namespace

void* Open(const std::filesystem::path& path, std::string& error) {
  // A full path with backslashes: the loader then takes exactly this file and looks for what it
  // imports beside it first.
  const std::filesystem::path full = std::filesystem::absolute(path).make_preferred();
  HMODULE module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) error = LastErrorText();
  return reinterpret_cast<void*>(module);
}

void* FindSymbol(void* handle, const char* name) {
  const FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), name);
  void* address = nullptr;
  static_assert(sizeof address == sizeof symbol, "function and data pointers have one size");
  // The bytes are copied because a static_cast cannot turn a function pointer into a data pointer.
  std::memcpy(&address, &symbol, sizeof address);
  return address;
}

void Close(void* handle) noexcept { FreeLibrary(static_cast<HMODULE>(handle)); }

const bool kLoadedFileMayBeRemoved = false;

std::filesystem::path MakePrivateDirectory(const std::string& shownPath) {
  // No mkdtemp here: try random names until CreateDirectory makes a new one.
  std::random_device entropy;
  std::mt19937_64 generator((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^
                            GetCurrentProcessId());
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) {
    throw LoadError(shownPath +
                    ": cannot create a temporary directory for a fresh load: " + error.message());
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("ai-host-" + std::to_string(generator()));
    // CreateDirectoryW fails on a name that exists, so success proves that this call made the
    // directory.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
    // Only a name collision is worth another try; any other error would recur, and leaving at once
    // keeps its code for the message below.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw LoadError(shownPath +
                  ": cannot create a temporary directory for a fresh load: " + LastErrorText());
}

}  // namespace aihost::systemlibrary
