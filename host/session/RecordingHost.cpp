/*
 * Answers a plug-in's callback calls from a script and keeps a record of them. The static callback
 * passes a call to the active host, which copies the slot pointers into a record, lets the code
 * for that message decode and answer them, then appends the record and tells the observer. Counts
 * are read before they are overwritten, because on entry they can be the sizes of the plug-in's
 * arrays. List queries take two calls: one without arrays, which gets the counts, then one with
 * arrays, which gets the entries.
 */
#include "host/session/RecordingHost.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "host/session/ProtocolMessages.h"
#include "host/session/SlotAccess.h"

namespace aihost {
namespace {

RecordingHost* activeHost = nullptr;

// How many slots each callback message has in its inputs and outputs arrays; none for a number
// that is not a callback message.
struct SlotCounts {
  std::size_t inputs;
  std::size_t outputs;
};

// Messages the host itself sends count as unknown here: IPC_MSG_INIT gives {0, 0} although the
// table lists one output for it.
SlotCounts SlotCountsOf(int message) {
  const ProtocolMessage* callback = FindCallbackMessage(message);
  if (callback == nullptr) return {0, 0};
  return {callback->inputCount, callback->outputCount};
}

// The array must hold at least `count` entries, as its length cannot be checked here. For an
// unknown message the count is 0, so its arrays are not read.
std::vector<const void*> ReadSlots(const void* array, std::size_t count) {
  if (array == nullptr) return {};
  const auto* slots = static_cast<const void* const*>(array);
  return std::vector<const void*>(slots, slots + count);
}

const void* SlotOrNull(const std::vector<const void*>& slots, std::size_t index) {
  return index < slots.size() ? slots[index] : nullptr;
}

// Writes ids into a plug-in array of `allocated` entries, never past it.
void WriteIds(const void* array, const std::vector<std::int32_t>& ids, std::int32_t allocated) {
  // The clamp comes before the cast, since -1 would turn into a huge size and let the whole list
  // through. With 5 ids and 3 allocated entries, 3 are copied.
  const std::size_t n = std::min(ids.size(), static_cast<std::size_t>(std::max(allocated, 0)));
  if (n > 0) std::memcpy(Writable(array), ids.data(), n * sizeof(std::int32_t));
}

// The first call of a list query: the scripted count if there is one, else the list's size, else
// nothing (the count stays unwritten).
template <typename Entry>
void WriteFirstCallCount(const void* slot, const std::optional<std::vector<Entry>>& list,
                         const std::optional<std::int32_t>& count) {
  // A scripted count wins over the list: 3 ids with a scripted -1 report -1.
  if (count) {
    WriteInt(slot, *count);
  } else if (list) {
    WriteInt(slot, static_cast<std::int32_t>(list->size()));
  }
}

}  // namespace

RecordingHost::RecordingHost() { Activate(); }

RecordingHost::RecordingHost(HostScript scriptToPlay) : script(std::move(scriptToPlay)) {
  Activate();
}

RecordingHost::~RecordingHost() {
  // Another host may have been activated since, and it must stay active when this one goes.
  if (activeHost == this) activeHost = nullptr;
}

// Replaces whichever host was active; that one does not come back by itself when this host is
// destroyed.
void RecordingHost::Activate() { activeHost = this; }

RecordingHost* RecordingHost::Active() { return activeHost; }

void RecordingHost::Callback(int message, const void* inputs, const void* outputs) {
  if (activeHost != nullptr) activeHost->Handle(message, inputs, outputs);
}

std::vector<int> RecordingHost::Messages() const {
  std::vector<int> messages;
  for (const CallRecord& call : calls) messages.push_back(call.message);
  return messages;
}

// Returns copies, so the result stays valid after ClearCalls or further calls.
std::vector<CallRecord> RecordingHost::CallsOf(int message) const {
  std::vector<CallRecord> selected;
  for (const CallRecord& call : calls) {
    if (call.message == message) selected.push_back(call);
  }
  return selected;
}

void RecordingHost::Handle(int message, const void* inputs, const void* outputs) {
  CallRecord record;
  record.message = message;
  record.inputs = inputs;
  record.outputs = outputs;
  const SlotCounts counts = SlotCountsOf(message);
  record.inputSlots = ReadSlots(inputs, counts.inputs);
  record.outputSlots = ReadSlots(outputs, counts.outputs);
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT: AnswerPlanText(record); break;
    case IPC_MSG_GET_STATUS: AnswerStatus(record); break;
    case IPC_MSG_GET_PLAYER_IDS: AnswerPlayerIds(record); break;
    case IPC_MSG_GET_PLAYER: AnswerPlayer(record); break;
    case IPC_MSG_GET_FLAGS: AnswerFlags(record); break;
    case IPC_MSG_LOG:
      if (const void* level = SlotOrNull(record.inputSlots, AI_LOG_IN_LEVEL))
        record.number = ReadInt(level);
      RecordText(record, AI_LOG_IN_TEXT);
      break;
    case IPC_MSG_EDIT_PLAN: RecordText(record, AI_EDIT_PLAN_IN_TEXT); break;
    // A number that is not a callback message is still recorded, with its array pointers but
    // without slots.
    default: break;
  }
  calls.push_back(std::move(record));
  // The reference points into `calls` and holds only until that vector changes, so an observer
  // that keeps the record has to copy it.
  if (observer) observer(calls.back());
}

