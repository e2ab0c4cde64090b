#include "host/system/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace aihost {
namespace {

namespace fs = std::filesystem;

std::string WhyStatusFailed(const fs::path& path, const std::error_code& error) {
  if (error == std::errc::too_many_symbolic_link_levels) return "is in a symlink loop";
  if (error == std::errc::permission_denied) return "permission denied on a folder of its path";
  if (error == std::errc::not_a_directory) return "a part of its path is not a folder";
  return error.message() + " (" + path.string() + ")";
}

std::string WhyNotRegular(const fs::path& path, fs::file_type type) {
  // The types left for `default` (none, unknown) are not given for a file that exists here.
  switch (type) {  // GCOVR_EXCL_BR_LINE
    case fs::file_type::regular: return {};
    case fs::file_type::directory: return "is a folder";
    case fs::file_type::fifo: return "is a FIFO (a named pipe), not a regular file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a regular file";
    case fs::file_type::socket: return "is a socket, not a regular file";
    case fs::file_type::not_found: {
      std::error_code ignored;
      return fs::is_symlink(fs::symlink_status(path, ignored)) ? "is a symlink to no file"
                                                               : "no such file";
    }
    default: return "is not a regular file";  // GCOVR_EXCL_LINE
  }
}

std::string SizeText(std::uintmax_t bytes) { return std::to_string(bytes) + " bytes"; }

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Appends up to `limit` + 1 bytes, so that a file that grew past its size is still caught.
void ReadAtMost(std::FILE* file, std::uintmax_t limit, std::string& content) {
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    content.append(buffer, got);
    if (content.size() > limit)
      throw FileTooLarge("is larger than the limit of " + SizeText(limit));
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file)) throw FileError("read error: " + ErrnoText(errno));
}

}  // namespace

std::string ErrnoText(int error) { return std::generic_category().message(error); }

std::string WhyNotARegularFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A missing file is a status of its own (not_found), told from a dangling symlink below. The
  // library gives a path through a file ("file/name") that status too, but the cause differs.
  if (error && error != std::errc::no_such_file_or_directory) return WhyStatusFailed(path, error);
  return WhyNotRegular(path, status.type());
}

std::string ReadRegularFile(const fs::path& path, std::uintmax_t limit) {
  const std::string why = WhyNotARegularFile(path);
  if (!why.empty()) throw FileError(why);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // The size of a regular file is known, unless it is removed between the two calls.
  if (!error && size > limit) {  // GCOVR_EXCL_BR_LINE
    throw FileTooLarge("is " + SizeText(size) + ", larger than the limit of " + SizeText(limit));
  }
  errno = 0;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "rb"));
  if (!file) throw FileError("cannot be opened: " + ErrnoText(errno));
  std::string content;
  if (!error) content.reserve(static_cast<std::size_t>(size));  // GCOVR_EXCL_BR_LINE as above
  ReadAtMost(file.get(), limit, content);
  return content;
}

}  // namespace aihost
