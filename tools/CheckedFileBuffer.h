// A stream buffer over a C file that keeps the cause (errno) of its first failed write, where an
// std::ofstream would only set a bit: ai-host's standard output and its --report pages go
// through it, so that a lost write is reported with its real cause ("No space left on device",
// "File too large"). What is written after a failure is dropped.
#pragma once

#include <cstdio>
#include <streambuf>

namespace aihost {

class CheckedFileBuffer : public std::streambuf {
 public:
  explicit CheckedFileBuffer(std::FILE* file) : file_(file) { setp(buffer_, buffer_ + kSize); }
  CheckedFileBuffer(const CheckedFileBuffer&) = delete;
  CheckedFileBuffer& operator=(const CheckedFileBuffer&) = delete;
  ~CheckedFileBuffer() override = default;

  // The errno of the first failed write; 0 when every write so far reached the file.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  // Hands what is buffered to the file and flushes the file, as std::flush and std::endl ask.
  int sync() override;

 private:
  static constexpr std::size_t kSize = 16 * 1024;
  std::FILE* file_;
  int error_ = 0;
  char buffer_[kSize];
};

}  // namespace aihost
