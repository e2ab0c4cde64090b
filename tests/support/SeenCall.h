// A host call as the tests compare them: the message and what tells it apart from the other calls
// of its kind (the plan-text flag, the id or count, the text), taken from the recording host.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/session/RecordingHost.h"

namespace aitest {

struct SeenCall {
  int message = 0;
  std::optional<bool> flag;
  std::optional<std::int32_t> number;
  std::optional<std::string> text;

  bool operator==(const SeenCall& other) const {
    return message == other.message && flag == other.flag && number == other.number &&
           text == other.text;
  }
};

// Shown in failure messages instead of the struct's bytes.
inline void PrintTo(const SeenCall& call, std::ostream* out) {
  *out << aihost::MessageName(call.message);
  if (call.flag) *out << " flag " << *call.flag;
  if (call.number) *out << " #" << *call.number;
  if (call.text) *out << " \"" << *call.text << '"';
}

inline std::vector<SeenCall> SeenCallsOf(const aihost::RecordingHost& host) {
  std::vector<SeenCall> seen;
  for (const aihost::CallRecord& call : host.calls) {
    seen.push_back({call.message, call.flag, call.number, call.text});
  }
  return seen;
}

}  // namespace aitest
