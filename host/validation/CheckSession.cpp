/*
 * Drives one loaded plug-in through its messages and keeps the in-flight note up to date, so that
 * a crash or timeout can be placed. The public message methods end in Send, which writes the note,
 * passes the message to the session and turns an escaping exception into a CheckFailure. While the
 * plug-in works, the host's observer refines that note with each host call. The loader is shared
 * by all sessions, so a replacement affects only those constructed after it is set.
 */
#include "host/validation/CheckSession.h"

#include <cstring>
#include <exception>

#include "ai/ipc.h"
#include "host/trace/TraceValue.h"
#include "host/validation/CountText.h"
#include "host/validation/InFlight.h"

namespace aihost {

namespace {

SessionPluginLoader g_loader = nullptr;

// The note comes before the load, so that a crash in the library's own initialisers is placed
// there and not under an older note.
PluginLibrary LoadNoted(const std::string& path) {
  NoteInFlight("while the system loaded the plug-in");
  return g_loader != nullptr ? g_loader(path) : PluginLibrary::LoadFresh(path);
}

}  // namespace

void SetSessionPluginLoader(SessionPluginLoader loader) { g_loader = loader; }

CheckSession::CheckSession(const CheckContext& context) : session_(LoadNoted(context.pluginPath)) {
  // Which host call of the message came last: a crash after it happened in the plug-in's own
  // work that followed.
  host.observer = [this](const CallRecord& call) {
    // The plug-in calls back only inside a message.
    if (inFlight_.empty()) return;  // GCOVR_EXCL_BR_LINE
    ++hostCalls_;
    NoteInFlight(handling_ + ", after its host call " + std::to_string(hostCalls_) + " (" +
                 MessageName(call.message) + ")");
  };
}

CheckSession::~CheckSession() {
  // Goes to the session directly, past Send, so no CheckFailure is made here: an exception leaving
  // a destructor would end the process.
  try {
    session_.Destroy();
  } catch (...) {
    // The check has its result already; a plug-in that throws here fails other checks.
  }
}

// Reads the script as it stands before the message is sent; a change made during handling does not
// show in the note.
std::string CheckSession::Describe(int message) const {
  const HostScript& script = host.script;
  switch (message) {
    case IPC_MSG_PLAN:
      return MessageName(message) + " (plan text " +
             (script.planText ? Shortened(*script.planText) : std::string("null")) + ", status " +
             (script.status ? std::to_string(*script.status) : std::string("unwritten")) + ")";
    case IPC_MSG_UPDATE_WORLD:
      return MessageName(message) + " (team " +
             (script.teamIds ? ListText(*script.teamIds) : std::string("unwritten")) +
             ", opponents " +
             (script.otherIds ? ListText(*script.otherIds) : std::string("unwritten")) + ", " +
             (script.flags ? CountText(script.flags->size(), "flag")
                           : std::string("unwritten flags")) +
             ")";
    default: return MessageName(message);
  }
}

void CheckSession::Send(int message, const void* inputs, const void* outputs) {
  const std::string described = Describe(message) + noteContext;
  // A message sent from inside the host callback runs within the one under way.
  const std::string outer = inFlight_.empty() ? std::string() : inFlight_.back();
  // Saved for a nested message: if the outer one stood at 2 host calls, the inner counts from 0,
  // and the outer's next call is again numbered 3.
  const std::string outerHandling = handling_;
  const std::size_t outerHostCalls = hostCalls_;
  handling_ = "while the plug-in handled " + described +
              (outer.empty() ? "" : ", sent from inside its handling of " + outer);
  hostCalls_ = 0;
  NoteInFlight(handling_);
  inFlight_.push_back(described);
  // Runs on the normal path and before each rethrow; otherwise a failed message would stay in
  // inFlight_ and later ones would be described as nested in it.
  const auto returned = [&] {
    inFlight_.pop_back();
    handling_ = outerHandling;
    hostCalls_ = outerHostCalls;
    NoteInFlight(outer.empty()
                     ? "after the plug-in returned from " + described
                     : handling_ + ", after the nested " + MessageName(message) + " returned");
  };
  try {
    session_.Send(message, inputs, outputs);
    returned();
  } catch (const std::exception& error) {
    returned();
    throw CheckFailure("an exception escaped IPCProcessMsg(" + MessageName(message) +
                       "): " + error.what());
  } catch (...) {
    returned();
    throw CheckFailure("an exception escaped IPCProcessMsg(" + MessageName(message) + ")");
  }
}

std::int32_t CheckSession::Init() {
  // Set beforehand, so that a plug-in that writes no reply leaves kNoReply to be returned.
  std::int32_t reply = PluginSession::kNoReply;
  const void* outputs[1] = {&reply};
  Send(IPC_MSG_INIT, nullptr, outputs);
  return reply;
}

void CheckSession::SetCallback(IPCHostCallback callback) {
  const void* inputs[1] = {nullptr};
  static_assert(sizeof callback == sizeof inputs[0], "a callback fits a slot");
  // Copies the pointer's bytes, as a function pointer does not convert implicitly to a void
  // pointer.
  std::memcpy(&inputs[AI_SET_CALLBACK_IN_CALLBACK], &callback, sizeof callback);
  Send(IPC_MSG_SET_CALLBACK, inputs, nullptr);
}

void CheckSession::Start() {
  Init();
  SetCallback();
}

void CheckSession::Plan() { Send(IPC_MSG_PLAN); }
void CheckSession::UpdateWorld() { Send(IPC_MSG_UPDATE_WORLD); }
void CheckSession::Destroy() { Send(IPC_MSG_DESTROY); }

std::vector<CallRecord> CheckSession::TakeCalls() {
  std::vector<CallRecord> calls = std::move(host.calls);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  host.calls.clear();
  return calls;
}

bool CheckSession::WorldRequestIsHandled() {
  // Drops earlier calls, so that only those of this world request count.
  TakeCalls();
  UpdateWorld();
  return !TakeCalls().empty();
}

std::string Shortened(const std::string& text) {
  // Lengths are bytes before quoting: 80 stay whole, 81 become 77 and the dots. Escapes can make
  // the result longer, and a UTF-8 sequence cut in two shows as \xNN.
  return text.size() <= 80 ? QuotedText(text) : QuotedText(text.substr(0, 77)) + "...";
}

std::string ListText(const std::vector<std::int32_t>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += (i > 0 ? ", " : "") + std::to_string(values[i]);
  }
  return text + "]";
}

}  // namespace aihost
