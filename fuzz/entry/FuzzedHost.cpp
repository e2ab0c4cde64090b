/*
 * Plays the host side of the callback protocol from fuzz input. Callback passes a message to the
 * live host, Handle dispatches it, and a handler checks the slots, draws an answer from input_ and
 * keeps a record of it. A world refresh moves worldPhase_ forward: two player id calls, one call
 * per walked id, then one or two flag calls, with a Require failing on a call out of turn. The
 * walked ids in pendingIds_ decide which player calls to expect, while world_ gathers the result
 * to compare against. BeginRequest winds the phase back, so a second refresh needs it first.
 */
#include "entry/FuzzedHost.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "FuzzCheck.h"
#include "ai/ipc.h"
#include "host/session/SlotAccess.h"

namespace fuzzhost {
namespace {

using fuzzcheck::Require;
using Slots = const void* const*;

// Callback is static and gets no context argument, so it finds its host here. The constructor sets
// it and the destructor clears it, so the lifetimes of two hosts must not overlap.
FuzzedHost* activeHost = nullptr;

using aihost::ReadInt;
using aihost::Writable;
using aihost::WriteInt;

// Copies only the 28 bytes that start at x, so whatever lies before that offset takes no part in
// the comparisons.
VectorBytes ReadVector(const void* vector) {
  VectorBytes value;
  std::memcpy(value.bytes, static_cast<const unsigned char*>(vector) + AI_VECTOR3D_OFFSET_X,
              sizeof value.bytes);
  return value;
}

// Compares bits, not doubles: the components are arbitrary 64-bit patterns, and a NaN would not
// equal itself under ==.
bool Same(const VectorBytes& a, const VectorBytes& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Strict about bits as well: a component of minus zero has its sign bit set and does not count as
// zero.
bool IsZero(const VectorBytes& vector) { return Same(vector, VectorBytes{}); }

std::int32_t NotNegative(std::int32_t count) { return std::max<std::int32_t>(count, 0); }

}  // namespace

FuzzedHost::FuzzedHost(FuzzedDataProvider& input, std::vector<std::string> knownSkills)
    : input_(input), knownSkills_(std::move(knownSkills)) {
  activeHost = this;
}

FuzzedHost::~FuzzedHost() {
  // Frees a text that was lent but not handed back; after a proper return the pointer is null and
  // this does nothing.
  delete[] lentText_;
  activeHost = nullptr;
}

void FuzzedHost::Callback(int message, const void* inputs, const void* outputs) {
  Require(activeHost != nullptr, "the plug-in called its host outside a request");
  activeHost->Handle(message, inputs, outputs);
}

// Leaves the plan text loan alone, so a text still out after one request stays visible to
// PlanTextReturned. reported_ and flagsReported_ need no reset, as the first call of each pair
// sets them before the second reads them.
void FuzzedHost::BeginRequest() {
  messages_.clear();
  editTexts_.clear();
  logTexts_.clear();
  statusSeen_ = 0;
  planVerdict_ = PlanTextVerdict::Read;
  worldPhase_ = WorldPhase::PlayerIds;
  world_ = ExpectedWorld{};
  pendingIds_[0].clear();
  pendingIds_[1].clear();
  // The player slots are expected to start each refresh zeroed, because the first GET_PLAYER is
  // compared with this empty model.
  scratch_ = ExpectedPlayer{};
}

// Rare answers sit at the top of each range: an input that runs out reads as zeroes, and that
// should mean the ordinary answer, not the odd one.
void FuzzedHost::Handle(int message, const void* inputs, const void* outputs) {
  // Recorded before the answer, so messages() keeps the order of arrival even when the hook below
  // sends something that leads to further callbacks.
  messages_.push_back(message);
  const auto in = static_cast<Slots>(inputs);
  const auto out = static_cast<Slots>(outputs);
  switch (message) {
    case IPC_MSG_GET_PLAN_TEXT: AnswerPlanText(in, out); break;
    case IPC_MSG_GET_STATUS: AnswerStatus(out); break;
    case IPC_MSG_GET_PLAYER_IDS: AnswerPlayerIds(out); break;
    case IPC_MSG_GET_PLAYER: AnswerPlayer(in, out); break;
    case IPC_MSG_GET_FLAGS: AnswerFlags(out); break;
    // LOG and EDIT_PLAN have no outputs, so their handlers take the raw pointer just to require
    // that it is null.
    case IPC_MSG_LOG: TakeLog(in, outputs); break;
    case IPC_MSG_EDIT_PLAN: TakeEdit(in, outputs); break;
    default: Require(false, "a callback message that is not part of the protocol");
  }
  // Runs once the handler has updated its state, so a nested callback sees the phase and the loan
  // as this answer left them. The test is needed because calling an empty std::function throws.
  if (afterAnswer_) afterAnswer_();
}

// The text is lent in a heap block of its own that is released on the call with the flag 0, so
// that a plug-in reading it afterwards reads freed memory, which AddressSanitizer reports.
void FuzzedHost::AnswerPlanText(Slots inputs, Slots outputs) {
  Require(inputs != nullptr && inputs[AI_GET_PLAN_TEXT_IN_FLAG] != nullptr,
          "GET_PLAN_TEXT without its flag");
  Require(outputs != nullptr && outputs[AI_GET_PLAN_TEXT_OUT_TEXT] != nullptr,
          "GET_PLAN_TEXT without its text slot");
  const unsigned char flag = *static_cast<const unsigned char*>(inputs[AI_GET_PLAN_TEXT_IN_FLAG]);
  Require(flag == 0 || flag == 1, "GET_PLAN_TEXT flag is neither 0 nor 1");
  if (flag == 1) {
    // lentInputs_ marks the open loan rather than lentText_, which stays null when the host
    // chooses to leave the text unwritten.
    Require(lentInputs_ == nullptr, "the plan text asked for again before it was returned");
    const char* slot = nullptr;
    std::memcpy(&slot, outputs[AI_GET_PLAN_TEXT_OUT_TEXT], sizeof slot);
    Require(slot == nullptr, "the text slot is not null before the first call");
    lentInputs_ = inputs;
    lentOutputs_ = outputs;
    planVerdict_ = PlanTextVerdict::Read;  // an unwritten text is an empty plan
    // The loan is already open here, so the plug-in still has to make the call with the flag 0
    // even though it got no text.
    if (input_.ConsumeIntegralInRange(0, 15) == 15) return;
    FuzzedPlan plan = MakeFuzzedPlan(input_, knownSkills_);
    planVerdict_ = plan.verdict;
    // The block is exactly the text and its terminating NUL, so a read even one byte past the end
    // leaves the allocation. Copying by size also keeps NUL bytes inside a raw text.
    lentText_ = new char[plan.text.size() + 1];
    std::memcpy(lentText_, plan.text.c_str(), plan.text.size() + 1);
    const char* text = lentText_;
    std::memcpy(Writable(outputs[AI_GET_PLAN_TEXT_OUT_TEXT]), &text, sizeof text);
    return;
  }
  // With no loan open both saved pointers are null, so a return without a matching first call
  // fails here too.
  Require(lentInputs_ == inputs && lentOutputs_ == outputs,
          "GET_PLAN_TEXT with the flag 0 without the arrays of the call with the flag 1");
  delete[] lentText_;
  lentText_ = nullptr;
  lentInputs_ = nullptr;
  lentOutputs_ = nullptr;
}

void FuzzedHost::AnswerStatus(Slots outputs) {
  Require(outputs != nullptr && outputs[AI_GET_STATUS_OUT_STATUS] != nullptr,
          "GET_STATUS without its slot");
  Require(ReadInt(outputs[AI_GET_STATUS_OUT_STATUS]) == 0, "the status is not 0 before the call");
  // An unwritten status leaves statusSeen_ as it was, which is 0 from BeginRequest on the first
  // call of a request.
  if (!input_.ConsumeBool()) return;
  // About half of the written answers are 3, a value that a draw from the whole 32-bit range would
  // hardly ever give.
  statusSeen_ = input_.ConsumeBool() ? 3 : input_.ConsumeIntegral<std::int32_t>();
  WriteInt(outputs[AI_GET_STATUS_OUT_STATUS], statusSeen_);
}

// Counts that matter: none, negative, within and past the first 32 places, and a few hundred.
std::int32_t FuzzedHost::Count() {
  // Selectors 2 to 5 share the default, so about half of the counts fall in 1 to 40, on both sides
  // of 32. Exhausted input gives selector 0 and so an empty list.
  switch (input_.ConsumeIntegralInRange(0, 7)) {
    case 0: return 0;
    case 1: return input_.ConsumeIntegralInRange<std::int32_t>(INT32_MIN, -1);
    case 6: return input_.ConsumeIntegralInRange(33, 300);
    case 7: return input_.ConsumeIntegralInRange(-3, 3);
    default: return input_.ConsumeIntegralInRange(1, 40);
  }
}

void FuzzedHost::AnswerPlayerIds(Slots outputs) {
  Require(outputs != nullptr && outputs[AI_GET_PLAYER_IDS_OUT_TEAM_COUNT] != nullptr &&
              outputs[AI_GET_PLAYER_IDS_OUT_OTHER_COUNT] != nullptr,
          "GET_PLAYER_IDS without its count slots");
  if (worldPhase_ == WorldPhase::PlayerIds) {
    Require(outputs[AI_GET_PLAYER_IDS_OUT_TEAM_IDS] == nullptr &&
                outputs[AI_GET_PLAYER_IDS_OUT_OTHER_IDS] == nullptr,
            "first GET_PLAYER_IDS with arrays");
    // Relies on the slot layout: list 0 is the team and 1 the others, with counts in slots 0 and 1
    // and id arrays in slots 2 and 3.
    for (int list = 0; list < 2; ++list) {
      Require(ReadInt(outputs[list]) == 0, "a player count is not 0 before the first call");
      if (input_.ConsumeBool()) WriteInt(outputs[list], Count());
      // Read back from the slot, so an unwritten count is modelled as the 0 that was there before.
      reported_[list] = ReadInt(outputs[list]);
    }
    worldPhase_ = WorldPhase::PlayerIdsSecond;
    return;
  }
  Require(worldPhase_ == WorldPhase::PlayerIdsSecond, "GET_PLAYER_IDS out of order");
  Require(outputs[AI_GET_PLAYER_IDS_OUT_TEAM_IDS] != nullptr &&
              outputs[AI_GET_PLAYER_IDS_OUT_OTHER_IDS] != nullptr,
          "second GET_PLAYER_IDS without arrays");
  for (int list = 0; list < 2; ++list) {
    Require(ReadInt(outputs[list]) == reported_[list], "a player count changed between calls");
    // The array length the plug-in is held to: a reported -3 means no entries, and nothing is
    // written through the pointer.
    const std::int32_t allocated = NotNegative(reported_[list]);
    auto* ids = static_cast<std::int32_t*>(Writable(outputs[2 + list]));
    // Starts as zeroes like the plug-in's array, so an entry the host skips is expected as id 0
    // and still gets its GET_PLAYER call.
    std::vector<std::int32_t> written(static_cast<std::size_t>(allocated), 0);
    for (std::int32_t i = 0; i < allocated; ++i) {
      Require(ids[i] == 0, "an id array entry is not 0 before the host writes it");
      if (input_.ConsumeIntegralInRange(0, 7) != 0) {
        written[i] = input_.ConsumeIntegralInRange(-5, 500);
        ids[i] = written[i];
      }
    }
    if (input_.ConsumeIntegralInRange(0, 7) == 7) WriteInt(outputs[list], Count());
    // The second count may shrink the walk but not extend it past the arrays. With 5 reported
    // first, a new count of 300 walks 5, 2 walks 2 and -3 walks none.
    const std::int32_t walked = std::min(NotNegative(ReadInt(outputs[list])), allocated);
    pendingIds_[list].assign(written.begin(), written.begin() + walked);
  }
  worldPhase_ = WorldPhase::Players;
}

// Writes all 28 bytes or none. When it writes none, model keeps its old value, which is what the
// untouched slot holds too.
void FuzzedHost::MaybeWriteVector(const void* vector, VectorBytes& model) {
  if (!input_.ConsumeBool()) return;
  auto* bytes = static_cast<unsigned char*>(Writable(vector)) + AI_VECTOR3D_OFFSET_X;
  for (int component = 0; component < 3; ++component) {
    const auto bits = input_.ConsumeIntegral<std::uint64_t>();
    std::memcpy(bytes + 8 * component, &bits, sizeof bits);
  }
  const auto tag = input_.ConsumeIntegral<std::int32_t>();
  // The tag follows the three 8-byte components at 0, 8 and 16, filling bytes 24 to 27.
  std::memcpy(bytes + 24, &tag, sizeof tag);
  std::memcpy(model.bytes, bytes, sizeof model.bytes);
}

void FuzzedHost::AnswerPlayer(Slots inputs, Slots outputs) {
  Require(worldPhase_ == WorldPhase::Players, "GET_PLAYER out of order");
  // Team ids must be used up before the others, each list in array order. With both empty this
  // picks list 1 and the next check rejects the surplus call.
  const int list = pendingIds_[0].empty() ? 1 : 0;
  Require(!pendingIds_[list].empty(), "more GET_PLAYER calls than ids walked");
  Require(inputs != nullptr && inputs[AI_GET_PLAYER_IN_TEAM_FLAG] != nullptr &&
              inputs[AI_GET_PLAYER_IN_ID] != nullptr,
          "GET_PLAYER without its inputs");
  Require(outputs != nullptr && outputs[AI_GET_PLAYER_OUT_VALUE] != nullptr &&
              outputs[AI_GET_PLAYER_OUT_VECTOR_A] != nullptr &&
              outputs[AI_GET_PLAYER_OUT_VECTOR_B] != nullptr,
          "GET_PLAYER without its outputs");
  const unsigned char teamFlag =
      *static_cast<const unsigned char*>(inputs[AI_GET_PLAYER_IN_TEAM_FLAG]);
  Require(teamFlag == (list == 0 ? 1 : 0), "GET_PLAYER with the wrong teamFlag");
  Require(ReadInt(inputs[AI_GET_PLAYER_IN_ID]) == pendingIds_[list].front(),
          "GET_PLAYER with the wrong id");
  // What the host left unwritten for the previous player is still there.
  Require(std::memcmp(outputs[AI_GET_PLAYER_OUT_VALUE], scratch_.value, sizeof scratch_.value) == 0,
          "the player value does not carry over");
  Require(Same(ReadVector(outputs[AI_GET_PLAYER_OUT_VECTOR_A]), scratch_.vectorA) &&
              Same(ReadVector(outputs[AI_GET_PLAYER_OUT_VECTOR_B]), scratch_.vectorB),
          "the player vectors do not carry over");

  // scratch_ changes only where the slot does. If the first player gets a value and the second
  // does not, the second is expected to hold the first one's value, even across the two lists.
  if (input_.ConsumeBool()) {
    const auto bits = input_.ConsumeIntegral<std::uint64_t>();
    std::memcpy(Writable(outputs[AI_GET_PLAYER_OUT_VALUE]), &bits, sizeof bits);
    std::memcpy(scratch_.value, &bits, sizeof bits);
  }
  MaybeWriteVector(outputs[AI_GET_PLAYER_OUT_VECTOR_A], scratch_.vectorA);
  MaybeWriteVector(outputs[AI_GET_PLAYER_OUT_VECTOR_B], scratch_.vectorB);
  scratch_.id = pendingIds_[list].front();
  pendingIds_[list].pop_front();
  (list == 0 ? world_.teamPlayers : world_.otherPlayers).push_back(scratch_);
}

void FuzzedHost::AnswerFlags(Slots outputs) {
  Require(outputs != nullptr && outputs[AI_GET_FLAGS_OUT_COUNT] != nullptr,
          "GET_FLAGS without its count slot");
  // With no ids walked in either list this holds right after the second GET_PLAYER_IDS, so a
  // refresh without players goes straight to the flags.
  const bool playersDone =
      worldPhase_ == WorldPhase::Players && pendingIds_[0].empty() && pendingIds_[1].empty();
  if (playersDone) {
    Require(outputs[AI_GET_FLAGS_OUT_IDS] == nullptr &&
                outputs[AI_GET_FLAGS_OUT_VECTORS_A] == nullptr &&
                outputs[AI_GET_FLAGS_OUT_VECTORS_B] == nullptr,
            "first GET_FLAGS with arrays");
    Require(ReadInt(outputs[AI_GET_FLAGS_OUT_COUNT]) == 0,
            "the flag count is not 0 before the first call");
    if (input_.ConsumeBool()) WriteInt(outputs[AI_GET_FLAGS_OUT_COUNT], Count());
    flagsReported_ = ReadInt(outputs[AI_GET_FLAGS_OUT_COUNT]);
    // A count of zero or less ends the refresh at once, and another GET_FLAGS would then be out of
    // order. The player ids differ: their second call is required even when both counts are zero.
    worldPhase_ = flagsReported_ > 0 ? WorldPhase::FlagsSecond : WorldPhase::Done;
    return;
  }
  Require(worldPhase_ == WorldPhase::FlagsSecond, "GET_FLAGS out of order");
  Require(outputs[AI_GET_FLAGS_OUT_IDS] != nullptr &&
              outputs[AI_GET_FLAGS_OUT_VECTORS_A] != nullptr &&
              outputs[AI_GET_FLAGS_OUT_VECTORS_B] != nullptr,
          "second GET_FLAGS without arrays");
  Require(ReadInt(outputs[AI_GET_FLAGS_OUT_COUNT]) == flagsReported_,
          "the flag count changed between calls");
  auto* ids = static_cast<std::int32_t*>(Writable(outputs[AI_GET_FLAGS_OUT_IDS]));
  const auto* vectorsA = static_cast<const void* const*>(outputs[AI_GET_FLAGS_OUT_VECTORS_A]);
  const auto* vectorsB = static_cast<const void* const*>(outputs[AI_GET_FLAGS_OUT_VECTORS_B]);
  // The cast cannot wrap, since FlagsSecond is entered only with a positive count.
  std::vector<ExpectedFlag> written(static_cast<std::size_t>(flagsReported_));
  for (std::int32_t j = 0; j < flagsReported_; ++j) {
    Require(vectorsA[j] != nullptr && vectorsB[j] != nullptr && vectorsA[j] != vectorsB[j],
            "a flag entry without two vectors of its own");
    // Unlike the player slots, flag entries do not carry over: each has its own vectors, and what
    // the host skips is expected to stay zero.
    Require(ids[j] == 0 && IsZero(ReadVector(vectorsA[j])) && IsZero(ReadVector(vectorsB[j])),
            "a flag entry is not zeroed before the host writes it");
    if (input_.ConsumeIntegralInRange(0, 7) != 0) {
      written[j].id = input_.ConsumeIntegral<std::int32_t>();
      ids[j] = written[j].id;
    }
    MaybeWriteVector(vectorsA[j], written[j].vectorA);
    MaybeWriteVector(vectorsB[j], written[j].vectorB);
  }
  if (input_.ConsumeIntegralInRange(0, 7) == 7) WriteInt(outputs[AI_GET_FLAGS_OUT_COUNT], Count());
  const std::int32_t walked =
      std::min(NotNegative(ReadInt(outputs[AI_GET_FLAGS_OUT_COUNT])), flagsReported_);
  // Entries past the walked count were written by the host but are left out of the model, as the
  // plug-in must not store them.
  world_.flags.assign(written.begin(), written.begin() + walked);
  worldPhase_ = WorldPhase::Done;
}

void FuzzedHost::TakeLog(Slots inputs, const void* outputs) {
  Require(outputs == nullptr, "LOG with outputs");
  Require(
      inputs != nullptr && inputs[AI_LOG_IN_LEVEL] != nullptr && inputs[AI_LOG_IN_TEXT] != nullptr,
      "LOG without slots");
  Require(ReadInt(inputs[AI_LOG_IN_LEVEL]) == AI_LOG_LEVEL, "LOG with a level other than 2");
  const auto* text = static_cast<const char*>(inputs[AI_LOG_IN_TEXT]);
  // Looks at one character more than allowed and no further, so an overlong or unterminated line
  // is caught without reading on in search of its NUL.
  const std::size_t length = strnlen(text, AI_LOG_MAX_CHARS + 1);
  Require(length <= AI_LOG_MAX_CHARS, "a log line longer than 1023 characters");
  logTexts_.emplace_back(text, length);
}

void FuzzedHost::TakeEdit(Slots inputs, const void* outputs) {
  Require(outputs == nullptr, "EDIT_PLAN with outputs");
  Require(inputs != nullptr && inputs[AI_EDIT_PLAN_IN_TEXT] != nullptr,
          "EDIT_PLAN without its text");
  // Copies the text up to its NUL, so editTexts() does not depend on the plug-in's buffer after
  // the call.
  editTexts_.emplace_back(static_cast<const char*>(inputs[AI_EDIT_PLAN_IN_TEXT]));
}

}  // namespace fuzzhost
