#include "host/validation/InFlight.h"

#include <algorithm>
#include <cstring>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace aihost {
namespace {

constexpr std::size_t kNoteBytes = 2048;
// The slot this process notes into, within `shared`.
char* note = nullptr;
#if !defined(_WIN32)
char* shared = nullptr;
#endif

}  // namespace

void NoteInFlight(const std::string& text) {
  if (note == nullptr) return;
  const std::size_t length = std::min(text.size(), kNoteBytes - 1);
  std::memcpy(note, text.data(), length);
  note[length] = '\0';
}

// Called from a fault handler in a child that then dies by the signal, so its counters are never
// written (see ReleasedPlanTextChecks.cpp).
// GCOVR_EXCL_START
void AppendToInFlightNoteFromSignal(const char* text) noexcept {
  if (note == nullptr) return;
  std::size_t used = std::strlen(note);
  for (; *text != '\0' && used + 1 < kNoteBytes; ++text) note[used++] = *text;
  note[used] = '\0';
}
// GCOVR_EXCL_STOP

#if !defined(_WIN32)
void StartInFlightNotes(std::size_t slot) {
  if (shared == nullptr) {
    void* memory = mmap(nullptr, kNoteBytes * kInFlightSlots, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // A few shared pages are not refused here.
    if (memory == MAP_FAILED) return;  // GCOVR_EXCL_BR_LINE
    shared = static_cast<char*>(memory);
  }
  note = shared + kNoteBytes * (slot % kInFlightSlots);
  note[0] = '\0';
}

std::string LastInFlightNote(std::size_t slot) {
  // Only when the mapping above failed.
  if (shared == nullptr) return {};  // GCOVR_EXCL_BR_LINE
  const char* slotNote = shared + kNoteBytes * (slot % kInFlightSlots);
  return std::string(slotNote, strnlen(slotNote, kNoteBytes));
}
#endif

}  // namespace aihost
