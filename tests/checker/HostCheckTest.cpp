// host-check against hosts in this process: the reference host's plan and recorder pass every
// check in the documented number of requests; each known-bad host fails exactly the checks of its
// fault, and every check has a known-bad host that fails it (or, for a check that can only warn,
// makes it warn); hostile answers are reported, never a crash; a callback that throws, a call
// from inside a callback (whatever its message) and a plan text that cannot be read are named;
// the host's bytes are escaped; plan texts are read, bounded, also where the safe read of host
// memory is forbidden; the JSON report is written where AI_HOST_CHECK_REPORT says, a path that
// is no regular file is refused at once, and a failure to write it is only logged, with its cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__linux__)
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#endif

#include "CheckedHost.h"
#include "ai/ipc.h"
#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"
#include "host/session/SlotAccess.h"

namespace {

using Names = std::vector<std::string>;

// Enough for the script and for the repairs a faulty host makes necessary.
constexpr int kRequestsForAFaultyHost = 60;
constexpr std::size_t kChecks = 27;

// On 32-bit Windows the MinGW runtime unwinds with tables of its own, which cannot see the frames
// of a -static DLL's separate runtime: an exception thrown by the test host cannot pass through
// host-check's frames to reach its catch, and the process ends before any of ours runs.
#if defined(_WIN32) && !defined(_WIN64)
constexpr bool kHostExceptionsCrossHostCheck = false;
#else
constexpr bool kHostExceptionsCrossHostCheck = true;
#endif

TEST(HostCheck, TheReferenceHostPassesEveryCheckInTheDocumentedRequests) {
  CheckedHost host;
  host.plan() = {{"GoToPoint", {"1.5", "-2"}}, {"Kick", {"10"}}};
  const HostCheckVerdicts said = host.Run(18, 1);
  EXPECT_EQ(said.Named("FAIL"), Names{});
  EXPECT_EQ(said.Named("WARN"), Names{});
  EXPECT_EQ(said.Named("PASS").size(), kChecks);
  EXPECT_TRUE(
      said.Said("host-check: complete: 27 checks, 27 PASS, 0 FAIL, 0 WARN, after 18 "
                "planning requests and 1 world refresh"));
  EXPECT_TRUE(host.plan().empty()) << "the script ends with a clear";
  EXPECT_TRUE(said.Said("host-check: time IPC_MSG_GET_PLAYER: 3 calls, median "));
  EXPECT_TRUE(said.Said("host-check: after insert-middle: "));
  EXPECT_FALSE(said.Said("host-check: incomplete"));
}

// What a host answers in place of host-check's vector, in a replaced flag pointer.
alignas(8) unsigned char foreignVector[AI_VECTOR3D_SIZE];

// Each is the reference host with one fault, and fails exactly these checks (warns, for a check
// that cannot fail), in the order of their names; the rest pass, and the run completes.
struct KnownBadHost {
  const char* name;
  HostFault fault;
  void (*spoil)(CheckedHost&);
  Names failed;
  Names warned;
  const char* line = nullptr;  // a line host-check says, where the reason matters
};

void Unspoilt(CheckedHost&) {}

// After the reference host's answer to the second call of `message` (its id array handed over),
// an id written into the first guard place after the count the host itself reported.
void WritePastTheIds(CheckedHost& host, int message, int countSlot, int idsSlot) {
  host.afterAnswer = [message, countSlot, idsSlot](int answered, const void*, const void* outputs) {
    if (answered != message) return;
    const void* ids = aihost::SlotAt(outputs, idsSlot);
    if (ids == nullptr) return;
    const std::int32_t count = aihost::ReadInt(aihost::SlotAt(outputs, countSlot));
    static_cast<std::int32_t*>(aihost::Writable(ids))[count] = 99;
  };
}

// After the reference host's answer to the second IPC_MSG_GET_FLAGS call, the pointer to the
// second vector of `slot`'s array replaced by one to the host's own vector.
void ReplaceAFlagPointer(CheckedHost& host, int slot) {
  host.afterAnswer = [slot](int message, const void*, const void* outputs) {
    if (message != IPC_MSG_GET_FLAGS) return;
    if (const void* pointers = aihost::SlotAt(outputs, slot)) {
      static_cast<void**>(aihost::Writable(pointers))[1] = foreignVector;
    }
  };
}

std::vector<KnownBadHost> KnownBadHosts() {
  std::vector<KnownBadHost> hosts = {
      {"insert after instead of before",
       HostFault::InsertAfter,
       Unspoilt,
       {"insert-0", "insert-middle"},
       {}},
      {"insert -1 at the front",
       HostFault::AppendsAtFront,
       Unspoilt,
       {"comma-params", "doubled-quotes", "empty-param", "insert-minus-1", "joined-commands",
        "long-plan", "no-params"},
       {}},
      {"insert at the plan's length lost",
       HostFault::InsertAtSizeLost,
       Unspoilt,
       {"insert-end"},
       {}},
      {"insert past the end lost", HostFault::InsertPastEndLost, Unspoilt, {"insert-past-end"}, {}},
      {"set keeps the old name", HostFault::SetKeepsName, Unspoilt, {"joined-commands", "set"}, {}},
      {"clear lost",
       HostFault::ClearLost,
       [](CheckedHost& host) {
         host.plan() = {{"Kick", {"10"}}};
       },
       {"clear", "reset"},
       {}},
      {"off-by-one delete",
       HostFault::DeleteOffByOne,
       Unspoilt,
       {"delete-first", "delete-last"},
       {}},
      {"only the first joined command",
       HostFault::FirstCommandOnly,
       Unspoilt,
       {"joined-commands", "long-plan"},
       {}},
      {"edit text split at ', '", HostFault::SplitAtComma, Unspoilt, {"comma-params"}, {}},
      {"parameters unescaped", HostFault::UnescapedParams, Unspoilt, {"doubled-quotes"}, {}},
      {"an empty parameter lost", HostFault::EmptyParamLost, Unspoilt, {"empty-param"}, {}},
      {"no parameters written as one empty one",
       HostFault::NoParamsWritten,
       Unspoilt,
       {"no-params"},
       {}},
      {"status unwritten",
       HostFault::None,
       [](CheckedHost& host) { host.script().status.reset(); },
       {},
       {"status-written"}},
      {"team count raised in the second call",
       HostFault::CountChanges,
       Unspoilt,
       {"player-counts"},
       {}},
      {"an id twice in one list",
       HostFault::None,
       [](CheckedHost& host) {
         host.script().teamIds = std::vector<std::int32_t>{7, 7};
       },
       {"player-ids"},
       {}},
      {"a player query unanswered",
       HostFault::None,
       [](CheckedHost& host) { host.script().teamPlayers.erase(9); },
       {},
       {"player-answers"}},
      {"flag count raised in the second call",
       HostFault::None,
       [](CheckedHost& host) { host.script().flagCountInSecondCall = 9; },
       {"flag-ids"},
       {}},
      {"a flag vector pointer replaced",
       HostFault::None,
       [](CheckedHost& host) {
         host.afterAnswer = [](int message, const void*, const void* outputs) {
           if (message != IPC_MSG_GET_FLAGS) return;
           if (const void* pointers = aihost::SlotAt(outputs, AI_GET_FLAGS_OUT_VECTORS_A)) {
             static_cast<void**>(aihost::Writable(pointers))[0] = foreignVector;
           }
         };
       },
       {"flag-vectors"},
       {}},
      {"a pointer of the second flag vector array replaced",
       HostFault::None,
       [](CheckedHost& host) { ReplaceAFlagPointer(host, AI_GET_FLAGS_OUT_VECTORS_B); },
       {"flag-vectors"},
       {},
       "host-check: FAIL flag-vectors: the host replaced the vector pointer 1 of array B instead "
       "of writing into the vector it points to"},
      {"a team id written past the count",
       HostFault::None,
       [](CheckedHost& host) {
         WritePastTheIds(host, IPC_MSG_GET_PLAYER_IDS, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT,
                         AI_GET_PLAYER_IDS_OUT_TEAM_IDS);
       },
       {"player-ids"},
       {},
       "host-check: FAIL player-ids: the host wrote past the 2 ids of the team list"},
      {"a flag id written past the count",
       HostFault::None,
       [](CheckedHost& host) {
         WritePastTheIds(host, IPC_MSG_GET_FLAGS, AI_GET_FLAGS_OUT_COUNT, AI_GET_FLAGS_OUT_IDS);
       },
       {"flag-ids"},
       {},
       "host-check: FAIL flag-ids: the host wrote past the 2 ids of the flags"},
      {"vector header overwritten", HostFault::HeaderOverwritten, Unspoilt, {"vector-headers"}, {}},
      {"a request from a second thread while one runs",
       HostFault::ConcurrentCall,
       Unspoilt,
       {"one-thread"},
       {}},
      {"a call from inside a callback", HostFault::NestedCall, Unspoilt, {"no-nested-call"}, {}},
  };
  if (kHostExceptionsCrossHostCheck) {
    hosts.push_back({"a callback that throws once",
                     HostFault::None,
                     [](CheckedHost& host) {
                       host.afterAnswer = [calls = 0](int message, const void*,
                                                      const void*) mutable {
                         if (message == IPC_MSG_GET_STATUS && ++calls == 3) {
                           throw std::runtime_error("no status today");
                         }
                       };
                     },
                     {"callbacks-return"},
                     {}});
  }
  return hosts;
}

TEST(HostCheck, EachKnownBadHostFailsExactlyTheChecksOfItsFault) {
  for (const KnownBadHost& bad : KnownBadHosts()) {
    SCOPED_TRACE(bad.name);
    CheckedHost host(bad.fault);
    bad.spoil(host);
    const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 2);
    EXPECT_EQ(said.Named("FAIL"), bad.failed);
    EXPECT_EQ(said.Named("WARN"), bad.warned);
    if (bad.line != nullptr) {
      EXPECT_TRUE(said.Said(bad.line)) << bad.line;
    }
    EXPECT_EQ(said.Named("PASS").size() + bad.failed.size() + bad.warned.size(), kChecks);
    // The summary counts each check's worst verdict: a check that failed once and passed on
    // later requests (the foreign thread, the nested call) stays failed.
    EXPECT_TRUE(said.Said("host-check: complete: 27 checks, " +
                          std::to_string(kChecks - bad.failed.size() - bad.warned.size()) +
                          " PASS, " + std::to_string(bad.failed.size()) + " FAIL, " +
                          std::to_string(bad.warned.size()) + " WARN"));
  }
}

