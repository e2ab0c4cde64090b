#include "StandardOutput.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <iostream>
#include <streambuf>

#include "host/system/RegularFile.h"

namespace aihost {
namespace {

// The buffer is flushed at every std::endl and std::flush, as stdio's was, so that nothing is
// left in it when ai-host starts a child process.
class CheckedOutputBuffer : public std::streambuf {
 public:
  CheckedOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  // After a failed write the rest is dropped: what follows it could not be read anyway.
  int sync() override {
    const bool written =
        error_ == 0 && WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return written ? 0 : -1;
  }

 private:
  bool WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
      const int n = _write(1, data, static_cast<unsigned>(size));
#else
      const ssize_t n = write(STDOUT_FILENO, data, size);
#endif
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  char buffer_[64 * 1024];
  int error_ = 0;
};

// Never destroyed: std::cout is flushed at exit, after the static objects of this file are gone.
CheckedOutputBuffer& Buffer() {
  static CheckedOutputBuffer* const buffer = new CheckedOutputBuffer;
  return *buffer;
}

}  // namespace

void WatchStandardOutput() { std::cout.rdbuf(&Buffer()); }

std::string StandardOutputFailure() {
  std::cout.flush();
  if (Buffer().error() != 0) return ErrnoText(Buffer().error());
  return std::cout ? std::string() : "the stream failed";
}

}  // namespace aihost
