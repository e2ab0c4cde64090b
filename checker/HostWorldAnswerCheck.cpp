#include "HostWorldAnswerCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CheckNames.h"
#include "CountedNoun.h"
#include "world/Vector3D.h"

namespace hostcheck {
namespace {

using ai::Vector3D;

constexpr std::int32_t kUnwrittenCount = INT32_MIN + 11;
constexpr std::int32_t kUnwrittenId = INT32_MIN + 13;
constexpr std::int32_t kUnwrittenTag = INT32_MIN + 17;
constexpr double kUnwrittenValue = -7.25e300;
constexpr double kUnwrittenComponent = -6.5e300;
// Larger lists are refused (and the host is told the size 0 in the slot), so that a lying count
// cannot make host-check allocate without bound.
constexpr std::int32_t kLargestList = 4096;
constexpr std::size_t kGuardPlaces = 64;
// What the protocol makes of what a host may leave out.
constexpr const char* kCountAllowance = " (allowed: the plug-in counts it as 0)";
constexpr const char* kIdAllowance = " (allowed: the plug-in reads id 0)";

const char* ListName(int list) { return list == 0 ? "team list" : "second list"; }

bool SameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// A vector handed to the host: its fields at sentinels, its header remembered.
class WatchedVector {
 public:
  explicit WatchedVector(Vector3D& vector) : vector_(vector) {
    std::memcpy(header_, static_cast<const void*>(&vector), sizeof header_);
    vector.x = vector.y = vector.z = kUnwrittenComponent;
    vector.tag = kUnwrittenTag;
  }

  // A host that writes the header and then throws out of its callback skips HeaderKept: the
  // header goes back here too, before the object's owner (declared earlier) destroys it.
  WatchedVector(const WatchedVector&) = default;
  WatchedVector& operator=(const WatchedVector&) = delete;
  ~WatchedVector() { std::memcpy(static_cast<void*>(&vector_), header_, sizeof header_); }

  // Whether the host left the header alone; puts it back either way, before anything else
  // touches the object.
  bool HeaderKept() {
    const bool kept = SameBytes(&vector_, header_, sizeof header_);
    if (!kept) std::memcpy(static_cast<void*>(&vector_), header_, sizeof header_);
    return kept;
  }

  // The names of the fields still at their sentinels ("x, tag"), empty when all were written.
  std::string Unwritten() const {
    const double component = kUnwrittenComponent;
    const std::int32_t tag = kUnwrittenTag;
    std::string names;
    const auto note = [&names](bool unwritten, const char* name) {
      if (unwritten) names += (names.empty() ? "" : ", ") + std::string(name);
    };
    note(SameBytes(&vector_.x, &component, sizeof component), "x");
    note(SameBytes(&vector_.y, &component, sizeof component), "y");
    note(SameBytes(&vector_.z, &component, sizeof component), "z");
    note(SameBytes(&vector_.tag, &tag, sizeof tag), "tag");
    return names;
  }

