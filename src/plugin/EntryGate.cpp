#include "plugin/EntryGate.h"

namespace ai {
namespace entry_gate {

std::atomic<std::uintptr_t> owner{kNoThread};
std::uintptr_t outermostFrame = 0;

// Below the outermost frame: called from inside it, so nested. At or above it: not inside it, so
// the thread left its earlier calls by a jump, and this call is its outermost one now.
bool FindsAbandonedCalls(std::uintptr_t frame) noexcept {
  if (frame < outermostFrame) return false;
  outermostFrame = frame;
  return true;
}

}  // namespace entry_gate
}  // namespace ai
