// The messages of the protocol in one table: number, name and, for each slot of the two arrays,
// what it holds and who writes it. Everything on the host side that names a message or decodes
// its slots reads them here (MessageName, the recording host, the benchmark host), so that a
// message is described once. Header-only and constexpr, so that any host of the project can use
// it; the plug-in (src/) keeps its own reading of ai/ipc.h and never includes host/.
#pragma once

#include <cstddef>

#include "ai/ipc.h"

namespace aihost {

// Who sends the message: the host to the plug-in's entry point, or the plug-in to the callback.
enum class MessageSender { Host, Plugin };

// What a slot points to.
enum class SlotType {
  Int32,           // int32_t
  Flag,            // unsigned char, 0 or 1
  Double,          // double
  Text,            // NUL-terminated char array
  TextPointer,     // const char* variable the host stores a text pointer into
  Callback,        // the callback's address itself, standing in the slot
  Vector,          // an AI_Vector3D, written in place at the contract's offsets
  Int32Array,      // int32_t array of a count given in another slot
  VectorPointers,  // array of pointers to AI_Vector3D
};

// Who writes through the slot: nobody (the receiver only reads), the receiver, or both sides in
// turn (a count the plug-in sets to 0 and the host overwrites).
enum class SlotDirection { Read, Written, ReadAndWritten };

struct SlotInfo {
  const char* name;
  SlotType type;
  SlotDirection direction;
};

struct ProtocolMessage {
  int number;
  const char* name;
  MessageSender sender;
  std::size_t inputCount;
  SlotInfo inputs[2];
  std::size_t outputCount;
  SlotInfo outputs[4];
};

// Host to plug-in first, then the callback messages, each in the order of ai/ipc.h. Laid out by
// hand, one message to a block, so that it reads as a table.
// clang-format off
inline constexpr ProtocolMessage kProtocolMessages[] = {
    {IPC_MSG_INIT, "IPC_MSG_INIT", MessageSender::Host, 0, {}, 1,
     {{"reply", SlotType::Int32, SlotDirection::Written}}},
    {IPC_MSG_SET_CALLBACK, "IPC_MSG_SET_CALLBACK", MessageSender::Host, 1,
     {{"callback", SlotType::Callback, SlotDirection::Read}}, 0, {}},
    {IPC_MSG_DESTROY, "IPC_MSG_DESTROY", MessageSender::Host, 0, {}, 0, {}},
    {IPC_MSG_PLAN, "IPC_MSG_PLAN", MessageSender::Host, 0, {}, 0, {}},
    {IPC_MSG_UPDATE_WORLD, "IPC_MSG_UPDATE_WORLD", MessageSender::Host, 0, {}, 0, {}},
    {IPC_MSG_GET_PLAN_TEXT, "IPC_MSG_GET_PLAN_TEXT", MessageSender::Plugin, 1,
     {{"flag", SlotType::Flag, SlotDirection::Read}}, 1,
     {{"text", SlotType::TextPointer, SlotDirection::Written}}},
    {IPC_MSG_GET_STATUS, "IPC_MSG_GET_STATUS", MessageSender::Plugin, 0, {}, 1,
     {{"status", SlotType::Int32, SlotDirection::ReadAndWritten}}},
    {IPC_MSG_GET_PLAYER_IDS, "IPC_MSG_GET_PLAYER_IDS", MessageSender::Plugin, 0, {}, 4,
     {{"team size", SlotType::Int32, SlotDirection::ReadAndWritten},
      {"other size", SlotType::Int32, SlotDirection::ReadAndWritten},
      {"team ids", SlotType::Int32Array, SlotDirection::Written},
      {"other ids", SlotType::Int32Array, SlotDirection::Written}}},
    {IPC_MSG_GET_PLAYER, "IPC_MSG_GET_PLAYER", MessageSender::Plugin, 2,
     {{"team flag", SlotType::Flag, SlotDirection::Read},
      {"id", SlotType::Int32, SlotDirection::Read}},
     3,
     {{"value", SlotType::Double, SlotDirection::Written},
      {"vector a", SlotType::Vector, SlotDirection::ReadAndWritten},
      {"vector b", SlotType::Vector, SlotDirection::ReadAndWritten}}},
    {IPC_MSG_GET_FLAGS, "IPC_MSG_GET_FLAGS", MessageSender::Plugin, 0, {}, 4,
     {{"count", SlotType::Int32, SlotDirection::ReadAndWritten},
      {"ids", SlotType::Int32Array, SlotDirection::Written},
      {"vectors a", SlotType::VectorPointers, SlotDirection::Written},
      {"vectors b", SlotType::VectorPointers, SlotDirection::Written}}},
    {IPC_MSG_LOG, "IPC_MSG_LOG", MessageSender::Plugin, 2,
     {{"level", SlotType::Int32, SlotDirection::Read},
      {"text", SlotType::Text, SlotDirection::Read}},
     0, {}},
    {IPC_MSG_EDIT_PLAN, "IPC_MSG_EDIT_PLAN", MessageSender::Plugin, 1,
     {{"edit text", SlotType::Text, SlotDirection::Read}}, 0, {}},
};
// clang-format on

inline constexpr std::size_t kProtocolMessageCount =
    sizeof kProtocolMessages / sizeof kProtocolMessages[0];

// The message of this number, or null when it is not of this protocol.
constexpr const ProtocolMessage* FindMessage(int number) {
  for (const ProtocolMessage& message : kProtocolMessages) {
    if (message.number == number) return &message;
  }
  return nullptr;
}

// The callback message of this number (one the plug-in sends), or null.
constexpr const ProtocolMessage* FindCallbackMessage(int number) {
  const ProtocolMessage* message = FindMessage(number);
  return message != nullptr && message->sender == MessageSender::Plugin ? message : nullptr;
}

inline constexpr std::size_t kCallbackMessageCount = [] {
  std::size_t count = 0;
  for (const ProtocolMessage& message : kProtocolMessages) {
    if (message.sender == MessageSender::Plugin) ++count;
  }
  return count;
}();

// The place of a callback message among the callback messages (0 for IPC_MSG_GET_PLAN_TEXT), or
// kCallbackMessageCount when the number is not one: an index for per-message counters.
constexpr std::size_t CallbackMessageIndex(int number) {
  std::size_t index = 0;
  for (const ProtocolMessage& message : kProtocolMessages) {
    if (message.sender != MessageSender::Plugin) continue;
    if (message.number == number) return index;
    ++index;
  }
  return kCallbackMessageCount;
}

static_assert(CallbackMessageIndex(IPC_MSG_GET_PLAN_TEXT) == 0, "callback messages in order");
static_assert(CallbackMessageIndex(IPC_MSG_EDIT_PLAN) == 6, "callback messages in order");
static_assert(CallbackMessageIndex(IPC_MSG_INIT) == kCallbackMessageCount, "a request");

}  // namespace aihost