// A call into host-check from inside a callback is ignored whatever it asks, IPC_MSG_INIT and
// IPC_MSG_DESTROY included (the run goes on to its verdict), and its message is named.
TEST(HostCheck, IgnoresAndNamesEveryMessageSentFromInsideACallback) {
  const struct {
    int message;
    const char* name;
  } cases[] = {
      {IPC_MSG_INIT, "IPC_MSG_INIT"},
      {IPC_MSG_SET_CALLBACK, "IPC_MSG_SET_CALLBACK"},
      {IPC_MSG_DESTROY, "IPC_MSG_DESTROY"},
      {IPC_MSG_UPDATE_WORLD, "IPC_MSG_UPDATE_WORLD"},
      {12345, "message 12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedHost host;
    host.afterAnswer = [&host, message = c.message, sent = false](int answered, const void*,
                                                                  const void*) mutable {
      if (answered != IPC_MSG_GET_STATUS || sent) return;
      sent = true;
      host.session().Send(message);
    };
    const HostCheckVerdicts said = host.Run(18, 1);
    EXPECT_EQ(said.Named("FAIL"), Names{"no-nested-call"});
    EXPECT_TRUE(said.Said("host-check: FAIL no-nested-call: the host called IPCProcessMsg (" +
                          std::string(c.name) +
                          ") from inside the callback IPC_MSG_GET_STATUS (1 such call, all "
                          "ignored)"));
    EXPECT_TRUE(said.Said("host-check: complete: 27 checks, 26 PASS, 1 FAIL, 0 WARN, after 18 "));
  }
}

// A plan text that cannot be read where a step's outcome is due fails that step, saying why and
// what came instead.
TEST(HostCheck, FailsAStepWhosePlanTextCannotBeRead) {
  static const std::string tooLong((1u << 20) + 5, 'K');
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"Kick(\"1\"",
       "host-check: FAIL reset: expected '', but the plan text cannot be read (at byte 8: "
       "expected ', ' or ')' after a parameter of Kick, but the text ends): 'Kick(\"1\"'"},
      {tooLong.c_str(),
       "host-check: FAIL reset: expected '', but the plan text cannot be read (the plan text "
       "could not be copied): none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CheckedHost host;
    // The second request's text, the one the reset step's outcome is read from.
    host.afterAnswer = [text = c.text, calls = 0](int message, const void*,
                                                  const void* outputs) mutable {
      if (message != IPC_MSG_GET_PLAN_TEXT || ++calls != 3) return;
      std::memcpy(aihost::Writable(aihost::SlotAt(outputs, AI_GET_PLAN_TEXT_OUT_TEXT)), &text,
                  sizeof text);
    };
    const HostCheckVerdicts said = host.Run(18, 1);
    EXPECT_TRUE(said.Said(c.line)) << testing::PrintToString(said.lines);
    EXPECT_EQ(said.verdicts.at("reset"), "FAIL");
  }
}

