// The library's export table: IPCProcessMsg and nothing else, so that no symbol of the plug-in
// can bind to a host's own, or a host's to the plug-in's.
#include <string>

#include "host/system/Demangle.h"
#include "host/system/ExportedSymbols.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

void ExportsOnlyTheEntryPoint(const CheckContext& context) {
  const auto symbols = ExportedSymbols(context.pluginPath);
  if (!symbols)
    throw CheckSkipped("not a little-endian ELF file; its export table is not read here");
  bool entryPoint = false;
  std::string others;
  for (const std::string& symbol : *symbols) {
    if (symbol == "IPCProcessMsg") {
      entryPoint = true;
    } else {
      others += (others.empty() ? "" : ", ") + Demangled(symbol);
    }
  }
  Require(entryPoint,
          "IPCProcessMsg is not exported under its plain name (is it declared "
          "extern \"C\" and visible?)");
  Require(others.empty(),
          "exports more than IPCProcessMsg: " + others +
              ". Compile with hidden visibility (-fvisibility=hidden -fvisibility-inlines-hidden) "
              "and mark only IPCProcessMsg for export, or link with a version script that keeps "
              "IPCProcessMsg global and makes every other symbol local "
              "({ global: IPCProcessMsg; local: *; };)");
}

}  // namespace

std::vector<ValidationCheck> ExportChecks() {
  return {{"exports-only-entry-point",
           "the dynamic symbol table exports IPCProcessMsg, unmangled, and no other symbol", false,
           ExportsOnlyTheEntryPoint}};
}

}  // namespace aihost
