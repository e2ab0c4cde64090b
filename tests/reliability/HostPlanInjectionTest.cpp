// Allocation-failure injection into the host's plan library (ai/host_plan.h): set_text and
// apply_edits with every one of their allocations failing in turn, once and from then on. Each
// failing call must report "out of memory", leave the plan's text and its skills exactly as they
// were, and leave nothing allocated behind; with no failure left to inject the call succeeds.
// The changes take each way a change allocates: a spaced and a canonical plan text (copied as it
// came), edits that fit the plan's room and front inserts that outgrow it. Asking for the text
// after a change allocates nothing: the change made its room.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ai/host_plan.h"
#include "reliability/InjectionLoop.h"

namespace reliability {
namespace {

const char kPlan[] = R"~(GoToPoint("1.5", "-2"), Kick("a""b", "x, y)"), StandUp(), Turn("75.0"))~";
const char kEdits[] =
    R"~(set 1 Kick("10", "20", "30"), delete 0, insert 0 LSTest("start", "1000"), clear, )~"
    R"~(insert -1 Turn("1"), insert 0 GoToPoint("a""b", "c"), insert 7 StandUp(), delete 1)~";

const char kOtherPlan[] =
    "LSTest(\"start\", \"1000\"),\n  Kick(\"\"\"\", \"\"), GoToPoint(\"1\", \"2\", \"3\"), "
    "StandUp(), Turn(\"75.0\", \"x, y)\")  Kick()";

// Canonical, and more skills than a new plan has room for at first.
const char kLongPlan[] =
    R"~(Kick("1"), Kick("2"), Kick("3"), Kick("4"), Kick("5"), Kick("6"), Kick("7"), Kick("8"), )~"
    R"~(Kick("9"), Kick("10"), Kick("11"), Kick("12"), Kick("13"), Kick("14"), Kick("15"), )~"
    R"~(Kick("16"), Kick("17"), Turn("a""b"), StandUp())~";

// Front inserts past the room the plan has, a set and deletes among them.
const char kFrontEdits[] =
    R"~(insert 0 A("1"), insert 0 A("2"), insert 0 A("3"), insert 0 A("4"), insert 0 A("5"), )~"
    R"~(insert 0 A("6"), insert 0 A("7"), insert 0 A("8"), insert 0 A("9"), insert 0 A("10"), )~"
    R"~(set 3 B("x""y"), delete 0, insert 2 C(), delete 12, insert -1 D("end"))~";

struct Change {
  const char* name;
  int (*call)(AI_HostPlan*, const char*, AI_HostError*);
  const char* text;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

using Param = std::tuple<Change, Mode>;

class HostPlanInjection : public testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    plan = ai_host_plan_create();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(ai_host_plan_set_text(plan, kPlan, nullptr), 0);
  }
  void TearDown() override { ai_host_plan_destroy(plan); }

  const Change& change() const { return std::get<0>(GetParam()); }

  // Whether allocation n was failed; the plan is set back to kPlan afterwards.
  bool FailAt(long n) {
    AI_HostError error{};
    faultinjection::StartTracking();
    int result = 0;
    bool injected = false;
    {
      faultinjection::ScopedFailure failure(n, std::get<1>(GetParam()));
      result = change().call(plan, change().text, &error);
      injected = faultinjection::Injected();
    }
    faultinjection::StopTracking();
    if (injected) {
      EXPECT_NE(result, 0) << "failing at allocation " << n;
      EXPECT_STREQ(error.message, "out of memory") << "failing at allocation " << n;
      EXPECT_EQ(error.offset, -1);
      EXPECT_STREQ(ai_host_plan_text(plan), kPlan) << "failing at allocation " << n;
      EXPECT_STREQ(ai_host_plan_param(plan, 1, 1), "x, y)") << "failing at allocation " << n;
      if (faultinjection::LiveTrackingAvailable()) {
        EXPECT_FALSE(faultinjection::TrackingOverflowed());
        EXPECT_EQ(faultinjection::LiveTrackedBlocks(), 0)
            << "left allocated, failing at allocation " << n;
      }
    } else {
      EXPECT_EQ(result, 0) << error.message;
      EXPECT_EQ(ai_host_plan_set_text(plan, kPlan, nullptr), 0);
    }
    return injected;
  }

  AI_HostPlan* plan = nullptr;
};

TEST_P(HostPlanInjection, FailedChangeLeavesNoTrace) {
  const long points = LoopUntilNoFailure([&](long n) { return FailAt(n); });
  EXPECT_GT(points, 10);
  ReportPoints(std::string("host plan ") + change().name + ", " + ModeName(std::get<1>(GetParam())),
               points);
}

INSTANTIATE_TEST_SUITE_P(
    , HostPlanInjection,
    testing::Combine(testing::Values(Change{"set_text", &ai_host_plan_set_text, kOtherPlan},
                                     Change{"canonical_text", &ai_host_plan_set_text, kLongPlan},
                                     Change{"apply_edits", &ai_host_plan_apply_edits, kEdits},
                                     Change{"apply_edits_front", &ai_host_plan_apply_edits,
                                            kFrontEdits}),
                     testing::Values(Mode::Transient, Mode::Persistent)),
    [](const testing::TestParamInfo<Param>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + ModeName(std::get<1>(info.param));
    });

// Whatever the change, the text it leaves is written into room it made.
TEST(HostPlanText, IsWrittenWithoutAllocating) {
  const char kRest[] =
      R"~(Kick("""", ""), GoToPoint("1", "2", "3"), StandUp(), Turn("75.0", "x, y)"), Kick())~";
  const struct {
    const char* edits;
    std::string text;
  } cases[] = {
      {kEdits, R"~(GoToPoint("a""b", "c"), StandUp())~"},
      {kFrontEdits, R"~(A("9"), A("8"), C(), B("x""y"), A("6"), A("5"), A("4"), A("3"), A("2"), )~"
                    R"~(A("1"), LSTest("start", "1000"), Kick("""", ""), StandUp(), )~"
                    R"~(Turn("75.0", "x, y)"), Kick(), D("end"))~"},
      {"delete 0", kRest},
      {"", std::string(R"~(LSTest("start", "1000"), )~") + kRest},
  };
  for (const auto& change : cases) {
    AI_HostPlan* plan = ai_host_plan_create();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(ai_host_plan_set_text(plan, kOtherPlan, nullptr), 0);
    ASSERT_EQ(ai_host_plan_apply_edits(plan, change.edits, nullptr), 0) << change.edits;
    const char* text = nullptr;
    bool injected = false;
    {
      faultinjection::ScopedFailure failure(1, Mode::Persistent);
      text = ai_host_plan_text(plan);
      injected = faultinjection::Injected();
    }
    EXPECT_FALSE(injected) << change.edits;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text, change.text) << change.edits;
    ai_host_plan_destroy(plan);
  }
}

TEST(HostPlanCreation, ReportsAFailedAllocationAsNull) {
  faultinjection::ScopedFailure failure(1, Mode::Persistent);
  EXPECT_EQ(ai_host_plan_create(), nullptr);
  EXPECT_TRUE(faultinjection::Injected());
}

}  // namespace
}  // namespace reliability
