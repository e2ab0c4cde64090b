// host-check in step with the protocol: every answer the protocol allows a host is accepted (a
// table of them, each run to a complete verdict with no FAIL), host-check reads plan texts as
// the host plan library does, a run that ends early gets its verdict at IPC_MSG_DESTROY, a
// message out of order, without its slots or unknown is ignored, and a host thread that ends
// inside a callback passes through host-check as through the plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <pthread.h>
#endif

#include "CheckedHost.h"
#include "ai/host_plan.h"
#include "ai/ipc.h"
#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"
#include "host/session/SlotAccess.h"

namespace {

using Names = std::vector<std::string>;

// An answer the protocol (include/ai/ipc.h, docs/protocol.md) leaves to the host, and what
// host-check says of it: nothing but PASS, or a WARN for what is allowed but rarely meant.
struct AllowedAnswer {
  const char* rule;
  void (*answer)(CheckedHost&);
  Names warned;
  HostFault way = HostFault::None;  // for what the host does rather than answers
};

const AllowedAnswer kAllowedAnswers[] = {
    {"the empty plan as the empty text", [](CheckedHost&) {}, {}},
    {"a request from another thread, once the others have returned (one thread at a time)",
     [](CheckedHost&) {},
     {"one-thread"},
     HostFault::ForeignThread},
    {"a NULL plan text counts as an empty plan",
     [](CheckedHost& host) { host.nullForTheEmptyPlan = true; },
     {}},
    {"a NULL plan text, from a host whose plan starts empty",
     [](CheckedHost& host) {
       host.nullForTheEmptyPlan = true;
       host.plan().clear();
     },
     {}},
    {"the count lowered in the second IPC_MSG_GET_PLAYER_IDS call",
     [](CheckedHost& host) { host.script().teamCountInSecondCall = 1; },
     {}},
    {"a negative count in the second call counts as 0",
     [](CheckedHost& host) { host.script().otherCountInSecondCall = -1; },
     {}},
    {"the flag count lowered in the second IPC_MSG_GET_FLAGS call",
     [](CheckedHost& host) { host.script().flagCountInSecondCall = 1; },
     {}},
    {"an id in both lists (each query names its list)",
     [](CheckedHost& host) {
       host.script().otherIds = std::vector<std::int32_t>{9};
       host.script().otherPlayers[9] = host.script().teamPlayers[9];
     },
     {"player-ids"}},
    {"an id left unwritten within the count is read as id 0",
     [](CheckedHost& host) {
       host.script().teamCountInFirstCall = 3;
       host.script().teamPlayers[0] = host.script().teamPlayers[7];
     },
     {"player-ids"}},
    {"a player query left unwritten keeps the previous player's values",
     [](CheckedHost& host) { host.script().otherPlayers[4] = aihost::PlayerAnswer{}; },
     {"player-answers"}},
    {"a flag vector left unwritten keeps zeros",
     [](CheckedHost& host) { host.script().flags->at(1).vectorB.reset(); },
     {"flag-vectors"}},
    {"blanks and line ends between skills, read alike by the plug-in and the host plan library",
     [](CheckedHost& host) { host.skillSeparator = " ,\n\t"; },
     {"plan-text"}},
    {"no separator at all between skills, read alike by the plug-in and the host plan library",
     [](CheckedHost& host) { host.skillSeparator = ""; },
     {"plan-text"}},
};

TEST(HostCheckProtocol, AcceptsEveryAnswerTheProtocolAllowsAHost) {
  for (const AllowedAnswer& allowed : kAllowedAnswers) {
    SCOPED_TRACE(allowed.rule);
    CheckedHost host(allowed.way);
    host.plan() = {{"GoToPoint", {"1.5", "-2"}}};
    allowed.answer(host);
    const HostCheckVerdicts said = host.Run(18, 1);
    EXPECT_EQ(said.Named("FAIL"), Names{});
    EXPECT_EQ(said.Named("WARN"), allowed.warned);
    EXPECT_TRUE(said.Said("host-check: complete: 27 checks, ")) << "within the documented requests";
  }
}

// host-check and the host plan library read plan texts with one reader: a text the library
// refuses, host-check cannot read either, and the other way round. A host that keeps sending
// the text gets the reset step compared against it on the second request, or, when its text
// cannot be read, the step failed as not run after the repairs.
TEST(HostCheckProtocol, ReadsPlanTextsAsTheHostPlanLibraryDoes) {
  for (const char* text :
       {"Kick(\"1\"); Turn(\"2\")", "Kick(\"1\") ; Turn(\"2\")", "Kick(\"1\")\n Turn(\"2\")",
        "Kick(\"1\") ,Turn(\"2\")", "Kick(\"1\"),, Turn(\"2\")", "Kick(1)", "K ick(\"1\")",
        "Kick(\"a\",\"b\")", " Kick(\"1\") "}) {
    SCOPED_TRACE(text);
    AI_HostPlan* plan = ai_host_plan_create();
    const bool libraryReads = ai_host_plan_set_text(plan, text, nullptr) == 0;
    ai_host_plan_destroy(plan);
    CheckedHost host;
    host.answersWithItsPlan = false;
    host.script().planText = text;
    const HostCheckVerdicts said = host.Run(9, 0);
    EXPECT_EQ(said.Said("host-check: FAIL reset: expected '', got "), libraryReads);
    EXPECT_EQ(said.Said("host-check: FAIL reset: not run: after 8 requests to prepare the host's "
                        "plan, its plan text stayed unreadable"),
              !libraryReads);
  }
}

// The requests a run still needs are counted from where the script stands (the second case is
// the example of docs/host-check.md).
TEST(HostCheckProtocol, ARunThatEndsEarlyGetsItsVerdictAtDestroy) {
  const struct {
    int planningRequests;
    int worldRefreshes;
    const char* verdict;
  } cases[] = {
      {0, 0,
       "incomplete: 27 checks not run (send at least 18 planning requests and 1 world "
       "refresh)"},
      {12, 0,
       "incomplete: 12 checks not run (send at least 18 planning requests and 1 world "
       "refresh)"},
      {18, 0,
       "incomplete: 6 checks not run (send at least 18 planning requests and 1 world "
       "refresh)"},
      {5, 2,
       "incomplete: 13 checks not run (send at least 18 planning requests and 2 world "
       "refreshes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verdict);
    CheckedHost host;
    const HostCheckVerdicts said = host.Run(c.planningRequests, c.worldRefreshes, true);
    EXPECT_TRUE(said.Said(std::string("host-check: ") + c.verdict));
    EXPECT_NE(
        said.report.find("\"complete\": false,\n  \"verdict\": \"" + std::string(c.verdict) + "\""),
        std::string::npos)
        << said.report;
  }
}

std::vector<std::string> logged;

void RecordLogLines(int message, const void* inputs, const void*) {
  if (message != IPC_MSG_LOG) return;
  if (const void* text = aihost::SlotAt(inputs, AI_LOG_IN_TEXT)) {
    logged.emplace_back(static_cast<const char*>(text));
  }
}

bool Logged(const std::string& line) {
  return std::find(logged.begin(), logged.end(), line) != logged.end();
}

// A new IPC_MSG_INIT replaces the run as it replaces a plug-in's instance: the old run ends there.
TEST(HostCheckProtocol, ARunThatANewInitReplacesGetsItsVerdict) {
  aihost::PluginSession session(aihost::PluginLibrary::LoadFresh(HostCheckLibrary()));
  logged.clear();
  session.Init();
  session.SetCallback(RecordLogLines);
  session.Plan();
  session.Init();
  EXPECT_TRUE(
      Logged("host-check: incomplete: 22 checks not run (send at least 18 planning "
             "requests and 1 world refresh)"))
      << testing::PrintToString(logged);
  session.Destroy();
}

TEST(HostCheckProtocol, CountsTheRequestsARepairCosts) {
  CheckedHost host;
  host.answersWithItsPlan = false;
  host.script().planText = "Kick(\"1\"); Turn(\"2\")";
  const HostCheckVerdicts said = host.Run(3, 1);
  // Three requests, each answered with "clear" against the unreadable text: a host that applies
  // the last one still needs the 16 steps, the skill that insert-minus-1 needs in the plan, and
  // the read after the last step.
  EXPECT_TRUE(
      said.Said("host-check: incomplete: 16 checks not run (send at least 21 planning "
                "requests and 1 world refresh)"));
}

int callbacksMade = 0;

void CountCallbacks(int, const void*, const void*) { ++callbacksMade; }

// A message out of its order, without the slots it comes with, or unknown, is ignored, as the
// plug-in ignores it: host-check calls the host back only for a request, once it has both an
// instance and a callback.
TEST(HostCheckProtocol, IgnoresMessagesOutOfOrderWithoutTheirSlotsOrUnknown) {
  using Session = aihost::PluginSession;
  const struct {
    const char* what;
    void (*send)(const Session&);
    bool requestsAnswered;  // whether the requests afterwards call the host back
  } cases[] = {
      {"requests, IPC_MSG_DESTROY and the callback before IPC_MSG_INIT",
       [](const Session& session) {
         session.Plan();
         session.UpdateWorld();
         session.Destroy();
         session.SetCallback(CountCallbacks);
         session.Init();
       },
       false},
      {"IPC_MSG_SET_CALLBACK without its input array",
       [](const Session& session) {
         session.Init();
         session.Send(IPC_MSG_SET_CALLBACK);
       },
       false},
      {"IPC_MSG_INIT without its output array",
       [](const Session& session) {
         session.Send(IPC_MSG_INIT);
         session.SetCallback(CountCallbacks);
       },
       true},
      {"a message the protocol does not know",
       [](const Session& session) {
         session.Init();
         session.SetCallback(CountCallbacks);
         session.Send(12345);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Session session(aihost::PluginLibrary::LoadFresh(HostCheckLibrary()));
    callbacksMade = 0;
    c.send(session);
    EXPECT_EQ(callbacksMade, 0);
    session.Plan();
    session.UpdateWorld();
    EXPECT_EQ(callbacksMade > 0, c.requestsAnswered);
    session.Destroy();
  }
}

#if defined(__GLIBC__)
enum class ThreadEnd { Exit, Cancel };

[[noreturn]] void EndThisThread(ThreadEnd end) {
  if (end == ThreadEnd::Exit) pthread_exit(nullptr);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  pthread_cancel(pthread_self());
  for (;;) pthread_testcancel();
}

ThreadEnd chosenEnd = ThreadEnd::Exit;

// A host thread that ends inside a callback unwinds through host-check, as through the plug-in,
// and the process lives on; host-check's own state is back as it was, so that the same library,
// driven from another thread, checks a new run as if nothing had happened.
TEST(HostCheckProtocol, AHostThreadEndingInsideACallbackPassesThrough) {
  for (const ThreadEnd how : {ThreadEnd::Exit, ThreadEnd::Cancel}) {
    SCOPED_TRACE(how == ThreadEnd::Exit ? "pthread_exit" : "cancellation");
    chosenEnd = how;
    aihost::PluginSession session(aihost::PluginLibrary::LoadFresh(HostCheckLibrary()));
    pthread_t thread;
    const int created = pthread_create(
        &thread, nullptr,
        [](void* argument) -> void* {
          auto* ended = static_cast<aihost::PluginSession*>(argument);
          ended->Init();
          ended->SetCallback([](int message, const void*, const void*) {
            if (message == IPC_MSG_GET_STATUS) EndThisThread(chosenEnd);
          });
          ended->Plan();
          return argument;  // never reached
        },
        &session);
    ASSERT_EQ(created, 0);
    void* result = nullptr;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    EXPECT_NE(result, &session) << "the thread ended inside the callback";

    logged.clear();
    session.Init();
    session.SetCallback(RecordLogLines);
    session.Plan();
    session.Destroy();
    EXPECT_TRUE(
        Logged("host-check: PASS one-thread: every message so far came on the thread of "
               "IPC_MSG_INIT, one at a time"))
        << testing::PrintToString(logged);
  }
}
#endif

}  // namespace
