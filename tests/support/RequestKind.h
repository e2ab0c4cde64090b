// The two requests of the protocol, as a parameter of the tests that run each of them alike.
#pragma once

#include <ostream>

#include "host/session/PluginSession.h"

enum class RequestKind { Plan, UpdateWorld };

inline void PrintTo(RequestKind request, std::ostream* out) {
  *out << (request == RequestKind::Plan ? "IPC_MSG_PLAN" : "IPC_MSG_UPDATE_WORLD");
}

// The request's part of a test case's name, between the configuration and the rest.
inline const char* CaseNamePart(RequestKind request) {
  return request == RequestKind::Plan ? "_Plan_" : "_UpdateWorld_";
}

inline void SendRequest(const aihost::PluginSession& session, RequestKind request) {
  if (request == RequestKind::Plan) {
    session.Plan();
  } else {
    session.UpdateWorld();
  }
}
