// Memcheck.h on Windows: valgrind does not run Windows programs, so --memcheck says it is not
// available and the checks run once.
#include "Memcheck.h"

namespace aihost {

std::string FindValgrind() { return {}; }

std::string ValgrindMissing() { return "valgrind is not available on Windows"; }

CheckVerdict RunUnderValgrind(const std::string&, const std::string&, const ValidationCheck&,
                              std::uint64_t, std::chrono::milliseconds) {
  return {CheckResult::Skip, "valgrind is not available on Windows"};
}

}  // namespace aihost
