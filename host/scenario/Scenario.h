// A scripted match for the reference host: which plug-in to load, the host's initial action
// plan, and the cycles, each with the messages the host sends and the answers it gives.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/plan/HostPlan.h"
#include "host/scenario/Expectation.h"
#include "host/session/HostScript.h"

namespace aihost {

// What the host sends in a cycle, in the order given. "init" is a host's start: IPC_MSG_INIT,
// then IPC_MSG_SET_CALLBACK.
enum class Send { Plan, World, Destroy, Init };  // SendName names them in this order

const char* SendName(Send send);

struct Cycle {
  int number = 0;  // from 1
  int line = 0;    // where the cycle starts in the scenario file
  std::vector<Send> sends;
  // The answers of this cycle. The plan text is not taken from here: the host sends its own
  // plan, written back as text.
  HostScript answers;
  // The host replaces its plan with this one before the cycle.
  std::optional<HostPlan> plan;
  std::string note;
  // What must happen in the cycle; checked after it, shown by the traces, judged by `ai-host test`.
  CycleExpectations expect;
  // The last line of the cycle's own keys (before its [[cycle.team]]-style sections), and the
  // indentation of its 'send' key: where `--update` adds expectations to a cycle that has none
  // (0 for a cycle written as an inline table, which cannot take lines).
  int keysEndLine = 0;
  std::string keyIndent;
};

struct Scenario {
  std::string file;
  std::string description;
  // A configuration name or a library path (relative paths are relative to the file's folder);
  // empty when the file names none.
  std::string plugin;
  int pluginLine = 0;
  HostPlan plan;
  std::vector<Cycle> cycles;
};

// A scenario that cannot be used; the message is one line naming the file (and line) and the fix.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace aihost
