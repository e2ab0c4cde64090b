// The names of the checks on the host's answers (the plan steps have theirs in PlanScript).
#pragma once

namespace hostcheck {

constexpr const char* kStatusWritten = "status-written";
constexpr const char* kPlanText = "plan-text";
constexpr const char* kPlayerCounts = "player-counts";
constexpr const char* kPlayerIds = "player-ids";
constexpr const char* kPlayerAnswers = "player-answers";
constexpr const char* kFlagIds = "flag-ids";
constexpr const char* kFlagVectors = "flag-vectors";
constexpr const char* kVectorHeaders = "vector-headers";
constexpr const char* kOneThread = "one-thread";
constexpr const char* kNoNestedCall = "no-nested-call";
constexpr const char* kCallbacksReturn = "callbacks-return";

constexpr const char* kAnswerChecks[] = {
    kStatusWritten, kPlanText,      kPlayerCounts, kPlayerIds,    kPlayerAnswers,   kFlagIds,
    kFlagVectors,   kVectorHeaders, kOneThread,    kNoNestedCall, kCallbacksReturn,
};

// The checks only a world refresh runs, with players in both lists and at least one flag.
constexpr const char* kWorldChecks[] = {
    kPlayerCounts, kPlayerIds, kPlayerAnswers, kFlagIds, kFlagVectors, kVectorHeaders,
};

}  // namespace hostcheck
