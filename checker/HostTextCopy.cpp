#include "HostTextCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace hostcheck {
namespace {

// Reads are made a page at a time, each ending at a page boundary, so that a text that ends just
// before an unmapped page is read whole and one that runs into it stops exactly there.
constexpr std::size_t kPage = 4096;

enum class Read { Done, Fault, NoSafeRead };

#if defined(__linux__)
Read ReadOwnMemory(const char* from, char* to, std::size_t n) {
  iovec local{to, n};
  iovec remote{const_cast<char*>(from), n};
  const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (got == static_cast<ssize_t>(n)) return Read::Done;
  if (got >= 0 || errno == EFAULT) return Read::Fault;
  return Read::NoSafeRead;  // a kernel or sandbox without the call
}
#elif defined(_WIN32)
Read ReadOwnMemory(const char* from, char* to, std::size_t n) {
  SIZE_T got = 0;
  if (ReadProcessMemory(GetCurrentProcess(), from, to, n, &got) != 0 && got == n) {
    return Read::Done;
  }
  return Read::Fault;
}
#else
Read ReadOwnMemory(const char*, char*, std::size_t) { return Read::NoSafeRead; }
#endif

HostTextCopy ReadDirectly(const char* text, std::size_t limit) {
  HostTextCopy copy;
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  if (length == limit) copy.outcome = HostTextCopy::Outcome::TooLong;
  copy.text.assign(text, length);
  return copy;
}

}  // namespace

HostTextCopy CopyHostText(const char* text, std::size_t limit) {
  HostTextCopy copy;
  char chunk[kPage];
  std::size_t at = 0;
  while (at < limit) {
    const auto address = reinterpret_cast<std::uintptr_t>(text + at);
    const std::size_t n = std::min(kPage - address % kPage, limit - at);
    const Read read = ReadOwnMemory(text + at, chunk, n);
    if (read == Read::NoSafeRead) return ReadDirectly(text, limit);
    if (read == Read::Fault) {
      copy.outcome = HostTextCopy::Outcome::Unreadable;
      copy.readable = at;
      copy.text.clear();
      return copy;
    }
    const char* end = static_cast<const char*>(std::memchr(chunk, '\0', n));
    copy.text.append(chunk, end != nullptr ? static_cast<std::size_t>(end - chunk) : n);
    if (end != nullptr) return copy;
    at += n;
  }
  copy.outcome = HostTextCopy::Outcome::TooLong;
  return copy;
}

}  // namespace hostcheck
