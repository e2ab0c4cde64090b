// Reading a file a user named, as a careful program does: only a regular file (a folder, a FIFO
// or a device is refused by what it is, before anything blocks on it or reads without end), at
// most a given size, and every failure in the words of its real cause. std::filesystem and the C
// library only, so it builds for every system the host runs on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace aihost {

// The cause, without the path: the caller puts the path in front ("FILE: is a folder").
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file holds more than the limit it was read with.
class FileTooLarge : public FileError {
 public:
  using FileError::FileError;
};

// Empty when `path` names a regular file (through symlinks); otherwise why it is not one:
// "no such file", "is a folder", "is a FIFO (a named pipe), not a regular file", "is a device,
// not a regular file", "is in a symlink loop", "permission denied on a folder of its path", ...
std::string WhyNotARegularFile(const std::filesystem::path& path);

// The whole content of the regular file at `path`, which may hold at most `limit` bytes. Throws
// FileError with the cause (not a regular file, too large, cannot be opened, a read error) and
// lets std::bad_alloc through.
std::string ReadRegularFile(const std::filesystem::path& path, std::uintmax_t limit);

// What errno `error` means, as the system says it ("Permission denied").
std::string ErrnoText(int error);

}  // namespace aihost
