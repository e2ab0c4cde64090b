#include "host/trace/CallDescription.h"

#include <algorithm>

#include "ai/ipc.h"

namespace aihost {
namespace {

using V = TraceValue;

V Presence(const CallRecord& call, std::size_t slot) {
  return call.OutputSlotIsNull(slot) ? V::Null() : V::Word("set");
}

V Unwritten() { return V::Word("unwritten"); }

V NoSlot() { return V::Word("no slot"); }

V IntOrUnwritten(bool written, const std::vector<std::int32_t>& values, std::size_t index) {
  return written && index < values.size() ? V::Int(values[index]) : Unwritten();
}

V Vector(const VectorValue& vector) {
  return V::Object({{"x", V::Double(vector.x)},
                    {"y", V::Double(vector.y)},
                    {"z", V::Double(vector.z)},
                    {"tag", V::Int(vector.tag)}});
}

V VectorOrUnwritten(const std::optional<VectorValue>& vector) {
  return vector ? Vector(*vector) : Unwritten();
}

// The ids the host wrote into the array of output `slot`: its list, cut to the size the plug-in
// allocated; "no slot" where the plug-in gave no array, since the host then writes none.
V Ids(const CallRecord& call, std::size_t slot, const std::optional<std::vector<std::int32_t>>& ids,
      std::int32_t allocated) {
  if (call.OutputSlotIsNull(slot)) return NoSlot();
  if (!ids) return Unwritten();
  std::vector<V> items;
  const std::size_t n = std::min(ids->size(), static_cast<std::size_t>(std::max(allocated, 0)));
  for (std::size_t i = 0; i < n; ++i) items.push_back(V::Int((*ids)[i]));
  return V::List(std::move(items));
}

V Counts(const std::vector<std::int32_t>& counts) {
  std::vector<V> items;
  for (const std::int32_t count : counts) items.push_back(V::Int(count));
  return V::List(std::move(items));
}

// The plan text the host stores is its whole plan, which the traces show as each cycle's change:
// beyond this length it is given as its length alone, or a trace would grow with the match
// times its plan.
constexpr std::size_t kLongestPlanTextShown = 256;

void DescribePlanText(const CallRecord& call, CallDescription& out) {
  out.slots = {{"flag", call.flag ? V::Bool(*call.flag) : V::Null()},
               {"text", call.OutputSlotIsNull(0)         ? NoSlot()
                        : call.pointerOnEntry == nullptr ? V::Null()
                                                         : V::Word("set")}};
  if (call.flag != true) return;
  if (call.answeredText && call.answeredText->size() > kLongestPlanTextShown) {
    out.answer = {{"text_bytes", V::Int(static_cast<std::int64_t>(call.answeredText->size()))}};
  } else {
    out.answer = {{"text", call.answeredText ? V::Text(*call.answeredText) : Unwritten()}};
  }
}

void DescribeStatus(const CallRecord& call, const HostScript& script, CallDescription& out) {
  if (call.countsOnEntry.empty()) {
    out.slots = {{"status", NoSlot()}};
    return;
  }
  out.slots = {{"status", V::Int(call.countsOnEntry[0])}};
  out.answer = {{"status", IntOrUnwritten(script.status.has_value(), call.countsAfterAnswer, 0)}};
}

void DescribePlayerIds(const CallRecord& call, const HostScript& script, CallDescription& out) {
  if (call.countsOnEntry.size() < 2) {
    out.slots = {{"sizes", NoSlot()}};
    return;
  }
  out.slots = {{"sizes", Counts(call.countsOnEntry)},
               {"ids", V::List({Presence(call, 2), Presence(call, 3)})}};
  const bool secondCall = !call.OutputSlotIsNull(2) || !call.OutputSlotIsNull(3);
  if (!secondCall) {
    // A scripted count is written even without a list.
    const bool team = script.teamIds || script.teamCountInFirstCall;
    const bool others = script.otherIds || script.otherCountInFirstCall;
    out.answer = {{"sizes", V::List({IntOrUnwritten(team, call.countsAfterAnswer, 0),
                                     IntOrUnwritten(others, call.countsAfterAnswer, 1)})}};
    return;
  }
  out.answer = {
      {"team", Ids(call, AI_GET_PLAYER_IDS_OUT_TEAM_IDS, script.teamIds, call.countsOnEntry[0])},
      {"opponents",
       Ids(call, AI_GET_PLAYER_IDS_OUT_OTHER_IDS, script.otherIds, call.countsOnEntry[1])}};
  if (script.teamCountInSecondCall || script.otherCountInSecondCall) {
    out.answer.emplace_back("sizes", Counts(call.countsAfterAnswer));
  }
}

void DescribePlayer(const CallRecord& call, const HostScript& script, CallDescription& out) {
  out.slots = {{"team", call.flag ? V::Bool(*call.flag) : V::Null()},
               {"id", call.number ? V::Int(*call.number) : V::Null()}};
  if (!call.flag || !call.number) return;
  const auto& answers = *call.flag ? script.teamPlayers : script.otherPlayers;
  const auto found = answers.find(*call.number);
  const PlayerAnswer none;
  const PlayerAnswer& answer = found != answers.end() ? found->second : none;
  // The host writes only into the slots the plug-in gave.
  const auto inSlot = [&call](std::size_t slot, V value) {
    return call.OutputSlotIsNull(slot) ? NoSlot() : std::move(value);
  };
  out.answer = {
      {"value",
       inSlot(AI_GET_PLAYER_OUT_VALUE, answer.value ? V::Double(*answer.value) : Unwritten())},
      {"vector_a", inSlot(AI_GET_PLAYER_OUT_VECTOR_A, VectorOrUnwritten(answer.vectorA))},
      {"vector_b", inSlot(AI_GET_PLAYER_OUT_VECTOR_B, VectorOrUnwritten(answer.vectorB))}};
}

// The vectors the host wrote into one of the two pointer arrays of the second flags call
// (`array` 0 or 1), entry by entry up to the number allocated: "no slot" where the plug-in gave
// no array or a null pointer, "unwritten" where the scenario has no vector for that flag.
V FlagVectors(const CallRecord& call, const std::vector<FlagAnswer>& flags, std::size_t array) {
  const std::size_t allocated = static_cast<std::size_t>(std::max(call.countsOnEntry[0], 0));
  if (call.OutputSlotIsNull(2 + array)) return NoSlot();
  // The recorded pointers: the first array's entries, then the second's.
  const std::size_t first = array == 1 && !call.OutputSlotIsNull(2) ? allocated : 0;
  std::vector<V> items;
  for (std::size_t j = 0; j < std::min(allocated, flags.size()); ++j) {
    const std::optional<VectorValue>& vector = array == 0 ? flags[j].vectorA : flags[j].vectorB;
    const bool slot = first + j < call.vectorPointers.size() && call.vectorPointers[first + j];
    items.push_back(slot ? VectorOrUnwritten(vector) : NoSlot());
  }
  return V::List(std::move(items));
}

void DescribeFlags(const CallRecord& call, const HostScript& script, CallDescription& out) {
  if (call.countsOnEntry.empty()) {
    out.slots = {{"count", NoSlot()}};
    return;
  }
  const bool secondCall =
      !call.OutputSlotIsNull(1) || !call.OutputSlotIsNull(2) || !call.OutputSlotIsNull(3);
  out.slots = {{"count", V::Int(call.countsOnEntry[0])},
               {"arrays", secondCall ? V::Word("set") : V::Null()}};
  if (!secondCall) {
    const bool written = script.flags || script.flagCountInFirstCall;
    out.answer = {{"count", IntOrUnwritten(written, call.countsAfterAnswer, 0)}};
    return;
  }
  std::optional<std::vector<std::int32_t>> ids;
  if (script.flags) {
    ids.emplace();
    for (const FlagAnswer& flag : *script.flags) ids->push_back(flag.id);
  }
  out.answer = {{"ids", Ids(call, AI_GET_FLAGS_OUT_IDS, ids, call.countsOnEntry[0])}};
  if (script.flags) {
    out.answer.emplace_back("vector_a", FlagVectors(call, *script.flags, 0));
    out.answer.emplace_back("vector_b", FlagVectors(call, *script.flags, 1));
  }
  if (script.flagCountInSecondCall)
    out.answer.emplace_back("count", Counts(call.countsAfterAnswer));
}

}  // namespace

CallDescription DescribeCall(const CallRecord& call, const HostScript& script) {
  CallDescription out;
  out.message = MessageName(call.message);
  out.number = call.message;
  switch (call.message) {
    case IPC_MSG_GET_PLAN_TEXT: DescribePlanText(call, out); break;
    case IPC_MSG_GET_STATUS: DescribeStatus(call, script, out); break;
    case IPC_MSG_GET_PLAYER_IDS: DescribePlayerIds(call, script, out); break;
    case IPC_MSG_GET_PLAYER: DescribePlayer(call, script, out); break;
    case IPC_MSG_GET_FLAGS: DescribeFlags(call, script, out); break;
    case IPC_MSG_LOG:
      out.slots = {{"level", call.number ? V::Int(*call.number) : V::Null()},
                   {"text", call.text ? V::Text(*call.text) : V::Null()}};
      break;
    case IPC_MSG_EDIT_PLAN:
      out.slots = {{"text", call.text ? V::Text(*call.text) : V::Null()}};
      break;
    default: out.slots = {{"message", V::Word("not of this protocol")}}; break;
  }
  return out;
}

std::string CallText(const CallDescription& call) {
  std::string line = call.message + "(";
  AppendTextFields(line, call.slots);
  line += ")";
  if (!call.answer.empty()) {
    line += " -> ";
    AppendTextFields(line, call.answer);
  }
  return line;
}

}  // namespace aihost
