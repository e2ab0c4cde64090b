// A host that calls IPCProcessMsg again from inside its callback (forbidden, but a bug away), at
// every callback call of a planning request and of a world refresh, with each message: the outer
// request must make exactly the calls, with exactly the texts, of the same request undisturbed,
// and what the nested message leaves behind must be what ai/ipc.h promises. Under AddressSanitizer
// and valgrind these runs also show that nothing is used after it was freed and nothing leaks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "support/PluginTest.h"
#include "support/ProtocolRequest.h"
#include "support/SeenCall.h"

namespace {

using aihost::FlagAnswer;
using aihost::PlayerAnswer;
using aihost::VectorValue;

using aitest::SeenCall;

// Another host's callback, which answers nothing and only counts.
int otherHostCalls = 0;
void OtherHostCallback(int, const void*, const void*) { ++otherHostCalls; }

// Who answers the planning request sent right after the outer request returned.
enum class Answerer { RecordingHost, OtherHost, Nobody };

struct Nesting {
  const char* name;
  int message;
  IPCHostCallback callback;  // for IPC_MSG_SET_CALLBACK
  // What ai/ipc.h says is left: who answers the next planning request, and whether one is
  // answered once the recording host's callback has been set again.
  Answerer nextAnsweredBy;
  bool answeredAfterSettingTheCallback;
};

const Nesting kNestings[] = {
    {"Init", IPC_MSG_INIT, nullptr, Answerer::Nobody, true},
    {"SetAnotherCallback", IPC_MSG_SET_CALLBACK, &OtherHostCallback, Answerer::OtherHost, true},
    {"SetNullCallback", IPC_MSG_SET_CALLBACK, nullptr, Answerer::Nobody, true},
    {"Destroy", IPC_MSG_DESTROY, nullptr, Answerer::Nobody, false},
    {"Plan", IPC_MSG_PLAN, nullptr, Answerer::RecordingHost, true},
    {"UpdateWorld", IPC_MSG_UPDATE_WORLD, nullptr, Answerer::RecordingHost, true},
};

void PrintTo(const Nesting& nesting, std::ostream* out) { *out << "nested " << nesting.name; }

using Param = std::tuple<BuiltPlugin, ProtocolRequest, Nesting>;

std::string CaseName(const testing::TestParamInfo<Param>& info) {
  return TestNameOf(std::get<0>(info.param).configuration) + CaseNamePart(std::get<1>(info.param)) +
         std::get<2>(info.param).name;
}

class Reentry : public PluginTest, public testing::WithParamInterface<Param> {
 protected:
  const Nesting& nesting() const { return std::get<2>(GetParam()); }

  // A fresh load with an instance and the recording host's callback, and a host whose answers
  // make every kind of callback call: a plan text the registries know, status 3, and a world of
  // one player in each list and one flag.
  void Restart() {
    if (session) session->Destroy();
    Load(std::get<0>(GetParam()).configuration);
    if (!session) return;
    session->Start();
    host.script.planText = R"(Kick("1"))";
    host.script.status = 3;
    host.script.teamIds = std::vector<std::int32_t>{7};
    host.script.otherIds = std::vector<std::int32_t>{4};
    host.script.teamPlayers = {{7, PlayerAnswer{0.5, VectorValue{1, 2, 3, 4}, std::nullopt}}};
    host.script.otherPlayers = {{4, PlayerAnswer{-0.5, std::nullopt, VectorValue{5, 6, 7, 8}}}};
    host.script.flags = std::vector<FlagAnswer>{{9, VectorValue{9, 9, 9, 9}, std::nullopt}};
    host.ClearCalls();
    otherHostCalls = 0;
  }

  void SendRequest() const { ::SendRequest(*session, std::get<1>(GetParam())); }

  void SendNested() {
    const Nesting& n = nesting();
    if (n.message == IPC_MSG_INIT) {
      initReply = session->Init();
    } else if (n.message == IPC_MSG_SET_CALLBACK) {
      session->SetCallback(n.callback);
    } else {
      session->Send(n.message);
    }
  }

  Answerer WhoAnswersTheNextPlan() {
    host.ClearCalls();
    otherHostCalls = 0;
    session->Plan();
    if (!host.calls.empty()) return Answerer::RecordingHost;
    return otherHostCalls > 0 ? Answerer::OtherHost : Answerer::Nobody;
  }

  std::int32_t initReply = 0;
};

TEST_P(Reentry, NestedAndOuterMessagesBothAct) {
  Restart();
  if (!session) return;
  SendRequest();
  const std::vector<SeenCall> undisturbed = aitest::SeenCallsOf(host);
  ASSERT_FALSE(undisturbed.empty());

  for (std::size_t at = 0; at < undisturbed.size(); ++at) {
    SCOPED_TRACE("nested at call " + std::to_string(at) + ", " +
                 aihost::MessageName(undisturbed[at].message));
    Restart();
    std::size_t calls = 0;
    bool nestedSent = false;
    host.observer = [&](const aihost::CallRecord&) {
      if (calls++ != at) return;
      nestedSent = true;
      SendNested();
    };
    initReply = 0;
    SendRequest();
    host.observer = nullptr;
    ASSERT_TRUE(nestedSent);
    EXPECT_EQ(aitest::SeenCallsOf(host), undisturbed);
    EXPECT_EQ(otherHostCalls, 0);
    if (nesting().message == IPC_MSG_INIT) {
      EXPECT_EQ(initReply, AI_INIT_REPLY);
    }

    EXPECT_EQ(WhoAnswersTheNextPlan(), nesting().nextAnsweredBy);
    session->SetCallback();
    host.ClearCalls();
    session->Plan();
    EXPECT_EQ(!host.calls.empty(), nesting().answeredAfterSettingTheCallback);
    if (testing::Test::HasFailure()) return;  // one failing position tells it all
  }
}

INSTANTIATE_TEST_SUITE_P(Built, Reentry,
                         testing::Combine(testing::ValuesIn(BuiltPlugins()),
                                          testing::Values(ProtocolRequest::Plan,
                                                          ProtocolRequest::UpdateWorld),
                                          testing::ValuesIn(kNestings)),
                         CaseName);

}  // namespace
