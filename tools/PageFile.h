// The file of a --report page, written whole or not at all: the page goes into a temporary file
// beside the target, as the run goes, and is renamed over the target once complete, so a run
// that fails or crashes leaves an existing page as it was, and a write that fails midway leaves
// no partial page.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "CheckedFileBuffer.h"

namespace aihost {

class PageFile {
 public:
  // Checks at once that `path` can take the page (its folder exists and accepts a new file; the
  // path is no folder, device or FIFO) and opens the temporary file. Throws FileError with the
  // cause, so that a run does not start only to lose its page at the end.
  explicit PageFile(const std::string& path);
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;
  // Removes the temporary file unless the page was put in place.
  ~PageFile();

  // Where the page is written.
  std::ostream& stream() { return stream_; }

  // Closes the temporary file and renames it over the target; throws FileError with the cause
  // of a failed write, leaving the target as it was and no temporary file behind.
  void Commit();

  // The file the page replaces, absolute: through a symlink to an existing page, that page.
  const std::string& path() const { return target_; }
  // The temporary file, for a crash handler to remove.
  const std::string& temporaryPath() const { return temporary_; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::string target_;
  std::string temporary_;
  std::unique_ptr<std::FILE, Closer> file_;
  std::unique_ptr<CheckedFileBuffer> buffer_;
  std::ostream stream_{nullptr};
};

}  // namespace aihost