// The host's bytes are shown escaped: control bytes and the backslash in log lines, and in the
// JSON report every byte outside printable ASCII as a code point of its own.
TEST(HostCheck, EscapesTheHostsBytesInLogLinesAndInTheReport) {
  CheckedHost host;
  host.answersWithItsPlan = false;
  host.script().planText = "Kick(\"\r\x01\x7f\\\xc3\xa9\")";
  const HostCheckVerdicts said = host.Run(2, 0, true);
  EXPECT_TRUE(
      said.Said("host-check: FAIL reset: expected '', got 'Kick(\"\\r\\x01\\x7f\\\\\xc3\xa9\")'"))
      << testing::PrintToString(said.lines);
  EXPECT_NE(said.report.find(
                R"x("reason": "expected '', got 'Kick(\"\\r\\x01\\x7f\\\\\u00c3\u00a9\")'")x"),
            std::string::npos)
      << said.report;
}

TEST(HostCheck, ShowsTheExpectedAndTheActualPlanInAFailure) {
  CheckedHost host(HostFault::InsertAfter);
  const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 1);
  EXPECT_TRUE(
      said.Said("host-check: FAIL insert-0: expected 'GoToPoint(\"0\"), Kick(\"f\"), "
                "Turn(\"2\")', got 'Kick(\"f\"), GoToPoint(\"0\"), Turn(\"2\")'"));
}

