// Copies a NUL-terminated text that the host handed over (its plan text) without trusting the
// pointer: where the system offers a read of the own process that reports a fault instead of
// taking one (Linux: process_vm_readv; Windows: ReadProcessMemory), a text that runs into
// unreadable memory is told apart from a text; elsewhere the text is read directly.
#pragma once

#include <cstddef>
#include <string>

namespace hostcheck {

struct HostTextCopy {
  enum class Outcome { Copied, TooLong, Unreadable };
  Outcome outcome = Outcome::Copied;
  std::string text;          // Copied: the text without its NUL
  std::size_t readable = 0;  // Unreadable: the bytes read before the fault
};

// Reads up to `limit` bytes from `text` (not NULL) looking for the NUL.
HostTextCopy CopyHostText(const char* text, std::size_t limit);

}  // namespace hostcheck
