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
  // GCOVR_EXCL_START: reached only if the folder changes between the target's look, which found
  // it, and this one
  if (error) return "its folder " + folder.string() + ": " + WhyNotARegularFile(folder);
  // GCOVR_EXCL_STOP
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

void RemoveQuietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

// Where a link leads when it leads to no file yet: each link in the chain read in turn, up to
// the first name that is not a link. Status found the end of the chain missing, so it ends.
fs::path EndOfDanglingLink(fs::path link) {
  std::error_code error;
  while (fs::is_symlink(fs::symlink_status(link, error))) {
    const fs::path next = fs::read_symlink(link, error);
    if (error) break;  // GCOVR_EXCL_BR_LINE: only if the link goes between the two looks
    link = link.parent_path() / next;  // an absolute `next` replaces the whole path
  }
  return link;
}

// The file to replace: `path` made absolute, and through a symlink to an existing page the page
// itself, so that the page is renamed over rather than the link. A link that leads to no file
// yet is written through as well: the page is made where it points, as a shell's `>` does, and
// the link stays.
fs::path TargetOf(const std::string& path) {
  std::error_code error;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) {
      const fs::path page = fs::canonical(path, error);
      if (!error) return page;
    } else if (status.type() == fs::file_type::not_found) {
      target = EndOfDanglingLink(path);
    }
  }
  const fs::path absolute = fs::absolute(target, error);
  return error ? target : absolute;
}

}  // namespace

PageFile::PageFile(const std::string& path) : target_(TargetOf(path).string()) {
  std::string why = WhyNotReplaceable(target_);
  if (why.empty()) why = WhyNotAFolder(fs::path(target_).parent_path());
  if (!why.empty()) throw FileError(why);
  temporary_ = TemporaryBeside(target_).string();
  errno = 0;
  file_.reset(std::fopen(temporary_.c_str(), "wb"));
  if (!file_) throw FileError("cannot create a file in its folder: " + ErrnoText(errno));
  buffer_ = std::make_unique<CheckedFileBuffer>(file_.get());
  stream_.rdbuf(buffer_.get());
}

PageFile::~PageFile() {
  if (temporary_.empty()) return;
  file_.reset();
  RemoveQuietly(temporary_);
}

void PageFile::Commit() {
  stream_.flush();
  errno = 0;
  const int writeError = buffer_->error();
  const bool closed = std::fclose(file_.release()) == 0;
  const int closeError = errno;
  // After a flush that worked, fclose fails only on a network file system, never here.
  if (writeError != 0 || !closed) {  // GCOVR_EXCL_BR_LINE
    throw FileError("writing the file failed: " +
                    ErrnoText(writeError != 0 ? writeError : closeError));  // GCOVR_EXCL_BR_LINE
  }
  std::error_code error;
  fs::rename(temporary_, target_, error);
  if (error) throw FileError("cannot put the page in place: " + error.message());
  temporary_.clear();
}

}  // namespace aihost
