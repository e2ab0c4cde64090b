/*
 * Filters an ELF file's dynamic symbols down to those it defines and offers to other modules,
 * judged by section, binding and visibility.
 */
#include "host/system/ExportedSymbols.h"

#include "host/system/ElfFile.h"

namespace aihost {
namespace {

// As the ELF format numbers them.
constexpr unsigned kBindGlobal = 1;
constexpr unsigned kBindWeak = 2;
constexpr unsigned kBindUnique = 10;  // STB_GNU_UNIQUE
constexpr unsigned kVisibilityHidden = 2;
constexpr unsigned kVisibilityInternal = 1;
constexpr std::uint16_t kUndefinedSection = 0;  // SHN_UNDEF

}  // namespace

std::optional<std::vector<std::string>> ExportedSymbols(const std::string& path) {
  const std::optional<ElfFile> file = ElfFile::Read(path);
  if (!file) return std::nullopt;
  std::vector<std::string> exported;
  // Symbols returns a fresh vector that lives as long as the loop, so names can be moved out.
  for (ElfFile::Symbol& symbol : file->Symbols(ElfFile::kDynamicSymbols)) {
    const bool global = symbol.binding == kBindGlobal || symbol.binding == kBindWeak ||
                        symbol.binding == kBindUnique;
    const bool visible =
        symbol.visibility != kVisibilityHidden && symbol.visibility != kVisibilityInternal;
    // An undefined symbol is one the library needs from elsewhere, so it is left out even when
    // global.
    if (symbol.section != kUndefinedSection && global && visible) {
      exported.push_back(std::move(symbol.name));
    }
  }
  return exported;
}

}  // namespace aihost