#if defined(__linux__)
// Whether this system lets a process read its own memory with process_vm_readv (a sandbox may
// forbid it); host-check then reads plan texts directly, and an unreadable one would crash it.
bool SafeReadOffered() {
  char from = 'x';
  char to = '\0';
  iovec local{&to, 1};
  iovec remote{&from, 1};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == 1;
}

// A plan text whose last bytes, without a NUL, end right before a page that cannot be read.
const char* TextRunningIntoUnreadableMemory() {
  static const char* text = [] {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pages =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return static_cast<const char*>(nullptr);
    char* second = static_cast<char*>(pages) + page;
    mprotect(second, page, PROT_NONE);
    const char skill[] = {'K', 'i', 'c', 'k', '(', '"', '1', '"', ')'};
    std::memcpy(second - sizeof skill, skill, sizeof skill);
    return static_cast<const char*>(second - sizeof skill);
  }();
  return text;
}
#endif

// Whatever the host answers, host-check reports it and carries on. These hosts send the same
// plan text (or none) whatever edit texts they get.
struct HostileHost {
  const char* name;
  void (*spoil)(CheckedHost&);
  Names failed;      // among the failures
  Names warned;      // among the warnings
  const char* line;  // a line host-check says, or nullptr
};

std::vector<HostileHost> HostileHosts() {
  std::vector<HostileHost> hosts = {
      {"nothing answered",
       [](CheckedHost& host) { host.script() = aihost::HostScript{}; },
       {"insert-minus-1"},
       {"status-written", "player-counts", "flag-ids"},
       "host-check: WARN player-counts: the first call left the size of the team list "
       "unwritten (allowed: the plug-in counts it as 0) (and 1 more)"},
      {"garbage plan text",
       [](CheckedHost& host) { host.script().planText = std::string("\x01Kick(\"\xff", 8); },
       {"reset"},
       {},
       "host-check: FAIL reset: not run: after 8 requests to prepare the host's plan, its plan "
       "text stayed unreadable"},
      {"a plan text with no end within 1 MiB",
       [](CheckedHost& host) { host.script().planText = std::string((1u << 20) + 5, 'K'); },
       {"plan-text", "reset"},
       {},
       "host-check: FAIL plan-text: the plan text has no end within 1 MiB"},
      {"negative and huge counts",
       [](CheckedHost& host) {
         host.script().teamCountInFirstCall = -4;
         host.script().otherCountInFirstCall = 1000000000;
         host.script().flagCountInFirstCall = -1;
       },
       {"player-counts"},
       {"flag-ids"},
       nullptr},
      {"counts that grow in the second call",
       [](CheckedHost& host) {
         host.script().otherCountInSecondCall = 50;
         host.script().flagCountInSecondCall = 9;
       },
       {"player-counts", "flag-ids"},
       {},
       nullptr},
  };
#if defined(__linux__)
  if (!SafeReadOffered()) return hosts;
  hosts.push_back({"a plan text that runs into unreadable memory",
                   [](CheckedHost& host) {
                     host.afterAnswer = [](int message, const void*, const void* outputs) {
                       if (message != IPC_MSG_GET_PLAN_TEXT) return;
                       const void* slot = aihost::SlotAt(outputs, AI_GET_PLAN_TEXT_OUT_TEXT);
                       const char* text = TextRunningIntoUnreadableMemory();
                       std::memcpy(aihost::Writable(slot), &text, sizeof text);
                     };
                   },
                   {"plan-text", "reset"},
                   {},
                   "host-check: FAIL plan-text: the plan text runs into unreadable memory after "
                   "9 bytes, before its end"});
#endif
  return hosts;
}