 private:
  Vector3D& vector_;
  unsigned char header_[AI_VECTOR3D_OFFSET_X];
};

// Collects what went wrong with one check during the refresh; the first problem is the reason.
struct Findings {
  std::string first;
  int count = 0;
  void Add(const std::string& problem) {
    if (count++ == 0) first = problem;
  }
  std::string Reason() const {
    if (count <= 1) return first;
    return first + " (and " + std::to_string(count - 1) + " more)";
  }
};

// One check's verdict for the refresh: FAIL for a fault, WARN for what the protocol allows but a
// host rarely means (each such finding says why it is allowed), PASS with `passed` otherwise,
// but nothing when the check had nothing to look at.
void Report(Verdicts& verdicts, const char* check, const Findings& faults, const Findings& allowed,
            bool lookedAtAny, const std::string& passed) {
  if (faults.count > 0) {
    verdicts.Record(check, Verdict::Fail, faults.Reason());
  } else if (allowed.count > 0) {
    verdicts.Record(check, Verdict::Warn, allowed.Reason());
  } else if (lookedAtAny) {
    verdicts.Record(check, Verdict::Pass, passed);
  }
}

// The size host-check allocates for a count the host wrote in a first call. The protocol reads
// an unwritten or negative count as 0; a count above host-check's largest list is refused.
std::int32_t SizeOf(std::int32_t written, const std::string& what, Findings& faults,
                    Findings& allowed) {
  if (written == kUnwrittenCount) {
    allowed.Add("the first call left the size of the " + what + " unwritten" + kCountAllowance);
  } else if (written < 0) {
    allowed.Add("the first call wrote a negative size " + std::to_string(written) + " for the " +
                what + kCountAllowance);
  } else if (written > kLargestList) {
    faults.Add("the first call wrote a size of " + std::to_string(written) + " for the " + what +
               "; host-check takes at most " + std::to_string(kLargestList));
  } else {
    return written;
  }
  return 0;
}

// The count the plug-in walks after the second call: the host may lower it (or make it negative,
// which counts as 0), but not raise it above what was allocated.
std::int32_t WalkedCount(std::int32_t size, std::int32_t second, const std::string& what,
                         Findings& faults) {
  if (second > size) {
    faults.Add("the second call raised the " + what + " from " + std::to_string(size) + " to " +
               std::to_string(second));
    return size;
  }
  return second < 0 ? 0 : second;
}

// The entries below `walked` written (one left unwritten is read as id 0), and nothing written
// into the guard places after `size`.
void CheckIdsWritten(const std::vector<std::int32_t>& ids, std::size_t size, std::size_t walked,
                     const std::string& what, Findings& faults, Findings& allowed) {
  for (std::size_t i = 0; i < walked; ++i) {
    if (ids[i] == kUnwrittenId) {
      allowed.Add("id " + std::to_string(i) + " of the " + what + " was left unwritten" +
                  kIdAllowance);
    }
  }
  for (std::size_t i = size; i < ids.size(); ++i) {
    if (ids[i] != kUnwrittenId) {
      faults.Add("the host wrote past the " + Counted(size, "id", "ids") + " of the " + what);
      return;
    }
  }
}

// The id the plug-in queries for an entry: what the host wrote, 0 where it wrote nothing.
std::int32_t QueriedId(std::int32_t written) { return written == kUnwrittenId ? 0 : written; }

// The arrays of the second IPC_MSG_GET_FLAGS call: the ids, and two arrays of pointers to
// vectors that host-check owns, each array with guard places after its entries.
struct FlagArrays {
  explicit FlagArrays(std::size_t n) : ids(n + kGuardPlaces, kUnwrittenId) {
    for (int side = 0; side < 2; ++side) pointers[side].assign(n + kGuardPlaces, nullptr);
    watched.reserve(2 * n);
    for (std::size_t j = 0; j < n; ++j) {
      for (int side = 0; side < 2; ++side) {
        owned.emplace_back(new Vector3D());
        pointers[side][j] = owned.back().get();
        watched.emplace_back(*owned.back());
      }
    }
    handed[0] = pointers[0];
    handed[1] = pointers[1];
  }

  WatchedVector& Watched(std::size_t j, int side) {
    return watched[2 * j + static_cast<std::size_t>(side)];
  }

  std::vector<std::int32_t> ids;
  std::vector<std::unique_ptr<Vector3D>> owned;
  std::vector<Vector3D*> pointers[2];
  std::vector<Vector3D*> handed[2];  // the pointers as host-check handed them over
  std::vector<WatchedVector> watched;
};

class WorldAnswers {
 public:
  WorldAnswers(const HostLink& host, Verdicts& verdicts) : host_(host), verdicts_(verdicts) {}

  void Run() {
    PlayerIds();
    for (int list = 0; list < 2; ++list) {
      for (std::int32_t i = 0; i < walked_[list]; ++i) {
        Player(list, QueriedId(ids_[list][static_cast<std::size_t>(i)]));  // 0 <= i < size
      }
    }
    Report(verdicts_, kPlayerAnswers, Findings{}, playerFindings_, players_ > 0,
           Counted(players_, "player", "players") + ", each with value and both vectors written");
    Flags();
    Report(verdicts_, kVectorHeaders, headerFindings_, Findings{}, vectors_ > 0,
           Counted(vectors_, "vector", "vectors") + ", every header left untouched");
  }

