// The lifecycle of the plug-in instance as a host sees it: replies, and which orders of messages
// must make no host call at all.
#include <climits>
#include <string>

#include "ai/ipc.h"
#include "host/validation/CheckSession.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

// An unwritten slot still holds kNoReply, so a plug-in that wrote nothing is reported differently
// from one that wrote a wrong number.
std::string ReplyText(std::int32_t reply) {
  return reply == PluginSession::kNoReply ? "left its reply slot unwritten"
                                          : "replied " + std::to_string(reply);
}

// Sends one plan request and one world update and fails on the first host call either makes. The
// first TakeCalls throws away what earlier steps recorded; without it, a call made during the
// set-up would be blamed on these two requests.
void RequireNoCall(CheckSession& session, const std::string& situation) {
  session.TakeCalls();
  session.Plan();
  session.UpdateWorld();
  const auto calls = session.TakeCalls();
  Require(calls.empty(), situation + ", " + MessageName(IPC_MSG_PLAN) + " and " +
                             MessageName(IPC_MSG_UPDATE_WORLD) + " still called the host (first: " +
                             (calls.empty() ? "" : MessageName(calls[0].message)) + ")");
}

// The counterpart of RequireNoCall: where it follows one, it shows that the instance was silent
// for want of a callback and not because it had stopped working.
void RequireHandled(CheckSession& session, const std::string& situation) {
  Require(session.WorldRequestIsHandled(),
          situation + ", IPC_MSG_UPDATE_WORLD made no host call; the instance should be ready");
}

// All three messages go to one session with no destroy between them, so the second and third reach
// a plug-in that already has an instance.
void InitRepliesThree(const CheckContext& context) {
  CheckSession session(context);
  for (int i = 1; i <= 3; ++i) {
    const std::int32_t reply = session.Init();
    Require(reply == AI_INIT_REPLY, "IPC_MSG_INIT number " + std::to_string(i) + " " +
                                        ReplyText(reply) + "; it must write 3");
  }
}

void InitWithoutReplySlot(const CheckContext& context) {
  CheckSession session(context);
  session.Send(IPC_MSG_INIT, nullptr, nullptr);
  session.SetCallback();
  RequireHandled(session, "after IPC_MSG_INIT with null outputs");
  const void* nullSlot[1] = {nullptr};
  // Here the outputs array exists and its only entry is null, while the send above had no array at
  // all; the plug-in has to test both levels before it writes the reply.
  session.Send(IPC_MSG_INIT, nullptr, nullSlot);
  session.SetCallback();
  RequireHandled(session, "after IPC_MSG_INIT with a null reply slot");
}

void CallbackBeforeInit(const CheckContext& context) {
  CheckSession session(context);
  session.SetCallback();
  session.Init();
  // A plug-in that kept the early callback and gave it to the new instance would call the host
  // here.
  RequireNoCall(session, "with the callback sent before IPC_MSG_INIT");
  session.SetCallback();
  RequireHandled(session, "after IPC_MSG_SET_CALLBACK");
}

void RequestsNeedACallback(const CheckContext& context) {
  CheckSession session(context);
  RequireNoCall(session, "before any IPC_MSG_INIT");
  session.Init();
  RequireNoCall(session, "after IPC_MSG_INIT without a callback");
  // A working callback is set first, so the null one has something to clear; a plug-in that
  // ignored null would go on calling the old one.
  session.SetCallback();
  session.SetCallback(nullptr);
  RequireNoCall(session, "after IPC_MSG_SET_CALLBACK with a null callback");
  session.Send(IPC_MSG_SET_CALLBACK, nullptr, nullptr);
  RequireNoCall(session, "after IPC_MSG_SET_CALLBACK with null inputs");
}

void DestroyTwice(const CheckContext& context) {
  CheckSession session(context);
  // No instance exists yet at this point; the second half then repeats the destroy after a real
  // instance is gone.
  session.Destroy();
  session.Start();
  session.Destroy();
  session.Destroy();
  session.Start();
  RequireHandled(session, "after destroying twice and starting again");
}

void RequestsAfterDestroy(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  session.Destroy();
  RequireNoCall(session, "after IPC_MSG_DESTROY");
  // With no instance to hold it, this callback must not be kept and used by the requests that
  // follow.
  session.SetCallback();
  RequireNoCall(session, "after IPC_MSG_SET_CALLBACK without an instance");
}

void RepeatedInit(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  const std::int32_t reply = session.Init();
  Require(reply == AI_INIT_REPLY, "a repeated IPC_MSG_INIT " + ReplyText(reply));
  // Fails when the plug-in keeps the old instance or carries its callback over to the new one.
  RequireNoCall(session, "after a repeated IPC_MSG_INIT (the new instance has no callback yet)");
  session.SetCallback();
  RequireHandled(session, "after IPC_MSG_SET_CALLBACK to the new instance");
}

void UnknownMessages(const CheckContext& context) {
  CheckSession session(context);
  session.Start();
  // Drops calls made while starting, which would otherwise be counted against message 0.
  session.TakeCalls();
  // Arrays whose slots point to zeroed memory: a plug-in that wrongly reads them reads zeros.
  alignas(8) static unsigned char scratch[4][64] = {};
  const void* junk[4] = {scratch[0], scratch[1], scratch[2], scratch[3]};
  for (const int message : {0, 1, 256, 260, 511, 512, 515, 1024, 1025, 1026, 1030, 1031, 1032, 2049,
                            2051, -1, -257, INT_MIN, INT_MAX}) {
    session.Send(message, nullptr, nullptr);
    session.Send(message, junk, junk);
    const auto calls = session.TakeCalls();
    Require(calls.empty(), "message " + std::to_string(message) +
                               ", which is not of this "
                               "protocol, made the host call " +
                               MessageName(calls.empty() ? 0 : calls[0].message));
  }
  // Silence alone would also fit an instance that one of these messages had destroyed; this rules
  // that out.
  RequireHandled(session, "after the unknown messages");
}

}  // namespace

std::vector<ValidationCheck> LifecycleChecks() {
  return {
      {"init-replies-three", "IPC_MSG_INIT writes 3 into its reply slot, every time it is sent",
       false, InitRepliesThree},
      {"init-without-reply-slot",
       "IPC_MSG_INIT with null outputs or a null reply slot still creates the instance", false,
       InitWithoutReplySlot},
      {"callback-before-init-ignored",
       "IPC_MSG_SET_CALLBACK before IPC_MSG_INIT is forgotten: no host call until it comes again",
       false, CallbackBeforeInit},
      {"requests-need-a-callback",
       "requests without an instance or without a callback (null too) make no host call", false,
       RequestsNeedACallback},
      {"destroy-twice", "IPC_MSG_DESTROY without an instance, or twice in a row, is harmless",
       false, DestroyTwice},
      {"requests-after-destroy-ignored",
       "after IPC_MSG_DESTROY, requests and IPC_MSG_SET_CALLBACK make no host call", false,
       RequestsAfterDestroy},
      {"repeated-init",
       "a repeated IPC_MSG_INIT replies 3 and starts an instance that waits for its callback",
       false, RepeatedInit},
      {"unknown-messages-ignored",
       "message values outside the protocol, with null or junk arrays, make no host call", false,
       UnknownMessages},
  };
}

}  // namespace aihost
