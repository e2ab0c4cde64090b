// Allocation-failure injection into the editing operations of a working plan and of a skill's
// parameters, in this process where the lists can be seen: every allocation of DeleteSkill,
// RemoveParam, SetSkill, Clear and InsertSkill fails in turn, once and from then on, on a plan
// whose arrays are sized so that a removal shrinks them and the next command grows the log, and
// on a small plan where nothing is reallocated. After each failure:
// - the operation raised std::bad_alloc and every list keeps its invariants;
// - no entry points to a freed block, and the blocks still allocated are exactly those the plan
//   holds (nothing leaked); once the plan is gone, none is left;
// - the edit log is as before (a failed operation logs nothing), and the working copy is as
//   before or as the operation leaves it (a removal or a clear done, a skill inserted), or, for a
//   set, the stored skill holds the first parameters of the given one: what was changed before
//   the failure stays changed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "plan/CActionPlan.h"
#include "reliability/InjectionLoop.h"
#include "reliability/ListInvariants.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "support/FaultInjection.h"

namespace reliability {
namespace {

using faultinjection::IsLiveTrackedBlock;

// A parameter too long to live inside its string object, so that it is a block of its own.
std::string LongParam(int i) {
  return "a parameter too long for a short string " + std::to_string(i);
}

ai::CHighSkill* NewSkill(int i) {
  ai::CHighSkill* skill = nullptr;
  switch (i % 3) {
    case 0: skill = new ai::CKickHighSkill(); break;
    case 1: skill = new ai::CTurnHighSkill(); break;
    default: skill = new ai::CGoToPointHighSkill(); break;
  }
  skill->AddParam(std::to_string(i));
  skill->AddParam(LongParam(i));
  return skill;
}

// 97 skills grow the array to 128 places; taking 33 away again (behind the log's back, as the
// list's owner) leaves 64 in those places, so the next removal shrinks the array to 96. The first
// skill's parameters are sized the same way. The log holds 32 commands and is full: the next
// command grows it.
void BuildLargePlan(ai::CActionPlan& plan) {
  for (int i = 0; i < 97; ++i) plan.skills.Append(NewSkill(i));
  for (int i = 96; i >= 64; --i) {
    delete plan.skills.items[i];
    plan.skills.MakeGap(i, -1);
  }
  ai::CHighSkill& first = *plan.skills.items[0];
  for (int i = 2; i < 97; ++i) first.AddParam("p" + std::to_string(i));
  for (int i = 96; i >= 64; --i) first.RemoveParam(i);
  for (int i = 0; i < 32; ++i) plan.edits.Append(new std::string("delete " + std::to_string(i)));
}

// Three skills and one command: every list has room, and nothing is reallocated.
void BuildSmallPlan(ai::CActionPlan& plan) {
  for (int i = 0; i < 3; ++i) plan.skills.Append(NewSkill(i));
  plan.edits.Append(new std::string("clear"));
}

void BuildEmptyPlan(ai::CActionPlan&) {}

// The skill handed to SetSkill and InsertSkill: 40 parameters grow a list past its first array.
ai::CHighSkill* NewLongSkill() {
  auto* skill = new ai::CLSTestHighSkill();
  for (int i = 0; i < 40; ++i) skill->AddParam(i % 2 == 0 ? std::to_string(i) : LongParam(i));
  return skill;
}

ai::CHighSkill* NewTurn() {
  auto* skill = new ai::CTurnHighSkill();
  skill->AddParam("75.0");
  return skill;
}

struct EditCase {
  const char* name;
  void (*build)(ai::CActionPlan&);
  ai::CHighSkill* (*given)();
  void (*edit)(ai::CActionPlan&, const ai::CHighSkill& given);
  // The index SetSkill overwrites, whose skill may hold a prefix of the given parameters.
  std::int32_t setIndex = -1;
  // Whether the clean run reallocates an array: keeps the fixture doing what it is meant to.
  bool reallocates = false;
};

void PrintTo(const EditCase& editCase, std::ostream* out) { *out << editCase.name; }

// The plan as its owner sees it: each skill's text form, and the commands.
struct PlanValue {
  std::vector<std::string> skills;
  std::vector<std::string> edits;
  bool operator==(const PlanValue& other) const {
    return skills == other.skills && edits == other.edits;
  }
};

void PrintTo(const PlanValue& value, std::ostream* out) {
  *out << value.skills.size() << " skills, " << value.edits.size() << " commands";
  if (!value.skills.empty()) *out << ", first " << value.skills.front();
  if (!value.edits.empty()) *out << ", last command " << value.edits.back();
}

PlanValue ValueOf(const ai::CActionPlan& plan) {
  faultinjection::ScopedPause pause;
  PlanValue value;
  for (std::int32_t i = 0; i < plan.skills.count; ++i) {
    value.skills.push_back(plan.skills.items[i]->ToString());
  }
  for (std::int32_t i = 0; i < plan.edits.count; ++i) value.edits.push_back(*plan.edits.items[i]);
  return value;
}

bool TextInsideObject(const std::string& text) {
  const char* object = reinterpret_cast<const char*>(&text);
  return text.data() >= object && text.data() < object + sizeof text;
}

// Counts the blocks of the plan, and fails at the first pointer it holds that is not a live
// block: a list entry left pointing to a deleted skill or string. Read in list order, so that
// nothing behind a freed pointer is read.
class BlockCount {
 public:
  bool Live(const void* block, const std::string& what) {
    ++blocks_;
    if (IsLiveTrackedBlock(block)) return true;
    failure_ = what + " is not a live block";
    return false;
  }
  template <typename Entry>
  bool LiveArray(const ai::CStack<Entry>& list, const std::string& what) {
    return list.items == nullptr || Live(list.items, what + " array");
  }
  bool LiveString(const std::string* text, const std::string& what) {
    return Live(text, what) && (TextInsideObject(*text) || Live(text->data(), what + " text"));
  }
  bool LiveSkill(const ai::CHighSkill* skill, const std::string& what) {
    if (!Live(skill, what) || !LiveArray(skill->params, what + " parameter")) return false;
    for (std::int32_t j = 0; j < skill->params.count; ++j) {
      if (!LiveString(skill->params.items[j], what + " parameter " + std::to_string(j))) {
        return false;
      }
    }
    return true;
  }
  bool LivePlan(const ai::CActionPlan& plan) {
    if (!LiveArray(plan.skills, "skills") || !LiveArray(plan.edits, "edits")) return false;
    for (std::int32_t i = 0; i < plan.skills.count; ++i) {
      if (!LiveSkill(plan.skills.items[i], "skill " + std::to_string(i))) return false;
    }
    for (std::int32_t i = 0; i < plan.edits.count; ++i) {
      if (!LiveString(plan.edits.items[i], "command " + std::to_string(i))) return false;
    }
    return true;
  }

