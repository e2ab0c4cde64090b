/*
 * Answers the plug-in's callback messages from fields and vectors that the benchmark fills
 * beforehand. The static callback forwards to the host that activeHost points at, which counts the
 * message and then picks the answer by its number. Answers go back through the output slots, since
 * the callback returns nothing. The id and flag lists take two calls: one with a null id array
 * gets the counts, the next one passes arrays and gets the contents.
 */
#include "plugin/InstantHost.h"

#include <algorithm>
#include <cstring>

#include "host/session/ProtocolMessages.h"
#include "host/session/SlotAccess.h"

namespace aibench {
namespace {

InstantHost* activeHost = nullptr;

using Slots = const void* const*;

using aihost::ReadInt;
using aihost::Writable;
using aihost::WriteInt;
using aihost::WriteVector;

// Gives each number its own vector: 2 becomes (3, -1, 0.5) with tag 2, and -2 the same with all
// signs turned.
InstantVector VectorNumber(int n) {
  InstantVector vector;
  vector.x = n * 1.5;
  vector.y = n * -0.5;
  vector.z = n * 0.25;
  vector.tag = n;
  return vector;
}

std::size_t CounterOf(int message) { return aihost::CallbackMessageIndex(message); }

}  // namespace

InstantHost::InstantHost() { Activate(); }

InstantHost::~InstantHost() {
  // A host made or activated later may have taken the pointer over; clearing it then would silence
  // that one.
  if (activeHost == this) activeHost = nullptr;
}

void InstantHost::Activate() { activeHost = this; }

void InstantHost::Callback(int message, const void* inputs, const void* outputs) {
  // With no active host the message is dropped, and the outputs keep what the caller put there.
  if (activeHost != nullptr) activeHost->Handle(message, inputs, outputs);
}

std::int64_t InstantHost::CallsOf(int message) const { return calls_[CounterOf(message)]; }

void InstantHost::SetWorld(int team, int other, int flagCount) {
  // Emptying the lists first lets a repeated call replace the world instead of adding to it.
  teamIds.clear();
  otherIds.clear();
  players.clear();
  flags.clear();
  for (int i = 0; i < team + other; ++i) {
    (i < team ? teamIds : otherIds).push_back(i);
    // Pushed in id order, so that a player's index is its id, as AnswerPlayer needs. With 11 + 11
    // players the team has ids 0 to 10 and the others 11 to 21.
    players.push_back({i * 0.1, VectorNumber(i), VectorNumber(-i)});
  }
  for (int j = 0; j < flagCount; ++j) flags.push_back({100 + j, VectorNumber(j), VectorNumber(-j)});
}

void InstantHost::Handle(int message, const void* inputs, const void* outputs) {
  // Counted before the switch, so messages without a case, such as the log line, count too.
  ++calls_[CounterOf(message)];
  const auto in = static_cast<Slots>(inputs);
  const auto out = static_cast<Slots>(outputs);
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT:
      // Hands out the planText pointer itself, not a copy. A call with flag 0 writes nothing and
      // shows up only in the count.
      if (*static_cast<const unsigned char*>(in[AI_GET_PLAN_TEXT_IN_FLAG]) != 0) {
        *static_cast<const char**>(Writable(out[AI_GET_PLAN_TEXT_OUT_TEXT])) = planText;
      }
      break;
    case IPC_MSG_GET_STATUS: WriteInt(out[AI_GET_STATUS_OUT_STATUS], status); break;
    case IPC_MSG_GET_PLAYER_IDS: AnswerPlayerIds(out); break;
    case IPC_MSG_GET_PLAYER: AnswerPlayer(in, out); break;
    case IPC_MSG_GET_FLAGS: AnswerFlags(out); break;
    case IPC_MSG_EDIT_PLAN:
      // Copies the text, so the caller may free its own after the call.
      lastEdit.assign(static_cast<const char*>(in[AI_EDIT_PLAN_IN_TEXT]));
      break;
    default: break;
  }
}

void InstantHost::AnswerPlayerIds(Slots outputs) const {
  if (outputs[AI_GET_PLAYER_IDS_OUT_TEAM_IDS] == nullptr) {
    WriteInt(outputs[AI_GET_PLAYER_IDS_OUT_TEAM_COUNT], static_cast<std::int32_t>(teamIds.size()));
    WriteInt(outputs[AI_GET_PLAYER_IDS_OUT_OTHER_COUNT],
             static_cast<std::int32_t>(otherIds.size()));
    return;
  }
  const auto fill = [](const void* array, const std::vector<std::int32_t>& ids, std::int32_t n) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    // For 11 ids, a count of 5 copies 5 and a count of 20 copies 11.
    const std::size_t written = std::min(ids.size(), static_cast<std::size_t>(std::max(n, 0)));
    std::memcpy(Writable(array), ids.data(), written * sizeof(std::int32_t));
  };
  fill(outputs[AI_GET_PLAYER_IDS_OUT_TEAM_IDS], teamIds,
       ReadInt(outputs[AI_GET_PLAYER_IDS_OUT_TEAM_COUNT]));
  fill(outputs[AI_GET_PLAYER_IDS_OUT_OTHER_IDS], otherIds,
       ReadInt(outputs[AI_GET_PLAYER_IDS_OUT_OTHER_COUNT]));
}

void InstantHost::AnswerPlayer(Slots inputs, Slots outputs) const {
  const std::int32_t id = ReadInt(inputs[AI_GET_PLAYER_IN_ID]);
  // An id outside the list gets no answer: its outputs stay as they were.
  if (id < 0 || static_cast<std::size_t>(id) >= players.size()) return;
  const InstantPlayer& player = players[static_cast<std::size_t>(id)];
  std::memcpy(Writable(outputs[AI_GET_PLAYER_OUT_VALUE]), &player.value, sizeof player.value);
  WriteVector(outputs[AI_GET_PLAYER_OUT_VECTOR_A], player.vectorA);
  WriteVector(outputs[AI_GET_PLAYER_OUT_VECTOR_B], player.vectorB);
}

void InstantHost::AnswerFlags(Slots outputs) const {
  if (outputs[AI_GET_FLAGS_OUT_IDS] == nullptr) {
    WriteInt(outputs[AI_GET_FLAGS_OUT_COUNT], static_cast<std::int32_t>(flags.size()));
    return;
  }
  // The count slot is now the caller's capacity: 10 for 28 flags writes 10, and a negative one
  // skips the loop.
  const std::int32_t n =
      std::min(ReadInt(outputs[AI_GET_FLAGS_OUT_COUNT]), static_cast<std::int32_t>(flags.size()));
  auto* ids = static_cast<std::int32_t*>(Writable(outputs[AI_GET_FLAGS_OUT_IDS]));
  // The ids go into one flat array, but each vector slot holds an array of pointers, one per flag.
  const auto* vectorsA = static_cast<const void* const*>(outputs[AI_GET_FLAGS_OUT_VECTORS_A]);
  const auto* vectorsB = static_cast<const void* const*>(outputs[AI_GET_FLAGS_OUT_VECTORS_B]);
  for (std::int32_t j = 0; j < n; ++j) {
    ids[j] = flags[static_cast<std::size_t>(j)].id;
    WriteVector(vectorsA[j], flags[static_cast<std::size_t>(j)].vectorA);
    WriteVector(vectorsB[j], flags[static_cast<std::size_t>(j)].vectorB);
  }
}

}  // namespace aibench
