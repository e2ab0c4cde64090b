// The operating system's shared-library calls, as PluginLibrary needs them: dlopen and its
// relatives on POSIX systems (SystemLibraryPosix.cpp), LoadLibrary and its relatives on Windows
// (SystemLibraryWindows.cpp). Handles are opaque pointers.
#pragma once

#include <filesystem>
#include <string>

namespace aihost::systemlibrary {

// Loads the library file at `path`; null when it cannot, with the system's reason in `error`.
void* Open(const std::filesystem::path& path, std::string& error);

// The address of the exported symbol `name`, or null.
void* FindSymbol(void* handle, const char* name);

void Close(void* handle) noexcept;

// Whether the file of a loaded library may be removed while the library stays loaded (POSIX
// systems keep the mapping; Windows refuses to delete a loaded DLL).
extern const bool kLoadedFileMayBeRemoved;

// A new, empty directory that only this process uses, in the system's folder for temporary files,
// for a fresh load of `shownPath`. Throws LoadError naming that file when none can be made.
std::filesystem::path MakePrivateDirectory(const std::string& shownPath);

}  // namespace aihost::systemlibrary
