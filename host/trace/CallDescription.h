// A host callback call decoded for a trace: the message, the slots as the plug-in passed them,
// and what the host wrote in answer.
#pragma once

#include <string>

#include "host/session/CallRecord.h"
#include "host/session/HostScript.h"
#include "host/trace/TraceValue.h"

namespace aihost {

struct CallDescription {
  std::string message;
  int number = 0;
  TraceFields slots;
  // Empty for messages that take no answer (and for the second plan-text call).
  TraceFields answer;
};

// Decodes a call recorded by RecordingHost; `script` is what the host answered from.
CallDescription DescribeCall(const CallRecord& call, const HostScript& script);

// The call on one line, as the text trace shows it: `MESSAGE(slot=value, ...) -> answer=value`.
std::string CallText(const CallDescription& call);

}  // namespace aihost
