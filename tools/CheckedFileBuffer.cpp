#include "CheckedFileBuffer.h"

#include <cerrno>

namespace aihost {

CheckedFileBuffer::int_type CheckedFileBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int CheckedFileBuffer::sync() {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_, buffer_ + kSize);
  if (error_ != 0) return -1;
  errno = 0;
  if (std::fwrite(buffer_, 1, size, file_) != size || std::fflush(file_) != 0) {
    error_ = errno != 0 ? errno : EIO;
    return -1;
  }
  return 0;
}

}  // namespace aihost
