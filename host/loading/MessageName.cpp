/*
 * Gives a message number its protocol name, or its decimal digits when FindMessage finds none.
 */
#include <string>

#include "ai/ipc.h"
#include "host/loading/CallRecord.h"
#include "host/loading/ProtocolMessages.h"

namespace aihost {

std::string MessageName(int message) {
  const ProtocolMessage* known = FindMessage(message);
  return known != nullptr ? known->name : std::to_string(message);
}

}  // namespace aihost
