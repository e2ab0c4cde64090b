// A count with its noun in the right number ("1 world refresh", "2 world refreshes") for the
// lines host-check logs, which a host author reads.
#pragma once

#include <string>

namespace hostcheck {

template <typename Count>
std::string Counted(Count count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace hostcheck