bool Among(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(HostCheck, HostileAnswersAreReportedNeverCrashes) {
  for (const HostileHost& hostile : HostileHosts()) {
    SCOPED_TRACE(hostile.name);
    CheckedHost host;
    host.answersWithItsPlan = false;
    hostile.spoil(host);
    const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 2);
    for (const std::string& name : hostile.failed) {
      EXPECT_TRUE(Among(said.Named("FAIL"), name)) << name;
    }
    for (const std::string& name : hostile.warned) {
      EXPECT_TRUE(Among(said.Named("WARN"), name)) << name;
    }
    if (hostile.line != nullptr) {
      EXPECT_TRUE(said.Said(hostile.line)) << hostile.line;
    }
  }
}

// The check list comes from host-check itself (its report), so that a check added without a
// known-bad host fails here.
TEST(HostCheck, EveryCheckHasAKnownBadHostThatFailsIt) {
  CheckedHost host;
  const Names checks = host.Run(18, 1, true).ReportedChecks();
  EXPECT_EQ(checks.size(), kChecks);
  std::set<std::string> shown;
  for (const KnownBadHost& bad : KnownBadHosts()) {
    shown.insert(bad.failed.begin(), bad.failed.end());
    shown.insert(bad.warned.begin(), bad.warned.end());
  }
  for (const HostileHost& hostile : HostileHosts()) {
    shown.insert(hostile.failed.begin(), hostile.failed.end());
    shown.insert(hostile.warned.begin(), hostile.warned.end());
  }
  if (!kHostExceptionsCrossHostCheck) shown.insert("callbacks-return");
  for (const std::string& check : checks) {
    EXPECT_EQ(shown.count(check), 1u) << check << " has no known-bad host that fails it";
  }
}

TEST(HostCheck, NamesACallbackThatThrowsWithItsMessageAndCount) {
  if (!kHostExceptionsCrossHostCheck) GTEST_SKIP() << "host exceptions cannot cross host-check";
  CheckedHost host;
  host.afterAnswer = [](int message, const void*, const void*) {
    if (message == IPC_MSG_GET_PLAYER) throw std::runtime_error("no such player");
  };
  const HostCheckVerdicts said = host.Run(18, 2);
  EXPECT_TRUE(
      said.Said("host-check: FAIL callbacks-return: the callback threw from IPC_MSG_GET_PLAYER "
                "('no such player'), which ended the request; throws so far: "
                "IPC_MSG_GET_PLAYER 1"));
  EXPECT_TRUE(
      said.Said("host-check: FAIL callbacks-return: the callback threw from "
                "IPC_MSG_GET_PLAYER ('no such player'), which ended the request; throws "
                "so far: IPC_MSG_GET_PLAYER 2"));
}

