// A host that calls IPCProcessMsg again from inside its callback, while the plug-in waits for it
// to return. Hosts must not do that, but one that does must break nothing: the request under way
// finishes exactly as it would have undisturbed, with the same host calls to the same callback
// and the same edit text. What becomes of the nested message itself (carried out at once,
// later, or not at all) is the plug-in's to document and is not judged here.
//
// For each host call of one plan request and of one world refresh, and for each message a host
// might send from inside it, a fresh load of the plug-in plays the request with that one nested
// message and compares the request's calls with those of an undisturbed run.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/validation/CheckSession.h"
#include "host/validation/CountText.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

enum class Nested { Init, OtherCallback, NullCallback, Destroy, Plan, UpdateWorld };

// A switch with a case for every enumerator: gcc's branch for any other value, and the return
// after it, are never taken.
const char* NestedName(Nested nested) {
  switch (nested) {  // GCOVR_EXCL_BR_LINE
    case Nested::Init: return "IPC_MSG_INIT";
    case Nested::OtherCallback: return "IPC_MSG_SET_CALLBACK with another callback";
    case Nested::NullCallback: return "IPC_MSG_SET_CALLBACK with a null callback";
    case Nested::Destroy: return "IPC_MSG_DESTROY";
    case Nested::Plan: return "IPC_MSG_PLAN";
    case Nested::UpdateWorld: return "IPC_MSG_UPDATE_WORLD";
  }
  return "?";  // GCOVR_EXCL_LINE
}

constexpr Nested kAllNested[] = {Nested::Init,    Nested::OtherCallback, Nested::NullCallback,
                                 Nested::Destroy, Nested::Plan,          Nested::UpdateWorld};

// The one place the callbacks find the run they belong to: the host callback has no user
// pointer.
struct NestingRun {
  CheckSession* session = nullptr;
  std::size_t nestAtCall = SIZE_MAX;  // index of the request's own call to nest in
  Nested nested = Nested::Init;
  int depth = 0;
  std::vector<CallRecord> requestCalls;  // the calls of the request itself
  std::size_t callsToOtherCallback = 0;
  std::string escaped;  // an exception that left the nested IPCProcessMsg
};
NestingRun* run = nullptr;

void OtherCallback(int, const void*, const void*) {
  if (run != nullptr && run->depth == 0) ++run->callsToOtherCallback;
}

void SendNested(NestingRun& state) {
  CheckSession& session = *state.session;
  ++state.depth;
  try {
    switch (state.nested) {  // GCOVR_EXCL_BR_LINE: as in NestedName
      case Nested::Init: session.Init(); break;
      case Nested::OtherCallback: session.SetCallback(OtherCallback); break;
      case Nested::NullCallback: session.SetCallback(nullptr); break;
      case Nested::Destroy: session.Destroy(); break;
      case Nested::Plan: session.Plan(); break;
      case Nested::UpdateWorld: session.UpdateWorld(); break;
    }
  } catch (const std::exception& error) {
    state.escaped = error.what();
  }
  --state.depth;
}

// Answers as the recording host does; the calls of the request itself are kept apart from those
// a nested request makes.
void NestingCallback(int message, const void* inputs, const void* outputs) {
  if (run == nullptr) {  // a call after the request's run ended
    RecordingHost::Callback(message, inputs, outputs);
    return;
  }
  NestingRun& state = *run;
  std::vector<CallRecord>& recorded = state.session->host.calls;
  RecordingHost::Callback(message, inputs, outputs);
  if (state.depth > 0 || recorded.empty()) return;
  state.requestCalls.push_back(std::move(recorded.back()));
  recorded.pop_back();
  if (state.requestCalls.size() - 1 == state.nestAtCall) SendNested(state);
}

enum class Request { Plan, World };

const char* RequestName(Request request) {
  return request == Request::Plan ? "a plan request" : "a world refresh";
}

