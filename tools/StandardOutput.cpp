#include "StandardOutput.h"

#include <cstdio>
#include <iostream>

#include "CheckedFileBuffer.h"
#include "host/system/RegularFile.h"

namespace aihost {
namespace {

// Never destroyed: std::cout is flushed at exit, after the static objects of this file are gone.
// It is flushed at every std::endl and std::flush, as before, so that nothing is left in it when
// ai-host starts a child process.
CheckedFileBuffer& Buffer() {
  static CheckedFileBuffer* const buffer = new CheckedFileBuffer(stdout);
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
