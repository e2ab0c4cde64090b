/*
 * Asks the host for its players and flags through the callback and judges what it wrote. Before
 * each call the output places are filled with sentinels, so a place the host skipped can be told
 * from one it wrote. Lists are asked for twice, first for the sizes with null arrays, then with
 * arrays of those sizes plus guard places. The accepted player ids decide which players are
 * queried one by one. Findings about vector headers gather over both the player and the flag
 * queries, so their verdict comes last.
 */
#include "WorldRefreshCheck.h"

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

// Sentinels for the output places. A value that still equals its sentinel after the call counts as
// unwritten, so a host that really sent one of these numbers would be reported as not having
// written it.
constexpr std::int32_t kUnwrittenCount = INT32_MIN + 11;
constexpr std::int32_t kUnwrittenId = INT32_MIN + 13;
constexpr std::int32_t kUnwrittenTag = INT32_MIN + 17;
constexpr double kUnwrittenValue = -7.25e300;
constexpr double kUnwrittenComponent = -6.5e300;
// Larger lists are refused (and the host is told the size 0 in the slot), so that a lying count
// cannot make host-check allocate without bound.
constexpr std::int32_t kLargestList = 4096;
// Extra entries behind each list, filled with the sentinel or null. With 3 ids the array has 67
// entries, and a change in entries 3 to 66 shows that the host wrote past its own count.
constexpr std::size_t kGuardPlaces = 64;

const char* ListName(int list) { return list == 0 ? "team list" : "second list"; }

bool SameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// A vector handed to the host: its fields at sentinels, its header remembered.
class WatchedVector {
 public:
  // The header is saved before the fields are overwritten, and only the fields get sentinels. The
  // header bytes keep the values the object was constructed with, since the object still needs
  // them.
  explicit WatchedVector(Vector3D& vector) : vector_(vector) {
    std::memcpy(header_, static_cast<const void*>(&vector), sizeof header_);
    vector.x = vector.y = vector.z = kUnwrittenComponent;
    vector.tag = kUnwrittenTag;
  }

  // A host that writes the header and then throws out of its callback skips HeaderKept: the
  // header goes back here too, before the object's owner (declared earlier) destroys it.
  WatchedVector(const WatchedVector&) = default;
  // Copying must stay possible because a std::vector of watches copies them when it grows. The old
  // copy's destructor then writes back the same header bytes, which changes nothing as long as no
  // host call lies between.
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
  // Covers every byte in front of x, so the size follows the layout constant.
  unsigned char header_[AI_VECTOR3D_OFFSET_X];
};

// Collects what went wrong with one check during the refresh; the first problem is the reason.
struct Findings {
  std::string first;
  int count = 0;
  // Only the first text is kept, later ones are counted: three problems read as the first one
  // followed by "(and 2 more)".
  void Add(const std::string& problem) {
    if (count++ == 0) first = problem;
  }
  std::string Reason() const {
    return first + (count > 1 ? " (and " + std::to_string(count - 1) + " more)" : "");
  }
};

class RefreshCheck {
 public:
  RefreshCheck(const HostLink& host, Verdicts& verdicts) : host_(host), verdicts_(verdicts) {}

  // The order matters: PlayerIds fills the sizes and ids that the loop walks, and the two vector
  // sources, Player and Flags, must both be done before ReportVectors.
  void Run() {
    PlayerIds();
    for (int list = 0; list < 2; ++list) {
      for (std::int32_t i = 0; i < sizes_[list]; ++i) {
        Player(list, ids_[list][static_cast<std::size_t>(i)]);  // i >= 0, below the size
      }
    }
    ReportPlayers();
    Flags();
    ReportVectors();
  }

 private:
  // A count as the host wrote it in a first call, or 0 with the problem noted.
  std::int32_t Size(std::int32_t written, const std::string& what, Findings& findings) {
    // Tested before the negative case, because the sentinel is itself negative and would otherwise
    // be reported as a size the host wrote.
    if (written == kUnwrittenCount) {
      findings.Add("the first call left the size of the " + what + " unwritten");
    } else if (written < 0) {
      findings.Add("the first call wrote a negative size " + std::to_string(written) + " for the " +
                   what);
    } else if (written > kLargestList) {
      findings.Add("the first call wrote a size of " + std::to_string(written) + " for the " +
                   what + "; host-check takes at most " + std::to_string(kLargestList));
    } else {
      return written;
    }
    // A refused size counts as an empty list from here on, so nothing is queried from it.
    return 0;
  }

