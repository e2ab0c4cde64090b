#include "WriteReportFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hostcheck {
namespace {

const char* const kNotAFile = "it names something that is not a regular file";

#if defined(_WIN32)
// Windows has no FIFO that an open could wait on; a folder or a device is still refused.
std::FILE* OpenRegularFile(const char* path, std::string& problem) {
  struct _stat64 status;
  if (_stat64(path, &status) == 0 && (status.st_mode & _S_IFMT) != _S_IFREG) {
    problem = kNotAFile;
    return nullptr;
  }
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) problem = std::strerror(errno);
  return file;
}
#else
// Opened without blocking (a FIFO without a reader fails at once instead of waiting for one),
// then looked at: only a regular file is written.
std::FILE* OpenRegularFile(const char* path, std::string& problem) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem = errno == ENXIO ? kNotAFile : std::strerror(errno);
    return nullptr;
  }
  // fstat, ftruncate and fdopen of a descriptor just opened for writing do not fail here; their
  // failures are said all the same.
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {  // GCOVR_EXCL_BR_LINE
    problem = kNotAFile;
    close(fd);
    return nullptr;
  }
  std::FILE* file = nullptr;
  if (ftruncate(fd, 0) != 0 || (file = fdopen(fd, "wb")) == nullptr) {  // GCOVR_EXCL_BR_LINE
    problem = std::strerror(errno);                                     // GCOVR_EXCL_LINE
    close(fd);                                                          // GCOVR_EXCL_LINE
  }
  return file;
}
#endif

}  // namespace

std::string WriteReportFile(const char* path, const std::string& content) {
  std::string problem;
  std::FILE* file = OpenRegularFile(path, problem);
  if (file == nullptr) return problem;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  const int writeError = errno;
  if (std::fclose(file) != 0 && written) return std::strerror(errno);
  return written ? std::string() : std::strerror(writeError);
}

}  // namespace hostcheck
