// What loading the library runs: none of the plug-in's own code. A host may load a plug-in to
// look at it, on any thread and at any time; a static constructor would run there, before any
// message, and a static destructor when the host unloads it.
#include <string>

#include "host/system/LoadTimeCode.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

void NoLoadTimeCode(const CheckContext& context) {
  const LoadTimeCodeReport found = ReadLoadTimeCode(context.pluginPath);
  if (!found.read) throw CheckSkipped(found.whyNotRead);
  std::string listed;
  for (const std::string& code : found.code) listed += (listed.empty() ? "" : "; ") + code;
  Require(found.code.empty(),
          "loading or unloading runs code of the plug-in's own: " + listed +
              ". Give static objects constant initialisation (constexpr, plain data) or create "
              "them on IPC_MSG_INIT, and drop constructor and destructor functions");
}

}  // namespace

std::vector<ValidationCheck> LoadTimeChecks() {
  return {{"no-load-time-code",
           "loading and unloading run none of the plug-in's own code (static constructors, load "
           "hooks)",
           false, NoLoadTimeCode}};
}

}  // namespace aihost
