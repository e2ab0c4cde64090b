#include "PageFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "host/system/RegularFile.h"

namespace aihost {
namespace {

namespace fs = std::filesystem;

std::string WhyNotAFolder(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (fs::is_directory(status)) return {};
  if (status.type() == fs::file_type::not_found) {
    return "its folder " + folder.string() + " does not exist";
  }
  if (error) return "its folder " + folder.string() + ": " + WhyNotARegularFile(folder);
  return folder.string() + " is not a folder";
}

// Why an existing `target` cannot be replaced by a page; empty when it can, or is not there.
std::string WhyNotReplaceable(const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (status.type() == fs::file_type::not_found) return {};
  return WhyNotARegularFile(target);
}

fs::path TemporaryBeside(const fs::path& target) {
  std::random_device random;
  return target.parent_path() /
         ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp");
}

// Writes `content` to a new file at `file`; the cause on failure, empty on success.
std::string WriteNewFile(const fs::path& file, const std::string& content) {
  errno = 0;
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out == nullptr) return "cannot create a file in its folder: " + ErrnoText(errno);
  const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size() &&
                       std::fflush(out) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return {};
  return "writing the file failed: " + ErrnoText(written ? errno : writeError);
}

void RemoveQuietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

// The file to replace: `path` made absolute, and through a symlink to an existing page the page
// itself, so that the page is renamed over rather than the link.
fs::path TargetOf(const std::string& path) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error)) && fs::is_regular_file(path, error)) {
    const fs::path page = fs::canonical(path, error);
    if (!error) return page;
  }
  const fs::path absolute = fs::absolute(path, error);
  return error ? fs::path(path) : absolute;
}

}  // namespace

PageFile::PageFile(const std::string& path) {
  target_ = TargetOf(path).string();
  std::string why = WhyNotReplaceable(target_);
  if (why.empty()) why = WhyNotAFolder(fs::path(target_).parent_path());
  if (!why.empty()) throw FileError(why);
  const fs::path probe = TemporaryBeside(target_);
  why = WriteNewFile(probe, {});
  RemoveQuietly(probe);
  if (!why.empty()) throw FileError(why);
}

void PageFile::Write(const std::string& content) const {
  const fs::path temporary = TemporaryBeside(target_);
  const std::string why = WriteNewFile(temporary, content);
  if (!why.empty()) {
    RemoveQuietly(temporary);
    throw FileError(why);
  }
  std::error_code error;
  fs::rename(temporary, target_, error);
  if (error) {
    RemoveQuietly(temporary);
    throw FileError("cannot put the page in place: " + error.message());
  }
}

}  // namespace aihost
