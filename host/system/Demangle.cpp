/*
 * Demangles a C++ symbol through the ABI library, falling back to its input.
 */
#include "host/system/Demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace aihost {

std::string Demangled(const std::string& symbol) {
  int status = 0;
  // __cxa_demangle returns malloc memory, so std::free releases it.
  const std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : symbol;
}

}  // namespace aihost
