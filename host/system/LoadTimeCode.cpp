#include "host/system/LoadTimeCode.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>

#include "host/system/Demangle.h"
#include "host/system/ElfFile.h"

namespace aihost {
namespace {

constexpr unsigned kFunction = 2;  // STT_FUNC

// The toolchain's own entries, by name: crtbegin's, and the module constructors and
// destructors that GCC (_sub_I_00099_1) and clang (asan.module_ctor) add for sanitizers and
// coverage. A library's own static initialisation is _GLOBAL__sub_I_<file> and never matches.
bool IsToolchainEntry(const std::string& name) {
  static const std::regex toolchain(
      "frame_dummy|__do_global_dtors_aux|register_tm_clones|deregister_tm_clones|"
      "_sub_[ID]_[0-9]+_[0-9]+|[a-z]+\\.module_(ctor|dtor)");
  return std::regex_match(name, toolchain);
}

std::string Described(const std::string& name) {
  const std::string staticInit = "_GLOBAL__sub_I_";
  if (name.rfind(staticInit, 0) == 0) {
    return "the static initialisation of " + name.substr(staticInit.size()) + " (" + name + ")";
  }
  const std::string staticExit = "_GLOBAL__sub_D_";
  if (name.rfind(staticExit, 0) == 0) {
    return "the static destruction of " + name.substr(staticExit.size()) + " (" + name + ")";
  }
  return Demangled(name);
}

std::string HexAddress(std::uint64_t address) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(address));
  return hex;
}

class CodeNames {
 public:
  explicit CodeNames(const ElfFile& file) {
    for (const ElfFile::Symbol& symbol : file.Symbols(ElfFile::kSymbolTable)) {
      if (symbol.type == kFunction && symbol.value != 0) names_.emplace(symbol.value, symbol.name);
    }
  }
  bool known() const { return !names_.empty(); }
  // The function at `address`, or empty when the symbol table does not name it.
  std::string At(std::uint64_t address) const {
    const auto found = names_.find(address);
    return found == names_.end() ? std::string() : found->second;
  }

 private:
  std::map<std::uint64_t, std::string> names_;
};

// The function addresses an array section holds. Where the linker left a slot 0 and put the
// address into a relocation's addend, the addend counts.
std::vector<std::uint64_t> Entries(const ElfFile& file, const ElfFile::Section& array) {
  std::map<std::uint64_t, std::uint64_t> addends;
  for (const auto& [address, addend] : file.RelocationAddends()) addends[address] = addend;
  std::vector<std::uint64_t> entries;
  for (std::uint64_t at = 0; at + file.wordSize() <= array.size; at += file.wordSize()) {
    std::uint64_t value = file.Word(array.offset + at);
    if (value == 0) {
      const auto addend = addends.find(array.address + at);
      if (addend != addends.end()) value = addend->second;
    }
    entries.push_back(value);
  }
  return entries;
}

bool IsListSentinel(std::uint64_t value, unsigned wordSize) {
  const std::uint64_t allOnes = wordSize == 8 ? ~std::uint64_t{0} : 0xffffffffu;
  return value == 0 || value == allOnes;
}

void ArrayCode(const ElfFile& file, const CodeNames& names, const ElfFile::Section& array,
               std::vector<std::string>& found) {
  const bool list = array.name == ".ctors" || array.name == ".dtors";
  // Without a symbol table, one entry of .init_array and of .fini_array is taken for crtbegin's.
  bool unnamedAllowance =
      !list && (array.type == ElfFile::kInitArray || array.type == ElfFile::kFiniArray);
  for (const std::uint64_t entry : Entries(file, array)) {
    if (list && IsListSentinel(entry, file.wordSize())) continue;
    const std::string name = names.At(entry);
    if (!name.empty() && IsToolchainEntry(name)) continue;
    if (name.empty() && !names.known() && unnamedAllowance) {
      unnamedAllowance = false;
      continue;
    }
    found.push_back("a " + array.name + " entry: " +
                    (name.empty() ? "code at " + HexAddress(entry) + " (no symbol names it)"
                                  : Described(name)));
  }
}

// A sanitizer's runtime is what the library calls to start its module: __asan_init and the like.
bool UsesASanitizer(const ElfFile& file) {
  static const std::regex runtime("__(asan|tsan|msan|hwasan|ubsan|sanitizer)_.*");
  for (const ElfFile::Symbol& symbol : file.Symbols(ElfFile::kDynamicSymbols)) {
    if (symbol.section == 0 && std::regex_match(symbol.name, runtime)) return true;
  }
  return false;
}

// DT_INIT and DT_FINI must be crti's _init and _fini, which start the .init and .fini sections.
void HookCode(const ElfFile& file, const CodeNames& names, std::vector<std::string>& found) {
  for (const auto& [tag, address] : file.DynamicEntries()) {
    if (tag != ElfFile::kTagInit && tag != ElfFile::kTagFini) continue;
    const bool init = tag == ElfFile::kTagInit;
    const ElfFile::Section* own = file.FindSection(init ? ".init" : ".fini");
    if (own != nullptr && own->address == address) continue;
    const std::string name = names.At(address);
    found.push_back(std::string(init ? "DT_INIT" : "DT_FINI") + ", a load hook set at link time: " +
                    (name.empty() ? "code outside the toolchain's " +
                                        std::string(init ? ".init" : ".fini") + " section"
                                  : Described(name)));
  }
}

}  // namespace

LoadTimeCodeReport ReadLoadTimeCode(const std::string& path) {
  LoadTimeCodeReport report;
  const std::optional<ElfFile> file = ElfFile::Read(path);
  if (!file) {
    report.whyNotRead = "not a little-endian ELF file; its load-time code is not read here";
    return report;
  }
  const CodeNames names(*file);
  if (!names.known() && UsesASanitizer(*file)) {
    report.whyNotRead =
        "stripped of its symbol table and built with a sanitizer, whose module constructors "
        "cannot be told from the library's own without their names";
    return report;
  }
  report.read = true;
  for (const ElfFile::Section& section : file->sections()) {
    const bool array = section.type == ElfFile::kInitArray || section.type == ElfFile::kFiniArray ||
                       section.type == ElfFile::kPreinitArray || section.name == ".ctors" ||
                       section.name == ".dtors";
    if (array) ArrayCode(*file, names, section, report.code);
  }
  HookCode(*file, names, report.code);
  return report;
}

}  // namespace aihost
