// Allocation-failure injection into the host's plan library (ai/host_plan.h): set_text and
// apply_edits with every one of their allocations failing in turn, once and from then on. Each
// failing call must report "out of memory", leave the plan's text and its skills exactly as they
// were, and leave nothing allocated behind; with no failure left to inject the call succeeds.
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
    "StandUp()";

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

TEST_P(HostPlanInjection, FailedChangeLeavesThePlanAndNoMemoryBehind) {
  const long points = LoopUntilNoFailure([&](long n) { return FailAt(n); });
  EXPECT_GT(points, 10);
  ReportPoints(std::string("host plan ") + change().name + ", " + ModeName(std::get<1>(GetParam())),
               points);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, HostPlanInjection,
    testing::Combine(testing::Values(Change{"set_text", &ai_host_plan_set_text, kOtherPlan},
                                     Change{"apply_edits", &ai_host_plan_apply_edits, kEdits}),
                     testing::Values(Mode::Transient, Mode::Persistent)),
    [](const testing::TestParamInfo<Param>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + ModeName(std::get<1>(info.param));
    });

TEST(HostPlanCreation, ReportsAFailedAllocationAsNull) {
  faultinjection::ScopedFailure failure(1, Mode::Persistent);
  EXPECT_EQ(ai_host_plan_create(), nullptr);
  EXPECT_TRUE(faultinjection::Injected());
}

}  // namespace
}  // namespace reliability