void RecordingHost::RecordText(CallRecord& record, std::size_t slot) {
  if (const void* text = SlotOrNull(record.inputSlots, slot)) {
    // Copies up to the terminating NUL, so the record does not depend on how long the plug-in
    // keeps its buffer.
    record.text = static_cast<const char*>(text);
  }
}

void RecordingHost::AnswerPlanText(CallRecord& record) {
  const void* flag = SlotOrNull(record.inputSlots, AI_GET_PLAN_TEXT_IN_FLAG);
  if (flag != nullptr) record.flag = *static_cast<const unsigned char*>(flag) != 0;
  const void* textSlot = SlotOrNull(record.outputSlots, AI_GET_PLAN_TEXT_OUT_TEXT);
  if (textSlot != nullptr) std::memcpy(&record.pointerOnEntry, textSlot, sizeof(const void*));
  // The flag is optional, so this test is true for a zero flag and for a missing one; either way
  // the text slot keeps its entry value.
  if (textSlot == nullptr || record.flag != true || !script.planText) return;
  // The plug-in gets a pointer into this member, not into the script, so a later change of the
  // script leaves the text alone. The next answered request reassigns the member and may
  // invalidate the pointer given out before.
  planTextStorage_ = *script.planText;
  record.answeredText = planTextStorage_;
  const char* text = planTextStorage_.c_str();
  std::memcpy(Writable(textSlot), &text, sizeof text);
}

void RecordingHost::AnswerStatus(CallRecord& record) {
  const void* status = SlotOrNull(record.outputSlots, AI_GET_STATUS_OUT_STATUS);
  if (status == nullptr) return;
  record.countsOnEntry.push_back(ReadInt(status));
  if (script.status) WriteInt(status, *script.status);
  // Read back from the slot, not taken from the script, so an unscripted status shows its entry
  // value twice.
  record.countsAfterAnswer.push_back(ReadInt(status));
}

void RecordingHost::AnswerPlayerIds(CallRecord& record) {
  const void* teamCount = SlotOrNull(record.outputSlots, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT);
  const void* otherCount = SlotOrNull(record.outputSlots, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT);
  // Both counts are required: if one slot is null, no counts are recorded and no ids are written.
  if (teamCount == nullptr || otherCount == nullptr) return;
  const std::int32_t teamAllocated = ReadInt(teamCount);
  const std::int32_t otherAllocated = ReadInt(otherCount);
  record.countsOnEntry = {teamAllocated, otherAllocated};
  const void* teamArray = SlotOrNull(record.outputSlots, AI_GET_PLAYER_IDS_OUT_TEAM_IDS);
  const void* otherArray = SlotOrNull(record.outputSlots, AI_GET_PLAYER_IDS_OUT_OTHER_IDS);
  // Judged by the arrays of this call alone, not by counting calls; one non-null array is enough.
  const bool secondCall = teamArray != nullptr || otherArray != nullptr;
  if (!secondCall) {
    WriteFirstCallCount(teamCount, script.teamIds, script.teamCountInFirstCall);
    WriteFirstCallCount(otherCount, script.otherIds, script.otherCountInFirstCall);
    record.countsAfterAnswer = {ReadInt(teamCount), ReadInt(otherCount)};
    return;
  }
  if (teamArray != nullptr && script.teamIds) WriteIds(teamArray, *script.teamIds, teamAllocated);
  if (otherArray != nullptr && script.otherIds) {
    WriteIds(otherArray, *script.otherIds, otherAllocated);
  }
  // Unlike in the first call, the list's size is no fallback here: without a scripted count the
  // plug-in's own number stays.
  if (script.teamCountInSecondCall) WriteInt(teamCount, *script.teamCountInSecondCall);
  if (script.otherCountInSecondCall) WriteInt(otherCount, *script.otherCountInSecondCall);
  record.countsAfterAnswer = {ReadInt(teamCount), ReadInt(otherCount)};
}