// A host that throws at every callback hears nothing, but gets nothing thrown back either, and
// its report names what happened.
TEST(HostCheck, AHostThatThrowsAtEveryCallbackGetsNothingBackAndAReport) {
  if (!kHostExceptionsCrossHostCheck) GTEST_SKIP() << "host exceptions cannot cross host-check";
  const std::string path = testing::TempDir() + "host-check-throws.json";
  std::remove(path.c_str());
  {
    const ReportVariable report(path);
    aihost::PluginSession session(aihost::PluginLibrary::LoadFresh(HostCheckLibrary()));
    session.Init();
    session.SetCallback([](int, const void*, const void*) { throw 42; });
    EXPECT_NO_THROW(session.Plan());
    EXPECT_NO_THROW(session.UpdateWorld());
    EXPECT_NO_THROW(session.Destroy());
  }
  const std::string json = ReadWholeFile(path);
  std::remove(path.c_str());
  EXPECT_NE(json.find("{\"name\": \"callbacks-return\", \"kind\": \"answer\", \"verdict\": "
                      "\"FAIL\", \"reason\": \"the callback threw from IPC_MSG_GET_STATUS ('an "
                      "exception that is no std::exception'), which ended the request; throws so "
                      "far: IPC_MSG_GET_STATUS 1, IPC_MSG_LOG "),
            std::string::npos)
      << json;
}

// A host that writes the plug-in's header bytes of a vector and then throws skips the check
// that puts them back; host-check must still destroy its vectors whole (found by fuzzing: the
// flag vectors were deleted through the host's bytes).
TEST(HostCheck, AHostThatThrowsAfterWritingAVectorHeaderLeavesTheVectorsWhole) {
#if defined(_WIN32) && !defined(_WIN64)
  GTEST_SKIP() << "a host exception cannot unwind through a -static DLL on 32-bit Windows";
#endif
  aihost::PluginSession session(aihost::PluginLibrary::LoadFresh(HostCheckLibrary()));
  session.Init();
  session.SetCallback([](int message, const void*, const void* outputs) {
    static int refreshes = 0;
    if (message == IPC_MSG_GET_PLAYER_IDS) {
      if (aihost::SlotAt(outputs, 2) == nullptr) {
        ++refreshes;
        aihost::WriteInt(aihost::SlotAt(outputs, 0), refreshes == 1 ? 1 : 0);
        aihost::WriteInt(aihost::SlotAt(outputs, 1), 0);
      } else if (refreshes == 1) {
        static_cast<std::int32_t*>(aihost::Writable(aihost::SlotAt(outputs, 2)))[0] = 5;
      }
    } else if (message == IPC_MSG_GET_PLAYER) {
      std::memset(aihost::Writable(aihost::SlotAt(outputs, 1)), 0x5a, AI_VECTOR3D_OFFSET_X);
      throw 42;
    } else if (message == IPC_MSG_GET_FLAGS) {
      if (aihost::SlotAt(outputs, 1) == nullptr) {
        aihost::WriteInt(aihost::SlotAt(outputs, 0), 2);
        return;
      }
      void* const* vectors = static_cast<void* const*>(aihost::SlotAt(outputs, 2));
      std::memset(vectors[1], 0x5a, AI_VECTOR3D_OFFSET_X);
      throw 42;
    }
  });
  EXPECT_NO_THROW(session.UpdateWorld());  // throws from the player query
  EXPECT_NO_THROW(session.UpdateWorld());  // throws from the flag query
  EXPECT_NO_THROW(session.Destroy());
}

// The calls from inside a callback and from another thread are counted for the instance they
// disturbed: a new instance in the same load starts with none (found by fuzzing).
TEST(HostCheck, ANewInstanceJudgesOnlyWhatTheHostDoesToIt) {
  for (const HostFault fault : {HostFault::NestedCall, HostFault::ForeignThread}) {
    CheckedHost host(fault);
    const std::size_t linesBefore = host.Run(kRequestsForAFaultyHost, 1).lines.size();
    host.SetFault(HostFault::None);
    const HostCheckVerdicts said = host.Run(kRequestsForAFaultyHost, 1);
    for (std::size_t i = linesBefore; i < said.lines.size(); ++i) {
      EXPECT_EQ(said.lines[i].find("host-check: FAIL "), std::string::npos) << said.lines[i];
    }
  }
}