 private:
  void PlayerIds() {
    std::int32_t counts[2] = {kUnwrittenCount, kUnwrittenCount};
    const void* outputs[4] = {&counts[0], &counts[1], nullptr, nullptr};
    host_.Call(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
    Findings faults;
    Findings allowed;
    for (int list = 0; list < 2; ++list) {
      sizes_[list] = SizeOf(counts[list], ListName(list), faults, allowed);
      counts[list] = sizes_[list];
      ids_[list].assign(static_cast<std::size_t>(sizes_[list]) + kGuardPlaces, kUnwrittenId);
    }
    outputs[2] = ids_[0].data();
    outputs[3] = ids_[1].data();
    host_.Call(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
    for (int list = 0; list < 2; ++list) {
      walked_[list] = WalkedCount(sizes_[list], counts[list],
                                  std::string("size of the ") + ListName(list), faults);
    }
    Report(verdicts_, kPlayerCounts, faults, allowed, true,
           "sizes " + std::to_string(sizes_[0]) + " and " + std::to_string(sizes_[1]) +
               ", not raised in the second call");
    CheckIds();
  }

  void CheckIds() {
    Findings faults;
    Findings allowed;
    std::set<std::int32_t> seen[2];
    for (int list = 0; list < 2; ++list) {
      const std::vector<std::int32_t>& ids = ids_[list];
      const auto walked = static_cast<std::size_t>(walked_[list]);
      CheckIdsWritten(ids, static_cast<std::size_t>(sizes_[list]), walked, ListName(list), faults,
                      allowed);
      for (std::size_t i = 0; i < walked; ++i) {
        if (ids[i] == kUnwrittenId) continue;
        if (!seen[list].insert(ids[i]).second) {
          faults.Add("id " + std::to_string(i) + " of the " + ListName(list) + ", " +
                     std::to_string(ids[i]) + ", appears twice in that list");
        } else if (list == 1 && seen[0].count(ids[i]) > 0) {
          allowed.Add("the id " + std::to_string(ids[i]) +
                      " is in both lists (allowed: each query names its list)");
        }
      }
    }
    // Each player query carries its list's teamFlag, so an id in both lists is allowed; a host
    // that finds players by id alone would answer one of the two wrongly.
    const std::size_t written = seen[0].size() + seen[1].size();
    Report(verdicts_, kPlayerIds, faults, allowed, written > 0,
           Counted(written, "id", "ids") + " written, unique within and across the two lists");
  }

  void Player(int list, std::int32_t queried) {
    unsigned char teamFlag = list == 0 ? 1 : 0;
    std::int32_t id = queried;
    double value = kUnwrittenValue;
    Vector3D a;
    Vector3D b;
    WatchedVector watchA(a);
    WatchedVector watchB(b);
    const void* inputs[2] = {&teamFlag, &id};
    const void* outputs[3] = {&value, &a, &b};
    host_.Call(IPC_MSG_GET_PLAYER, inputs, outputs);
    const std::string who = "player " + std::to_string(queried) + " (" + ListName(list) + ")";
    NoteHeader(watchA.HeaderKept(), "vectorA of " + who);
    NoteHeader(watchB.HeaderKept(), "vectorB of " + who);
    ++players_;
    std::string unwritten;
    const double sentinel = kUnwrittenValue;
    if (SameBytes(&value, &sentinel, sizeof value)) unwritten = "value";
    const std::string fieldsA = watchA.Unwritten();
    const std::string fieldsB = watchB.Unwritten();
    if (!fieldsA.empty()) unwritten += (unwritten.empty() ? "" : "; ") + ("vectorA " + fieldsA);
    if (!fieldsB.empty()) unwritten += (unwritten.empty() ? "" : "; ") + ("vectorB " + fieldsB);
    if (!unwritten.empty()) {
      playerFindings_.Add(who + " left unwritten: " + unwritten +
                          " (allowed: the plug-in then keeps the previous player's values)");
    }
  }

  void NoteHeader(bool kept, const std::string& which) {
    ++vectors_;
    if (!kept) headerFindings_.Add("the host wrote into the 8 header bytes of " + which);
  }

  void Flags() {
    std::int32_t count = kUnwrittenCount;
    const void* first[4] = {&count, nullptr, nullptr, nullptr};
    host_.Call(IPC_MSG_GET_FLAGS, nullptr, first);
    Findings faults;
    Findings allowed;
    const std::int32_t size = SizeOf(count, "flags", faults, allowed);
    const std::int32_t walked = size > 0 ? SecondFlagCall(size, faults, allowed) : 0;
    Report(verdicts_, kFlagIds, faults, allowed, walked > 0,
           Counted(walked, "flag", "flags") +
               ", each id written, the count not raised in the second call");
  }

  // The second call, on arrays of `size` entries; returns the count the plug-in would walk.
  std::int32_t SecondFlagCall(std::int32_t size, Findings& idFaults, Findings& idsAllowed) {
    const auto n = static_cast<std::size_t>(size);
    FlagArrays arrays(n);
    std::int32_t count = size;
    const void* second[4] = {&count, arrays.ids.data(), arrays.pointers[0].data(),
                             arrays.pointers[1].data()};
    host_.Call(IPC_MSG_GET_FLAGS, nullptr, second);
    const std::int32_t walked = WalkedCount(size, count, "flag count", idFaults);
    CheckIdsWritten(arrays.ids, n, static_cast<std::size_t>(walked), "flags", idFaults, idsAllowed);
    CheckFlagVectors(arrays, static_cast<std::size_t>(walked));
    return walked;
  }

  // Every header of the vectors handed over, and the fields of those the plug-in would read;
  // nothing of the vectors is trusted once the host has replaced a pointer.
  void CheckFlagVectors(FlagArrays& arrays, std::size_t walked) {
    const bool pointersKept = FlagPointersKept(arrays);
    Findings unwritten;
    for (std::size_t j = 0; j < arrays.owned.size() / 2; ++j) {
      for (int side = 0; side < 2; ++side) {
        const std::string which =
            std::string(side == 0 ? "vectorA" : "vectorB") + " of flag " + std::to_string(j);
        NoteHeader(arrays.Watched(j, side).HeaderKept(), which);
        const std::string fields = arrays.Watched(j, side).Unwritten();
        if (j < walked && !fields.empty()) {
          unwritten.Add(which + " left unwritten: " + fields +
                        " (allowed: the plug-in keeps zeros)");
        }
      }
    }
    if (!pointersKept) return;
    Report(
        verdicts_, kFlagVectors, Findings{}, unwritten, true,
        Counted(walked, "flag", "flags") + ", both vectors written in place, pointers unchanged");
  }

  bool FlagPointersKept(const FlagArrays& arrays) {
    const std::size_t n = arrays.owned.size() / 2;
    for (int side = 0; side < 2; ++side) {
      for (std::size_t j = 0; j < arrays.pointers[side].size(); ++j) {
        if (arrays.pointers[side][j] == (j < n ? arrays.handed[side][j] : nullptr)) continue;
        verdicts_.Record(kFlagVectors, Verdict::Fail,
                         "the host replaced the vector pointer " + std::to_string(j) +
                             " of array " + (side == 0 ? "A" : "B") +
                             " instead of writing into the vector it points to");
        return false;
      }
    }
    return true;
  }

  const HostLink& host_;
  Verdicts& verdicts_;
  std::int32_t sizes_[2] = {0, 0};   // what host-check allocated for
  std::int32_t walked_[2] = {0, 0};  // the counts after the second call
  std::vector<std::int32_t> ids_[2];
  int players_ = 0;
  int vectors_ = 0;
  Findings playerFindings_;
  Findings headerFindings_;
};

}  // namespace

void CheckHostWorldAnswers(const HostLink& host, Verdicts& verdicts) {
  WorldAnswers(host, verdicts).Run();
}

}  // namespace hostcheck