  long blocks() const { return blocks_; }
  const std::string& failure() const { return failure_; }

 private:
  long blocks_ = 0;
  std::string failure_;
};

testing::AssertionResult HoldsExactlyTheLiveBlocks(const ai::CActionPlan& plan) {
  if (!faultinjection::LiveTrackingAvailable()) return testing::AssertionSuccess();
  faultinjection::ScopedPause pause;
  BlockCount count;
  if (!count.LivePlan(plan)) return testing::AssertionFailure() << count.failure();
  const long live = faultinjection::LiveTrackedBlocks();
  if (live != count.blocks()) {
    return testing::AssertionFailure()
           << live << " blocks are live, the plan holds " << count.blocks();
  }
  return testing::AssertionSuccess();
}

void ExpectConsistentLists(const ai::CActionPlan& plan) {
  ExpectListInvariants(plan.skills, "skills");
  ExpectListInvariants(plan.edits, "edits");
  for (std::int32_t i = 0; i < plan.skills.count; ++i) {
    ExpectListInvariants(plan.skills.items[i]->params, "parameters");
  }
}

using Param = std::tuple<EditCase, Mode>;

class PlanEditInjection : public testing::TestWithParam<Param> {
 protected:
  const EditCase& edit() const { return std::get<0>(GetParam()); }
  Mode mode() const { return std::get<1>(GetParam()); }

  // The clean run: the plan before and after, and every state a failure may leave.
  long RunClean() {
    ai::CActionPlan plan;
    edit().build(plan);
    before_ = ValueOf(plan);
    faultinjection::StartRecordingResizes();
    faultinjection::Arm(LONG_MAX, Mode::Transient);
    edit().edit(plan, *given_);
    faultinjection::Disarm();
    faultinjection::StopRecordingResizes();
    EXPECT_EQ(faultinjection::RecordedResizeCount() > 0, edit().reallocates);
    after_ = ValueOf(plan);
    allowedOnFailure_ = {before_, PlanValue{after_.skills, before_.edits}};
    if (edit().setIndex >= 0) AllowPrefixesOfTheSet();
    return faultinjection::AllocationsSinceArm();
  }

  void AllowPrefixesOfTheSet() {
    ai::CActionPlan plan;
    edit().build(plan);
    std::unique_ptr<ai::CHighSkill> partial(plan.GetSkill(edit().setIndex)->Clone());
    partial->ClearParams();
    PlanValue value = before_;
    for (std::int32_t k = 0;; ++k) {
      value.skills[edit().setIndex] = partial->ToString();
      allowedOnFailure_.push_back(value);
      if (k == given_->GetParamCount()) break;
      partial->AddParam(*given_->GetParam(k));
    }
  }