  void PlayerIds() {
    std::int32_t counts[2] = {kUnwrittenCount, kUnwrittenCount};
    const void* outputs[4] = {&counts[0], &counts[1], nullptr, nullptr};
    host_.Call(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
    Findings countFindings;
    for (int list = 0; list < 2; ++list) {
      sizes_[list] = Size(counts[list], ListName(list), countFindings);
      // The slots go into the second call holding the accepted sizes, so any difference afterwards
      // was written by the host during that call.
      counts[list] = sizes_[list];
      // Guard places are added even for a size of 0, so the second call hands over a real array
      // for an empty list as well.
      ids_[list].assign(static_cast<std::size_t>(sizes_[list]) + kGuardPlaces, kUnwrittenId);
    }
    outputs[2] = ids_[0].data();
    outputs[3] = ids_[1].data();
    host_.Call(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
    if (counts[0] != sizes_[0] || counts[1] != sizes_[1]) {
      countFindings.Add("the second call changed the sizes from " + std::to_string(sizes_[0]) +
                        ", " + std::to_string(sizes_[1]) + " to " + std::to_string(counts[0]) +
                        ", " + std::to_string(counts[1]));
    }
    if (countFindings.count > 0) {
      verdicts_.Record(kPlayerCounts, Verdict::Fail, countFindings.Reason());
    } else {
      verdicts_.Record(kPlayerCounts, Verdict::Pass,
                       "sizes " + std::to_string(sizes_[0]) + " and " + std::to_string(sizes_[1]) +
                           ", the same in both calls");
    }
    // Comes after the counts verdict and is judged separately: sizes can pass while the ids fail,
    // or the other way round.
    CheckIds();
  }

  void CheckIds() {
    Findings findings;
    Findings acrossLists;
    std::set<std::int32_t> seen[2];
    for (int list = 0; list < 2; ++list) {
      const std::vector<std::int32_t>& ids = ids_[list];
      const std::size_t size = static_cast<std::size_t>(sizes_[list]);
      for (std::size_t i = 0; i < size; ++i) {
        const std::string where = "id " + std::to_string(i) + " of the " + ListName(list);
        // Unwritten places are sorted out first; otherwise the second one would be reported as a
        // duplicate of the first.
        if (ids[i] == kUnwrittenId) {
          findings.Add(where + " was left unwritten");
        } else if (!seen[list].insert(ids[i]).second) {
          findings.Add(where + ", " + std::to_string(ids[i]) + ", appears twice in that list");
        } else if (list == 1 && seen[0].count(ids[i]) > 0) {
          // The team list is complete in seen[0] by the time list 1 is walked. Team ids 7, 9 and
          // second ids 4, 9 note the 9 here, which gives a WARN and not a FAIL.
          acrossLists.Add("the id " + std::to_string(ids[i]) + " is in both lists");
        }
      }
      for (std::size_t i = size; i < ids.size(); ++i) {
        if (ids[i] != kUnwrittenId) {
          findings.Add("the host wrote past the " + Counted(size, "id", "ids") + " of the " +
                       ListName(list));
          // One report per list is enough; without the break each overwritten guard place would
          // count as its own problem.
          break;
        }
      }
    }
    // Without findings this equals the two sizes added up. When both lists are empty it is 0 and
    // no verdict is recorded, since there was nothing to judge.
    const std::size_t written = seen[0].size() + seen[1].size();
    if (findings.count > 0) {
      verdicts_.Record(kPlayerIds, Verdict::Fail, findings.Reason());
    } else if (acrossLists.count > 0) {
      // Each player query carries its list's teamFlag, so the protocol allows this; a host
      // that finds players by id alone would answer one of the two wrongly.
      verdicts_.Record(kPlayerIds, Verdict::Warn,
                       acrossLists.Reason() + " (allowed: each query names its list)");
    } else if (written > 0) {
      verdicts_.Record(kPlayerIds, Verdict::Pass,
                       std::to_string(written) +
                           " ids written, unique within and across the "
                           "two lists");
    }
  }

  void Player(int list, std::int32_t queried) {
    unsigned char teamFlag = list == 0 ? 1 : 0;
    // The host gets the address of this copy. The messages use the queried value, so they name the
    // right player even if the host changes the copy.
    std::int32_t id = queried;
    double value = kUnwrittenValue;
    Vector3D a;
    Vector3D b;
    // Declared after the vectors, so the watches are destroyed first and put the headers back
    // while the vectors still exist.
    WatchedVector watchA(a);
    WatchedVector watchB(b);
    const void* inputs[2] = {&teamFlag, &id};
    const void* outputs[3] = {&value, &a, &b};
    host_.Call(IPC_MSG_GET_PLAYER, inputs, outputs);
    const std::string who = "player " + std::to_string(queried) + " (" + ListName(list) + ")";
    // The headers are checked and restored before anything else is done with the vectors, also
    // when every field was written.
    NoteHeader(watchA.HeaderKept(), "vectorA of " + who);
    NoteHeader(watchB.HeaderKept(), "vectorB of " + who);
    ++players_;
    std::string unwritten;
    const double sentinel = kUnwrittenValue;
    if (SameBytes(&value, &sentinel, sizeof value)) unwritten = "value";
    const std::string fieldsA = watchA.Unwritten();
    const std::string fieldsB = watchB.Unwritten();
    // The parts are joined with "; ", and each vector lists its own fields, as in "value; vectorA
    // x, tag".
    if (!fieldsA.empty()) unwritten += (unwritten.empty() ? "" : "; ") + ("vectorA " + fieldsA);
    if (!fieldsB.empty()) unwritten += (unwritten.empty() ? "" : "; ") + ("vectorB " + fieldsB);
    if (!unwritten.empty()) playerFindings_.Add(who + " left unwritten: " + unwritten);
  }

  void ReportPlayers() {
    if (playerFindings_.count > 0) {
      verdicts_.Record(kPlayerAnswers, Verdict::Warn,
                       playerFindings_.Reason() +
                           " (allowed: the plug-in then keeps the previous player's values)");
    } else if (players_ > 0) {
      verdicts_.Record(kPlayerAnswers, Verdict::Pass,
                       std::to_string(players_) +
                           " players, each with value and both vectors "
                           "written");
    }
  }

  // Called once for each vector handed over, kept or not, so the total can be named in the PASS
  // text.
  void NoteHeader(bool kept, const std::string& which) {
    ++vectors_;
    if (!kept) headerFindings_.Add("the host wrote into the 8 header bytes of " + which);
  }

  void Flags() {
    std::int32_t count = kUnwrittenCount;
    const void* first[4] = {&count, nullptr, nullptr, nullptr};
    host_.Call(IPC_MSG_GET_FLAGS, nullptr, first);
    Findings idFindings;
    const std::int32_t size = Size(count, "flags", idFindings);
    count = size;
    // With no flags, or a refused size, there is no second call. An empty flag list then records
    // no verdict for either flag check, while a refused size still fails the id check below.
    if (size > 0) SecondFlagCall(size, count, idFindings);
    if (idFindings.count > 0) {
      verdicts_.Record(kFlagIds, Verdict::Fail, idFindings.Reason());
    } else if (size > 0) {
      verdicts_.Record(kFlagIds, Verdict::Pass,
                       std::to_string(size) +
                           " flags, each id written, the count the same in "
                           "both calls");
    }
  }

  // Makes the second call and judges the vectors itself, but only adds to the id findings; Flags
  // records those after the return. The count is a reference because the host writes into it
  // during the call.
  void SecondFlagCall(std::int32_t size, std::int32_t& count, Findings& idFindings) {
    const std::size_t n = static_cast<std::size_t>(size);
    std::vector<std::int32_t> ids(n + kGuardPlaces, kUnwrittenId);
    // The order of declaration matters: the watches are declared after the owners and so are
    // destroyed before the vectors they refer to, also when the call throws.
    std::vector<std::unique_ptr<Vector3D>> owned;
    std::vector<Vector3D*> pointers[2];
    std::vector<WatchedVector> watched;
    for (int side = 0; side < 2; ++side) pointers[side].assign(n + kGuardPlaces, nullptr);
    for (std::size_t j = 0; j < n; ++j) {
      for (int side = 0; side < 2; ++side) {
        owned.emplace_back(new Vector3D());
        pointers[side][j] = owned.back().get();
      }
    }
    // A second set of the pointers that the host does not get. The arrays it does get may be
    // overwritten, so both the comparison and the watches use this set.
    const std::vector<Vector3D*> handed[2] = {pointers[0], pointers[1]};
    for (std::size_t j = 0; j < n; ++j) {
      for (int side = 0; side < 2; ++side) watched.emplace_back(*handed[side][j]);
    }
    const void* second[4] = {&count, ids.data(), pointers[0].data(), pointers[1].data()};
    host_.Call(IPC_MSG_GET_FLAGS, nullptr, second);
    if (count != size) {
      idFindings.Add("the second call changed the count from " + std::to_string(size) + " to " +
                     std::to_string(count));
    }
    for (std::size_t j = 0; j < n; ++j) {
      if (ids[j] == kUnwrittenId) idFindings.Add("id " + std::to_string(j) + " was left unwritten");
    }
    for (std::size_t j = n; j < ids.size(); ++j) {
      if (ids[j] != kUnwrittenId) {
        idFindings.Add("the host wrote past the " + std::to_string(n) + " flag ids");
        break;
      }
    }
    Findings vectorFindings;
    bool pointersKept = true;
    for (int side = 0; side < 2; ++side) {
      for (std::size_t j = 0; j < pointers[side].size(); ++j) {
        // Entries from n on were handed over as null and must still be null, so a pointer written
        // past the count is caught by the same test.
        if (pointers[side][j] == (j < n ? handed[side][j] : nullptr)) continue;
        // Only the first changed pointer is recorded; the flag turns false right after it.
        if (pointersKept) {
          verdicts_.Record(kFlagVectors, Verdict::Fail,
                           std::string("the host replaced the vector pointer ") +
                               std::to_string(j) + " of array " + (side == 0 ? "A" : "B") +
                               " instead of writing into the vector it points to");
        }
        pointersKept = false;
      }
    }
    for (std::size_t j = 0; j < n; ++j) {
      for (int side = 0; side < 2; ++side) {
        // The watches were added flag by flag, A before B, so vector B of flag 3 is entry 2 * 3 +
        // 1 = 7.
        WatchedVector& watch = watched[2 * j + static_cast<std::size_t>(side)];
        const std::string which =
            std::string(side == 0 ? "vectorA" : "vectorB") + " of flag " + std::to_string(j);
        NoteHeader(watch.HeaderKept(), which);
        const std::string fields = watch.Unwritten();
        if (!fields.empty()) vectorFindings.Add(which + " left unwritten: " + fields);
      }
    }
    // The FAIL is already recorded. Fields left unwritten are then no finding of their own, but
    // the loop above still had to run to check and restore the headers.
    if (!pointersKept) return;
    if (vectorFindings.count > 0) {
      verdicts_.Record(kFlagVectors, Verdict::Warn,
                       vectorFindings.Reason() + " (allowed: the plug-in then keeps zeros)");
    } else {
      verdicts_.Record(kFlagVectors, Verdict::Pass,
                       std::to_string(n) +
                           " flags, both vectors written in place, pointers "
                           "unchanged");
    }
  }

  void ReportVectors() {
    if (headerFindings_.count > 0) {
      verdicts_.Record(kVectorHeaders, Verdict::Fail, headerFindings_.Reason());
    } else if (vectors_ > 0) {
      verdicts_.Record(kVectorHeaders, Verdict::Pass,
                       Counted(vectors_, "vector", "vectors") + ", every header left untouched");
    }
  }

  const HostLink& host_;
  Verdicts& verdicts_;
  std::int32_t sizes_[2] = {0, 0};
  std::vector<std::int32_t> ids_[2];
  int players_ = 0;
  int vectors_ = 0;
  Findings playerFindings_;
  Findings headerFindings_;
};

}  // namespace

void CheckWorldRefresh(const HostLink& host, Verdicts& verdicts) {
  RefreshCheck(host, verdicts).Run();
}

}  // namespace hostcheck
