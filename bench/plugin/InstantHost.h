// InstantHost: a host that answers the plug-in at once from prepared values and keeps no record
// beyond a count per message and the last edit text. Its answers cost what a plain C host's
// would: a few stores per call.
//
// Like every host of this protocol it finds itself through a process-wide pointer, since the
// callback carries no user pointer: the host made last (or activated last) answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/session/HostScript.h"
#include "host/session/ProtocolMessages.h"

namespace aibench {

using InstantVector = aihost::VectorValue;

struct InstantPlayer {
  double value = 0;
  InstantVector vectorA;
  InstantVector vectorB;
};

struct InstantFlag {
  std::int32_t id = 0;
  InstantVector vectorA;
  InstantVector vectorB;
};

class InstantHost {
 public:
  InstantHost();
  InstantHost(const InstantHost&) = delete;
  InstantHost& operator=(const InstantHost&) = delete;
  ~InstantHost();

  static void Callback(int message, const void* inputs, const void* outputs);
  void Activate();

  // A world of `team` + `other` players and `flags` flags, every one with its own values.
  void SetWorld(int team, int other, int flags);

  // What the host answers. The plan text is the caller's and must outlive the requests.
  const char* planText = "";
  std::int32_t status = 3;
  std::vector<std::int32_t> teamIds;
  std::vector<std::int32_t> otherIds;
  std::vector<InstantPlayer> players;  // by id: ids run from 0 to players.size() - 1
  std::vector<InstantFlag> flags;

  // What the host saw: the calls of each message, and the last edit text.
  std::int64_t CallsOf(int message) const;
  void ClearCalls() { calls_.fill(0); }
  std::string lastEdit;

 private:
  void Handle(int message, const void* inputs, const void* outputs);
  void AnswerPlayerIds(const void* const* outputs) const;
  void AnswerPlayer(const void* const* inputs, const void* const* outputs) const;
  void AnswerFlags(const void* const* outputs) const;

  // One counter per callback message and one for any other number: a plain array, so that
  // counting costs the host no more than a store.
  std::array<std::int64_t, aihost::kCallbackMessageCount + 1> calls_{};
};

}  // namespace aibench
