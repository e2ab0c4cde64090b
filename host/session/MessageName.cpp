/*
 * Looks a message number up in the protocol table, falling back to its decimal digits.
 */
#include <string>

#include "ai/ipc.h"
#include "host/session/CallRecord.h"
#include "host/session/ProtocolMessages.h"

namespace aihost {

std::string MessageName(int message) {
  const ProtocolMessage* known = FindMessage(message);
  return known != nullptr ? known->name : std::to_string(message);
}

}  // namespace aihost