  bool AllowedOnFailure(const PlanValue& value) const {
    for (const PlanValue& allowed : allowedOnFailure_) {
      if (value == allowed) return true;
    }
    return false;
  }

  bool FailAt(long n) {
    faultinjection::StartTracking();
    bool injected = false;
    {
      ai::CActionPlan plan;
      edit().build(plan);
      bool threw = false;
      {
        faultinjection::ScopedFailure failure(n, mode());
        try {
          edit().edit(plan, *given_);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        injected = faultinjection::Injected();
      }
      EXPECT_EQ(threw, injected) << "failing at allocation " << n;
      const testing::AssertionResult live = HoldsExactlyTheLiveBlocks(plan);
      EXPECT_TRUE(live) << "failing at allocation " << n;
      if (!live) {
        // Entries point to freed blocks: give up the lists unread rather than delete them again.
        plan.skills.Reset();
        plan.edits.Reset();
        faultinjection::StopTracking();
        return true;
      }
      ExpectConsistentLists(plan);
      const PlanValue value = ValueOf(plan);
      if (injected) {
        EXPECT_TRUE(AllowedOnFailure(value))
            << "failing at allocation " << n << " left " << testing::PrintToString(value);
      } else {
        EXPECT_EQ(value, after_);
      }
    }
    StopTrackingAndExpectNothingLeft(n);
    return injected;
  }

  std::unique_ptr<ai::CHighSkill> given_;
  PlanValue before_;
  PlanValue after_;
  std::vector<PlanValue> allowedOnFailure_;
};

TEST_P(PlanEditInjection, EveryAllocationMayFail) {
  given_.reset(edit().given());
  const long allocations = RunClean();  // 0 for a removal in place: the loop runs it once
  const long points = LoopUntilNoFailure([&](long n) { return FailAt(n); });
  EXPECT_EQ(points, allocations);
  ReportPoints(std::string("plan edit, ") + edit().name + ", " + ModeName(mode()), points);
}

void DeleteFirst(ai::CActionPlan& plan, const ai::CHighSkill&) { plan.DeleteSkill(0); }
void DeleteLast(ai::CActionPlan& plan, const ai::CHighSkill&) {
  plan.DeleteSkill(plan.GetSkillCount() - 1);
}
void RemoveFirstParam(ai::CActionPlan& plan, const ai::CHighSkill&) {
  plan.GetSkill(0)->RemoveParam(0);
}
void RemoveLastParam(ai::CActionPlan& plan, const ai::CHighSkill&) {
  ai::CHighSkill& skill = *plan.GetSkill(0);
  skill.RemoveParam(skill.GetParamCount() - 1);
}
void SetSecond(ai::CActionPlan& plan, const ai::CHighSkill& given) { plan.SetSkill(&given, 1); }
void Clear(ai::CActionPlan& plan, const ai::CHighSkill&) { plan.Clear(); }
void InsertFirst(ai::CActionPlan& plan, const ai::CHighSkill& given) {
  plan.InsertSkill(&given, 0);
}

const EditCase kEdits[] = {
    {"DeleteFirstSkillShrinking", &BuildLargePlan, &NewTurn, &DeleteFirst, -1, true},
    {"DeleteLastSkillShrinking", &BuildLargePlan, &NewTurn, &DeleteLast, -1, true},
    {"DeleteSkillSmall", &BuildSmallPlan, &NewTurn, &DeleteFirst},
    {"RemoveFirstParamShrinking", &BuildLargePlan, &NewTurn, &RemoveFirstParam, -1, true},
    {"RemoveLastParamShrinking", &BuildLargePlan, &NewTurn, &RemoveLastParam, -1, true},
    {"RemoveParamSmall", &BuildSmallPlan, &NewTurn, &RemoveFirstParam},
    {"SetSkillGrowingItsParams", &BuildLargePlan, &NewLongSkill, &SetSecond, 1, true},
    {"SetSkillSmall", &BuildSmallPlan, &NewTurn, &SetSecond, 1, true},
    {"ClearLargePlan", &BuildLargePlan, &NewTurn, &Clear, -1, true},
    {"ClearSmallPlan", &BuildSmallPlan, &NewTurn, &Clear},
    {"ClearEmptyPlan", &BuildEmptyPlan, &NewTurn, &Clear, -1, true},
    {"InsertLongSkillFirst", &BuildLargePlan, &NewLongSkill, &InsertFirst, -1, true},
};

INSTANTIATE_TEST_SUITE_P(Edits, PlanEditInjection,
                         testing::Combine(testing::ValuesIn(kEdits),
                                          testing::Values(Mode::Transient, Mode::Persistent)),
                         [](const testing::TestParamInfo<Param>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  ModeName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace reliability
