// host-check against hosts in this process: the reference host's plan and recorder pass every
// check in the documented number of requests; each known-bad host fails exactly the checks of
// its fault; hostile answers are reported, never a crash; the JSON report is written where
// AI_HOST_CHECK_REPORT says, and a failure to write it is only logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CheckedHost.h"
#include "ai/ipc.h"
#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"

namespace {

using Names = std::vector<std::string>;

// host-check treats an empty value as unset.
void SetReportVariable(const char* value) {
#ifdef _WIN32
  _putenv_s("AI_HOST_CHECK_REPORT", value);
#else
  setenv("AI_HOST_CHECK_REPORT", value, 1);
#endif
}

// Enough for the script and for the repairs a faulty host makes necessary.
constexpr int kRequestsForAFaultyHost = 60;

// AI_HOST_CHECK_REPORT set for the object's lifetime.
class ScopedReportPath {
 public:
  explicit ScopedReportPath(const std::string& path) { SetReportVariable(path.c_str()); }
  ~ScopedReportPath() { SetReportVariable(""); }
  ScopedReportPath(const ScopedReportPath&) = delete;
  ScopedReportPath& operator=(const ScopedReportPath&) = delete;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HostCheck, TheReferenceHostPassesEveryCheckInTheDocumentedRequests) {
  CheckedHost host;
  host.plan() = {{"GoToPoint", {"1.5", "-2"}}, {"Kick", {"10"}}};
  const HostCheckVerdicts said = host.Run(18, 1);
  EXPECT_EQ(said.Named("FAIL"), Names{});
  EXPECT_EQ(said.Named("WARN"), Names{});
  EXPECT_EQ(said.Named("PASS").size(), 26u);
  EXPECT_TRUE(
      said.Said("host-check: complete: 26 checks, 26 PASS, 0 FAIL, 0 WARN, after 18 "
                "planning requests and 1 world refresh"));
  EXPECT_TRUE(host.plan().empty()) << "the script ends with a clear";
  EXPECT_TRUE(said.Said("host-check: time IPC_MSG_GET_PLAYER: 3 calls, median "));
  EXPECT_TRUE(said.Said("host-check: after insert-middle: "));
}

TEST(HostCheck, TakesAnySeparatorBetweenTheSkillsOfAPlanText) {
  for (const char* separator : {"\n", " ; ", ""}) {
    SCOPED_TRACE(separator);
    CheckedHost host;
    host.skillSeparator = separator;
    const HostCheckVerdicts said = host.Run(18, 1);
    EXPECT_EQ(said.Named("FAIL"), Names{});
    EXPECT_TRUE(said.Said("host-check: complete: 26 checks, 26 PASS"));
  }
}

TEST(HostCheck, EachKnownBadHostFailsExactlyTheChecksOfItsFault) {
  const struct {
    const char* name;
    HostFault fault;
    Names failed;
  } cases[] = {
      {"insert after instead of before", HostFault::InsertAfter, {"insert-0", "insert-middle"}},
      {"off-by-one delete", HostFault::DeleteOffByOne, {"delete-first", "delete-last"}},
      {"only the first joined command",
       HostFault::FirstCommandOnly,
       {"joined-commands", "long-plan"}},
      {"edit text split at ', '", HostFault::SplitAtComma, {"comma-params"}},
      {"parameters unescaped", HostFault::UnescapedParams, {"doubled-quotes"}},
      {"count changes between the id calls", HostFault::CountChanges, {"player-counts"}},
      {"vector header overwritten", HostFault::HeaderOverwritten, {"vector-headers"}},
      {"a request from another thread", HostFault::ForeignThread, {"one-thread"}},
      {"a call from inside a callback", HostFault::NestedCall, {"no-nested-call"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedHost host(c.fault);
    const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 2);
    EXPECT_EQ(said.Named("FAIL"), c.failed);
    EXPECT_EQ(said.Named("WARN"), Names{});
    EXPECT_EQ(said.Named("PASS").size() + c.failed.size(), 26u);
    // The summary counts each check's worst verdict: a check that failed once and passed on
    // later requests (the foreign thread, the nested call) stays failed.
    EXPECT_TRUE(said.Said("host-check: complete: 26 checks, " +
                          std::to_string(26 - c.failed.size()) + " PASS, " +
                          std::to_string(c.failed.size()) + " FAIL, 0 WARN"));
  }
}

TEST(HostCheck, ShowsTheExpectedAndTheActualPlanInAFailure) {
  CheckedHost host(HostFault::InsertAfter);
  const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 1);
  EXPECT_TRUE(
      said.Said("host-check: FAIL insert-0: expected 'GoToPoint(\"0\"), Kick(\"f\"), "
                "Turn(\"2\")', got 'Kick(\"f\"), GoToPoint(\"0\"), Turn(\"2\")'"));
}

// Whatever the host answers, host-check reports it and carries on. These hosts send the same
// plan text (or none) whatever edit texts they get.
TEST(HostCheck, HostileAnswersAreFailuresNeverCrashes) {
  const struct {
    const char* name;
    void (*spoil)(aihost::HostScript&);
    Names failed;
  } cases[] = {
      {"nothing answered",
       [](aihost::HostScript& s) { s = aihost::HostScript{}; },
       {"status-written", "plan-text", "player-counts", "flag-ids", "reset"}},
      {"garbage plan text",
       [](aihost::HostScript& s) { s.planText = std::string("\x01Kick(\"\xff", 8); },
       {"reset"}},
      {"negative and huge counts",
       [](aihost::HostScript& s) {
         s.teamCountInFirstCall = -4;
         s.otherCountInFirstCall = 1000000000;
         s.flagCountInFirstCall = -1;
       },
       {"player-counts", "flag-ids"}},
      {"counts that grow in the second call",
       [](aihost::HostScript& s) {
         s.otherCountInSecondCall = 50;
         s.flagCountInSecondCall = 9;
       },
       {"player-counts", "flag-ids"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedHost host;
    host.answersWithItsPlan = false;
    c.spoil(host.script());
    const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 2);
    const Names failed = said.Named("FAIL");
    for (const std::string& name : c.failed) {
      EXPECT_NE(std::find(failed.begin(), failed.end(), name), failed.end()) << name;
    }
  }
}

TEST(HostCheck, AHostThatThrowsFromItsCallbackGetsNothingBack) {
#if defined(_WIN32) && !defined(_WIN64)
  // On 32-bit Windows the MinGW runtime unwinds with tables of its own, which cannot see the
  // frames of a -static DLL's separate runtime: an exception thrown by the test host cannot pass
  // through host-check's frames to reach its catch, and the process ends before any of ours runs.
  GTEST_SKIP() << "a host exception cannot unwind through a -static DLL on 32-bit Windows";
#endif
  aihost::PluginSession session(aihost::PluginLibrary::LoadFresh(HostCheckLibrary()));
  session.Init();
  session.SetCallback([](int, const void*, const void*) { throw 42; });
  EXPECT_NO_THROW(session.Plan());
  EXPECT_NO_THROW(session.UpdateWorld());
  EXPECT_NO_THROW(session.Destroy());
}

TEST(HostCheck, WritesTheJsonReportAtDestroyAndOnlyLogsAFailureToWriteIt) {
  const std::string path = testing::TempDir() + "host-check-report.json";
  std::remove(path.c_str());
  {
    const ScopedReportPath report(path);
    CheckedHost host(HostFault::DeleteOffByOne);
    host.Run(kRequestsForAFaultyHost, 1);
  }
  const std::string json = ReadFile(path);
  EXPECT_NE(json.find("\"complete\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"summary\": {\"pass\": 24, \"fail\": 2, \"warn\": 0, \"notRun\": 0}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"name\": \"delete-first\", \"kind\": \"plan-step\", \"verdict\": "
                      "\"FAIL\", \"reason\": \"expected 'Kick(\\\"s\\\"), "),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"name\": \"IPC_MSG_GET_PLAN_TEXT\", \"calls\": 120"), std::string::npos)
      << json;
  std::remove(path.c_str());

  const ScopedReportPath unwritable(testing::TempDir() + "no-such-folder/report.json");
  CheckedHost host;
  const HostCheckVerdicts said = host.Run(18, 1);
  EXPECT_TRUE(said.Said("host-check: could not write the report to '"));
  EXPECT_EQ(said.Named("FAIL"), Names{});
}

}  // namespace
