// The two requests of the protocol, as a parameter of the tests that run each of them alike.
#pragma once

#include <ostream>

#include "host/session/PluginSession.h"

enum class ProtocolRequest { Plan, UpdateWorld };

inline void PrintTo(ProtocolRequest request, std::ostream* out) {
  *out << (request == ProtocolRequest::Plan ? "IPC_MSG_PLAN" : "IPC_MSG_UPDATE_WORLD");
}

// The request's part of a test case's name, between the configuration and the rest.
inline const char* CaseNamePart(ProtocolRequest request) {
  return request == ProtocolRequest::Plan ? "_Plan_" : "_UpdateWorld_";
}

inline void SendRequest(const aihost::PluginSession& session, ProtocolRequest request) {
  if (request == ProtocolRequest::Plan) {
    session.Plan();
  } else {
    session.UpdateWorld();
  }
}
