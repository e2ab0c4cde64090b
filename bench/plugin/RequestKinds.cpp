/*
 * Holds the fixed table of request kinds and looks up a configuration's steady one in it.
 */
#include "plugin/RequestKinds.h"

namespace aibench {
namespace {

// The inner braces follow the order of Request: status, log, plan, command, parameters. The
// parameters must repeat those quoted in the command, as "start" and "100.0" do in the first row.
std::vector<RequestKind> MakeRequestKinds() {
  const std::string lstestStart = "insert -1 LSTest(\"start\", \"";
  return {
      {"lstest-on-status",
       "lstest-on-status",
       Moment::EveryRequest,
       {true, false, true, lstestStart + "100.0\")", {"start", "100.0"}},
       true},
      {"lstest-once/first",
       "lstest-once",
       Moment::FirstRequest,
       {false, false, true, lstestStart + "1000\")", {"start", "1000"}},
       true},
      {"lstest-once/later",
       "lstest-once",
       Moment::LaterRequest,
       {false, false, true, "", {}},
       true},
      {"turn-once/first",
       "turn-once",
       Moment::FirstRequest,
       {true, true, true, "insert -1 Turn(\"75.0\")", {"75.0"}},
       true},
      {"turn-once/later", "turn-once", Moment::LaterRequest, {false, false, false, "", {}}, false},
  };
}

}  // namespace

const std::vector<RequestKind>& RequestKinds() {
  // Built on the first call and kept until the program ends, so pointers into it stay valid.
  static const std::vector<RequestKind> kinds = MakeRequestKinds();
  return kinds;
}

const RequestKind* SteadyRequestKind(const std::string& configuration) {
  for (const RequestKind& kind : RequestKinds()) {
    // For lstest-once this passes over the first-request row and returns the later one.
    if (kind.configuration == configuration && kind.moment != Moment::FirstRequest) return &kind;
  }
  return nullptr;
}

}  // namespace aibench
