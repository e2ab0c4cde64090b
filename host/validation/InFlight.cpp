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

void AppendToInFlightNoteFromSignal(const char* text) noexcept {
  if (note == nullptr) return;
  std::size_t used = std::strlen(note);
  for (; *text != '\0' && used + 1 < kNoteBytes; ++text) note[used++] = *text;
  note[used] = '\0';
}

#if !defined(_WIN32)
void StartInFlightNotes(std::size_t slot) {
  if (shared == nullptr) {
    void* memory = mmap(nullptr, kNoteBytes * kInFlightSlots, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    shared = static_cast<char*>(memory);
  }
  note = shared + kNoteBytes * (slot % kInFlightSlots);
  note[0] = '\0';
}

std::string LastInFlightNote(std::size_t slot) {
  if (shared == nullptr) return {};
  const char* slotNote = shared + kNoteBytes * (slot % kInFlightSlots);
  return std::string(slotNote, strnlen(slotNote, kNoteBytes));
}
#endif

}  // namespace aihost
