#include "CheckedFileBuffer.h"

#include <cerrno>

namespace aihost {

CheckedFileBuffer::int_type CheckedFileBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  // GCOVR_EXCL_START: a stream never asks to write "no character"; the answer is the contract's
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  // GCOVR_EXCL_STOP
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int CheckedFileBuffer::sync() {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_, buffer_ + kSize);
  // A stream whose buffer failed is bad and calls it no more; a direct caller gets no write.
  if (error_ != 0) return -1;  // GCOVR_EXCL_BR_LINE
  errno = 0;
  if (std::fwrite(buffer_, 1, size, file_) != size || std::fflush(file_) != 0) {
    error_ = errno != 0 ? errno : EIO;  // GCOVR_EXCL_BR_LINE: the C library sets errno
    return -1;
  }
  return 0;
}

}  // namespace aihost
