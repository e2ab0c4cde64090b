#include "host/validation/InFlight.h"

#include <algorithm>
#include <cstring>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace aihost {
namespace {

constexpr std::size_t kNoteBytes = 2048;
char* note = nullptr;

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
void StartInFlightNotes() {
  if (note == nullptr) {
    void* shared =
        mmap(nullptr, kNoteBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return;
    note = static_cast<char*>(shared);
  }
  note[0] = '\0';
}

std::string LastInFlightNote() {
  if (note == nullptr) return {};
  return std::string(note, strnlen(note, kNoteBytes));
}
#endif

}  // namespace aihost
