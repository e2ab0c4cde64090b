// A host whose every answer the fuzz input decides: counts (negative, zero, past 32, changed
// between the two calls), ids, values and vectors, plan texts, status codes, which slots it
// leaves unwritten, and (through its driver) messages it sends back in from inside a call. It
// checks each call against the protocol as it comes, and models what the plug-in must have stored
// after a world refresh.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entry/FuzzedPlanText.h"

namespace fuzzhost {

// The 28 bytes of a vector that a host writes: x, y, z and tag, from byte 8 on.
struct VectorBytes {
  unsigned char bytes[28] = {};
};

struct ExpectedPlayer {
  std::int32_t id = 0;
  unsigned char value[8] = {};
  VectorBytes vectorA;
  VectorBytes vectorB;
};

struct ExpectedFlag {
  std::int32_t id = 0;
  VectorBytes vectorA;
  VectorBytes vectorB;
};

struct ExpectedWorld {
  std::vector<ExpectedPlayer> teamPlayers;
  std::vector<ExpectedPlayer> otherPlayers;
  std::vector<ExpectedFlag> flags;
};

class FuzzedHost {
 public:
  // Answers from `input`, with the skill names the configuration's registry knows.
  FuzzedHost(FuzzedDataProvider& input, std::vector<std::string> knownSkills);
  FuzzedHost(const FuzzedHost&) = delete;
  FuzzedHost& operator=(const FuzzedHost&) = delete;
  ~FuzzedHost();

  // The function handed to the plug-in; it answers for the host alive at the time.
  static void Callback(int message, const void* inputs, const void* outputs);

  // Forgets what the previous request showed.
  void BeginRequest();
  // Called after each answer, while the plug-in's call is still running: where a host that calls
  // back in sends its nested message.
  void OnEachAnswer(std::function<void()> hook) { afterAnswer_ = std::move(hook); }

  // What the current request showed.
  const std::vector<int>& messages() const { return messages_; }
  const std::vector<std::string>& editTexts() const { return editTexts_; }
  const std::vector<std::string>& logTexts() const { return logTexts_; }
  std::int32_t statusSeen() const { return statusSeen_; }
  // The verdict of the last plan text handed out (an unwritten text is an empty plan).
  PlanTextVerdict planVerdict() const { return planVerdict_; }
  // Whether the world refresh made every call it had to, and the world it must have left.
  bool WorldRefreshComplete() const { return worldPhase_ == WorldPhase::Done; }
  const ExpectedWorld& expectedWorld() const { return world_; }
  // No plan text is still lent out.
  bool PlanTextReturned() const { return lentText_ == nullptr; }

 private:
  enum class WorldPhase { PlayerIds, PlayerIdsSecond, Players, Flags, FlagsSecond, Done };

  void Handle(int message, const void* inputs, const void* outputs);
  void AnswerPlanText(const void* const* inputs, const void* const* outputs);
  void AnswerStatus(const void* const* outputs);
  void AnswerPlayerIds(const void* const* outputs);
  void AnswerPlayer(const void* const* inputs, const void* const* outputs);
  void AnswerFlags(const void* const* outputs);
  void TakeLog(const void* const* inputs, const void* outputs);
  void TakeEdit(const void* const* inputs, const void* outputs);

  std::int32_t Count();
  void MaybeWriteVector(const void* vector, VectorBytes& model);

  FuzzedDataProvider& input_;
  std::vector<std::string> knownSkills_;
  std::function<void()> afterAnswer_;

  std::vector<int> messages_;
  std::vector<std::string> editTexts_;
  std::vector<std::string> logTexts_;
  std::int32_t statusSeen_ = 0;
  PlanTextVerdict planVerdict_ = PlanTextVerdict::Read;
  char* lentText_ = nullptr;
  const void* lentInputs_ = nullptr;
  const void* lentOutputs_ = nullptr;

  WorldPhase worldPhase_ = WorldPhase::PlayerIds;
  ExpectedWorld world_;
  std::int32_t reported_[2] = {0, 0};
  std::deque<std::int32_t> pendingIds_[2];
  ExpectedPlayer scratch_;
  std::int32_t flagsReported_ = 0;
};

}  // namespace fuzzhost
