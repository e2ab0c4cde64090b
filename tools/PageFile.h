// The file of a --report page, written whole or not at all: the page goes into a temporary file
// beside the target and is renamed over it once complete, so a run that fails or crashes leaves
// an existing page as it was, and a write that fails midway leaves no partial page.
#pragma once

#include <string>

namespace aihost {

class PageFile {
 public:
  // Checks at once that `path` can take the page: its folder exists and accepts a new file, and
  // the path is no folder, device or FIFO. Throws FileError with the cause, so that a run does
  // not start only to lose its page at the end.
  explicit PageFile(const std::string& path);

  // Writes `content` and renames it over the target; throws FileError with the cause, leaving
  // the target as it was and no temporary file behind.
  void Write(const std::string& content) const;

  // The file the page replaces, absolute: through a symlink to an existing page, that page.
  const std::string& path() const { return target_; }

 private:
  std::string target_;
};

}  // namespace aihost
