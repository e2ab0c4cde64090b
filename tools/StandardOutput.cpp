#include "StandardOutput.h"

#include <cstdio>
#include <iostream>

#include "CheckedFileBuffer.h"
#include "host/system/RegularFile.h"

namespace aihost {
namespace {

// Made by WatchStandardOutput and never destroyed: std::cout is flushed at exit, after the static
// objects of this file are gone. It is flushed at every std::endl and std::flush, as before, so
// that nothing is left in it when ai-host starts a child process.
CheckedFileBuffer* buffer = nullptr;

}  // namespace

void WatchStandardOutput() {
  buffer = new CheckedFileBuffer(stdout);
  std::cout.rdbuf(buffer);
}

std::string StandardOutputFailure() {
  std::cout.flush();
  if (buffer->error() != 0) return ErrnoText(buffer->error());
  // std::cout fails only through its buffer, which has kept the cause by then.
  return std::cout ? std::string() : "the stream failed";  // GCOVR_EXCL_BR_LINE
}

}  // namespace aihost