TEST(HostCheck, WritesTheJsonReportAtDestroyAndOnlyLogsAFailureToWriteIt) {
  CheckedHost faulty(HostFault::DeleteOffByOne);
  const std::string json = faulty.Run(kRequestsForAFaultyHost, 1, true).report;
  EXPECT_NE(json.find("\"complete\": true,\n  \"verdict\": \"complete: 27 checks, 25 PASS, 2 "
                      "FAIL, 0 WARN, after 18 planning requests and 1 world refresh\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"summary\": {\"pass\": 25, \"fail\": 2, \"warn\": 0, \"notRun\": 0}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"name\": \"delete-first\", \"kind\": \"plan-step\", \"verdict\": "
                      "\"FAIL\", \"reason\": \"expected 'Kick(\\\"s\\\"), "),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"name\": \"IPC_MSG_GET_PLAN_TEXT\", \"calls\": 120"), std::string::npos)
      << json;

  const ReportVariable unwritable(testing::TempDir() + "no-such-folder/report.json");
  CheckedHost host;
  const HostCheckVerdicts said = host.Run(18, 1);
  EXPECT_TRUE(said.Said("host-check: could not write the report to '"));
  EXPECT_EQ(said.Named("FAIL"), Names{});
}

#if defined(__linux__)
// From here on, this process's process_vm_readv fails with EPERM, as in a sandbox that forbids
// it; false when the system takes no such filter.
bool RefuseSafeReads() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_process_vm_readv, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// In a child process without process_vm_readv: 0 when host-check still reads a plan text and
// still refuses one without its end within 1 MiB, 1 when not, 77 when reads cannot be refused.
int ReadPlanTextsWithoutSafeReads() {
  if (!RefuseSafeReads()) return 77;
  const HostCheckVerdicts good = [] {
    CheckedHost host;
    host.plan() = {{"GoToPoint", {"1.5", "-2"}}, {"Kick", {"10"}}};
    return host.Run(18, 1);
  }();
  const HostCheckVerdicts endless = [] {
    CheckedHost host;
    host.answersWithItsPlan = false;
    host.script().planText = std::string((1u << 20) + 5, 'K');
    return host.Run(2, 0);
  }();
  const bool read = good.Said("host-check: complete: 27 checks, 27 PASS, 0 FAIL, 0 WARN");
  const bool refused =
      endless.Said("host-check: FAIL plan-text: the plan text has no end within 1 MiB");
  if (!read) std::fprintf(stderr, "the reference host did not pass every check\n");
  if (!refused) std::fprintf(stderr, "a text without its end was not refused\n");
  return read && refused ? 0 : 1;
}

// A sandbox may forbid the safe read of the host's memory: host-check then reads plan texts
// directly (trusting the host's pointer), and still stops at 1 MiB. The child ends with exit, so
// that its counters are written in a coverage build.
TEST(HostCheck, ReadsPlanTextsDirectlyWhereTheSafeReadIsForbidden) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) std::exit(ReadPlanTextsWithoutSafeReads());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this system takes no seccomp filter";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A report the file system takes only in part (here for a file-size limit, as for a full disk)
// is said with its cause: with no room at all the first write fails; with one block of room the
// rest fails as the file is closed.
TEST(HostCheck, SaysWhyTheReportCouldNotBeWrittenWhole) {
  const std::string path = testing::TempDir() + "host-check-cut-report.json";
  rlimit unlimited{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  for (const rlim_t room : {rlim_t{0}, rlim_t{4096}}) {
    SCOPED_TRACE(room);
    std::remove(path.c_str());
    const ReportVariable report(path);
    CheckedHost host;
    rlimit cut = unlimited;
    cut.rlim_cur = room;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    const HostCheckVerdicts said = host.Run(18, 1);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_TRUE(said.Said("host-check: could not write the report to '" + path +
                          "': " + std::strerror(EFBIG)))
        << testing::PrintToString(said.lines);
  }
  signal(SIGXFSZ, previousHandler);
  std::remove(path.c_str());
}

// A FIFO that nobody reads would block an open for writing until someone does: host-check says
// it will not write there and goes on, at once.
TEST(HostCheck, RefusesAReportPathThatIsNoRegularFile) {
  const std::string fifo = testing::TempDir() + "host-check-report.fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const ReportVariable report(path);
    CheckedHost host;
    const HostCheckVerdicts said = host.Run(18, 1);
    EXPECT_TRUE(said.Said("host-check: could not write the report to '" + path +
                          "': it names something that is not a regular file"));
  }
  std::remove(fifo.c_str());
}
#endif

}  // namespace