void RecordingHost::AnswerPlayer(CallRecord& record) {
  const void* teamFlag = SlotOrNull(record.inputSlots, AI_GET_PLAYER_IN_TEAM_FLAG);
  const void* id = SlotOrNull(record.inputSlots, AI_GET_PLAYER_IN_ID);
  // Each recorded as far as it came, so that a report names the id of a query without its flag.
  if (teamFlag != nullptr) record.flag = *static_cast<const unsigned char*>(teamFlag) != 0;
  if (id != nullptr) record.number = ReadInt(id);
  // The flag picks the table and the id the entry, so without both there is no answer and the
  // vectors go unrecorded.
  if (!record.flag || !record.number) return;
  const void* value = SlotOrNull(record.outputSlots, AI_GET_PLAYER_OUT_VALUE);
  const void* vectorA = SlotOrNull(record.outputSlots, AI_GET_PLAYER_OUT_VECTOR_A);
  const void* vectorB = SlotOrNull(record.outputSlots, AI_GET_PLAYER_OUT_VECTOR_B);
  // A null vector adds no entry, so a lone element may be either vector; the record's output slots
  // tell which.
  if (vectorA != nullptr) record.vectorsOnEntry.push_back(ReadVector(vectorA));
  if (vectorB != nullptr) record.vectorsOnEntry.push_back(ReadVector(vectorB));
  const auto& answers = *record.flag ? script.teamPlayers : script.otherPlayers;
  const auto answer = answers.find(*record.number);
  if (answer == answers.end()) return;
  // The three parts are written independently, so a script can give the value and leave a vector
  // as the plug-in set it.
  if (value != nullptr && answer->second.value) {
    std::memcpy(Writable(value), &*answer->second.value, sizeof(double));
  }
  if (vectorA != nullptr && answer->second.vectorA) WriteVector(vectorA, *answer->second.vectorA);
  if (vectorB != nullptr && answer->second.vectorB) WriteVector(vectorB, *answer->second.vectorB);
}

void RecordingHost::AnswerFlags(CallRecord& record) {
  const void* count = SlotOrNull(record.outputSlots, AI_GET_FLAGS_OUT_COUNT);
  if (count == nullptr) return;
  const std::int32_t allocated = ReadInt(count);
  record.countsOnEntry.push_back(allocated);
  const void* ids = SlotOrNull(record.outputSlots, AI_GET_FLAGS_OUT_IDS);
  const void* vectorsA = SlotOrNull(record.outputSlots, AI_GET_FLAGS_OUT_VECTORS_A);
  const void* vectorsB = SlotOrNull(record.outputSlots, AI_GET_FLAGS_OUT_VECTORS_B);
  if (ids == nullptr && vectorsA == nullptr && vectorsB == nullptr) {
    WriteFirstCallCount(count, script.flags, script.flagCountInFirstCall);
    record.countsAfterAnswer.push_back(ReadInt(count));
    return;
  }
  // Clamped before the cast, as a negative count would otherwise become a huge bound for the loops
  // below.
  const std::size_t entries = static_cast<std::size_t>(std::max(allocated, 0));
  const auto* pointersA = static_cast<const void* const*>(vectorsA);
  const auto* pointersB = static_cast<const void* const*>(vectorsB);
  // Entry values are taken before the answers overwrite them, and for the whole allocated range,
  // not just the entries the script fills. A null pointer is kept in vectorPointers but adds no
  // vector, so positions in the two lists can differ: two entries with one null among them give
  // four pointers and three vectors.
  for (std::size_t j = 0; pointersA != nullptr && j < entries; ++j) {
    record.vectorPointers.push_back(pointersA[j]);
    if (pointersA[j] != nullptr) record.vectorsOnEntry.push_back(ReadVector(pointersA[j]));
  }
  for (std::size_t j = 0; pointersB != nullptr && j < entries; ++j) {
    record.vectorPointers.push_back(pointersB[j]);
    if (pointersB[j] != nullptr) record.vectorsOnEntry.push_back(ReadVector(pointersB[j]));
  }
  if (script.flags) {
    // With 4 allocated entries and 6 scripted flags, 4 are written; with 6 allocated and 4
    // scripted, the last 2 stay as the plug-in left them.
    const std::size_t n = std::min(entries, script.flags->size());
    for (std::size_t j = 0; j < n; ++j) {
      const FlagAnswer& flag = (*script.flags)[j];
      if (ids != nullptr) std::memcpy(static_cast<std::int32_t*>(Writable(ids)) + j, &flag.id, 4);
      if (pointersA != nullptr && pointersA[j] != nullptr && flag.vectorA) {
        WriteVector(pointersA[j], *flag.vectorA);
      }
      if (pointersB != nullptr && pointersB[j] != nullptr && flag.vectorB) {
        WriteVector(pointersB[j], *flag.vectorB);
      }
    }
  }
  // Changes only what the plug-in reads afterwards; the number of entries filled came from the
  // count on entry.
  if (script.flagCountInSecondCall) WriteInt(count, *script.flagCountInSecondCall);
  record.countsAfterAnswer.push_back(ReadInt(count));
}

}  // namespace aihost
