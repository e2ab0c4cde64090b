// What the plug-in under test is doing at this moment, so that a crash or a hang of a check's
// child process can be reported with the message and the input it happened on.
//
// A check notes each message before it hands it to the plug-in, and again once it returned. The
// note lives in memory shared with the parent process (set up by ChildProcess before it forks),
// so it outlives a child killed by a signal and costs no system call per message. Children that
// run at the same time each note into a slot of their own. Without that memory (a check run in
// this process, or on Windows) noting does nothing.
#pragma once

#include <cstddef>
#include <string>

namespace aihost {

// Replaces the note; a note longer than the shared memory is cut.
void NoteInFlight(const std::string& note);

// Adds to the note from a signal handler: no allocation, no lock.
void AppendToInFlightNoteFromSignal(const char* text) noexcept;

// How many children can note at the same time: the most checks run at once.
constexpr std::size_t kInFlightSlots = 256;

#if !defined(_WIN32)
// Makes the shared notes (once per process), empties slot `slot` (below kInFlightSlots) and
// makes it the one this process notes into: called before each fork, so that the child notes
// there.
void StartInFlightNotes(std::size_t slot);
// The note as the child of slot `slot` left it; empty when it noted nothing.
std::string LastInFlightNote(std::size_t slot);
#endif

}  // namespace aihost