HostScript ScriptFor(Request request) {
  HostScript script;
  if (request == Request::Plan) {
    script.planText = R"~(GoToPoint("1.5", "-2"), Kick("10"))~";
    script.status = 3;
  } else {
    script.teamIds = {7, 9};
    script.otherIds = {4};
    script.teamPlayers[7] = {1.5, VectorValue{1.0, 2.0, 3.0, 7}, VectorValue{}};
    script.otherPlayers[4] = {-1.0, std::nullopt, VectorValue{0.0, 0.0, 1.0, 4}};
    script.flags = std::vector<FlagAnswer>{{100, VectorValue{1.0, 0.0, 0.0, 1}, std::nullopt},
                                           {101, std::nullopt, std::nullopt}};
  }
  return script;
}

struct RequestSeen {
  std::vector<CallRecord> calls;
  std::size_t callsToOtherCallback = 0;
  std::string escaped;
};

// A fresh load of the plug-in plays one request, with `nested` sent from inside its call
// number `nestAtCall` (none when it is SIZE_MAX).
RequestSeen PlayRequest(const CheckContext& context, Request request, std::size_t nestAtCall,
                        Nested nested, const std::string& situation) {
  CheckSession session(context);
  session.noteContext = situation.empty() ? "" : ", in a run with " + situation;
  NestingRun state;
  state.session = &session;
  state.nestAtCall = nestAtCall;
  state.nested = nested;
  run = &state;
  session.Init();
  session.SetCallback(NestingCallback);
  session.host.script = ScriptFor(request);
  try {
    if (request == Request::Plan) {
      session.Plan();
    } else {
      session.UpdateWorld();
    }
  } catch (...) {
    run = nullptr;
    throw;
  }
  run = nullptr;
  return {std::move(state.requestCalls), state.callsToOtherCallback, state.escaped};
}

// What of a call must be the same as in an undisturbed request.
std::string Shown(const CallRecord& call) {
  std::string shown = MessageName(call.message);
  if (call.flag) shown += " flag " + std::to_string(*call.flag ? 1 : 0);
  if (call.number) shown += " number " + std::to_string(*call.number);
  if (call.text) shown += " text " + Shortened(*call.text);
  if (!call.countsOnEntry.empty()) shown += " counts " + ListText(call.countsOnEntry);
  return shown;
}

void RequireUndisturbed(const RequestSeen& seen, const RequestSeen& undisturbed,
                        const std::string& situation) {
  Require(seen.escaped.empty(),
          situation + ": an exception escaped the nested IPCProcessMsg: " + seen.escaped);
  const std::size_t common = std::min(seen.calls.size(), undisturbed.calls.size());
  for (std::size_t i = 0; i < common; ++i) {
    Require(Shown(seen.calls[i]) == Shown(undisturbed.calls[i]),
            situation + ": the request's call " + std::to_string(i + 1) + " was " +
                Shown(seen.calls[i]) + ", undisturbed " + Shown(undisturbed.calls[i]));
  }
  Require(seen.calls.size() == undisturbed.calls.size(),
          situation + ": the request made " + CountText(seen.calls.size(), "call") +
              ", undisturbed " + std::to_string(undisturbed.calls.size()) +
              (seen.callsToOtherCallback > 0
                   ? "; " + CountText(seen.callsToOtherCallback, "call") +
                         " went to the callback set from inside it, which the request did "
                         "not start with"
                   : std::string()));
}

void ReentrantCallsHarmless(const CheckContext& context) {
  for (const Request request : {Request::Plan, Request::World}) {
    const RequestSeen undisturbed = PlayRequest(context, request, SIZE_MAX, Nested::Init, "");
    for (std::size_t call = 0; call < undisturbed.calls.size(); ++call) {
      for (const Nested nested : kAllNested) {
        const std::string situation =
            std::string(NestedName(nested)) + " sent from inside the host's answer to call " +
            std::to_string(call + 1) + " (" + MessageName(undisturbed.calls[call].message) +
            ") of " + RequestName(request);
        RequireUndisturbed(PlayRequest(context, request, call, nested, situation), undisturbed,
                           situation);
      }
    }
  }
}

}  // namespace

std::vector<ValidationCheck> ReentryChecks() {
  return {{"reentrant-calls-harmless",
           "a message sent from inside the host callback leaves the request under way as it "
           "would be undisturbed",
           false, ReentrantCallsHarmless, CheckLevel::Robustness}};
}

}  // namespace aihost
