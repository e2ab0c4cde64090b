/*
 * Loads a whole library file into memory and lists the names its dynamic symbol tables offer to
 * other modules. `ExportedSymbols` checks the ELF header, reads all section headers, then hands
 * each dynamic symbol table and its linked string table to `DefinedSymbols`. The file's class is
 * decided once and passed down as `wide`, which selects the field offsets and widths of the 32-bit
 * or 64-bit layout. Offsets found in the file are followed through `Bytes`, which throws when one
 * leads outside the data.
 */
#include "host/validation/ExportedSymbols.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace aihost {
namespace {

// The few ELF constants this reader needs, as the ELF format defines them.
constexpr unsigned char kClass32 = 1;
constexpr unsigned char kClass64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr std::uint32_t kSectionDynamicSymbols = 11;  // SHT_DYNSYM
constexpr std::uint16_t kUndefinedSection = 0;        // SHN_UNDEF
constexpr unsigned kBindGlobal = 1;
constexpr unsigned kBindWeak = 2;
constexpr unsigned kBindUnique = 10;  // STB_GNU_UNIQUE
constexpr unsigned kVisibilityHidden = 2;
constexpr unsigned kVisibilityInternal = 1;

class Bytes {
 public:
  Bytes(std::vector<char> data, std::string path)
      : data_(std::move(data)), path_(std::move(path)) {}

  // The subtraction runs only once `offset` is known to be within the data, so a huge offset
  // cannot wrap around. In 64 bytes, a 4-byte read at 60 passes and one at 61 throws. The copy
  // allows for fields that are not aligned in memory.
  template <typename T>
  T Read(std::uint64_t offset) const {
    if (offset > data_.size() || data_.size() - offset < sizeof(T)) Damaged();
    T value;
    std::memcpy(&value, data_.data() + offset, sizeof value);
    return value;
  }

  // Little-endian fields are read as host values; hosts that run these checks are little-endian.
  std::uint64_t Word(std::uint64_t offset, bool wide) const {
    return wide ? Read<std::uint64_t>(offset) : Read<std::uint32_t>(offset);
  }

  // The terminator must lie before the end of the file; the string table's own size is not
  // consulted.
  std::string String(std::uint64_t offset) const {
    if (offset >= data_.size()) Damaged();
    const auto at = static_cast<std::size_t>(offset);  // below the size, checked above
    const char* begin = data_.data() + at;
    const void* end = std::memchr(begin, '\0', data_.size() - at);
    if (end == nullptr) Damaged();
    return std::string(begin, static_cast<const char*>(end));
  }

  std::size_t size() const { return data_.size(); }

  [[noreturn]] void Damaged() const { throw std::runtime_error(path_ + ": damaged ELF tables"); }

 private:
  std::vector<char> data_;
  std::string path_;
};

// The header fields used here, widened so that both ELF classes share one type. For a dynamic
// symbol table, `link` is the index of the section holding its names.
struct Section {
  std::uint32_t type = 0;
  std::uint32_t link = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entrySize = 0;
};

Section ReadSection(const Bytes& file, std::uint64_t at, bool wide) {
  Section section;
  section.type = file.Read<std::uint32_t>(at + 4);
  if (wide) {
    section.offset = file.Read<std::uint64_t>(at + 24);
    section.size = file.Read<std::uint64_t>(at + 32);
    section.link = file.Read<std::uint32_t>(at + 40);
    section.entrySize = file.Read<std::uint64_t>(at + 56);
  } else {
    section.offset = file.Read<std::uint32_t>(at + 16);
    section.size = file.Read<std::uint32_t>(at + 20);
    section.link = file.Read<std::uint32_t>(at + 24);
    section.entrySize = file.Read<std::uint32_t>(at + 36);
  }
  return section;
}

std::vector<std::string> DefinedSymbols(const Bytes& file, const Section& symbols,
                                        const Section& names, bool wide) {
  std::vector<std::string> defined;
  // A zero entry size would keep the loop from advancing, so the standard size stands in. With
  // 24-byte entries and a size of 72, the entries at 24 and 48 are read; an incomplete last entry
  // is ignored.
  const std::uint64_t entrySize = symbols.entrySize != 0 ? symbols.entrySize : (wide ? 24 : 16);
  // Entry 0 is the null symbol.
  for (std::uint64_t at = symbols.offset + entrySize;
       at + entrySize <= symbols.offset + symbols.size; at += entrySize) {
    const std::uint32_t name = file.Read<std::uint32_t>(at);
    // The 64-bit layout puts these small fields before the symbol's value and size, the 32-bit
    // layout after them.
    const unsigned char info = file.Read<unsigned char>(at + (wide ? 4 : 12));
    const unsigned char other = file.Read<unsigned char>(at + (wide ? 5 : 13));
    const std::uint16_t sectionIndex = file.Read<std::uint16_t>(at + (wide ? 6 : 14));
    // The high four bits hold the binding, the low four the symbol type: 0x12 gives binding 1,
    // global.
    const unsigned binding = info >> 4;
    const unsigned visibility = other & 3u;
    const bool global = binding == kBindGlobal || binding == kBindWeak || binding == kBindUnique;
    const bool visible = visibility != kVisibilityHidden && visibility != kVisibilityInternal;
    // Undefined entries are imports. Protected symbols count as visible, since other modules can
    // still bind to them.
    if (sectionIndex != kUndefinedSection && global && visible) {
      defined.push_back(file.String(names.offset + name));
    }
  }
  return defined;
}

}  // namespace

// Returns nullopt for a file of another format, an empty list when nothing is exported, and throws
// when the file cannot be opened or its tables are damaged. Names keep table order.
std::optional<std::vector<std::string>> ExportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Bytes file(std::move(data), path);
  // 64 bytes is the full 64-bit header, so the fixed header reads below stay inside the data.
  if (file.size() < 64) return std::nullopt;
  const auto magic = file.Read<std::uint32_t>(0);
  // The literal is split because the E would otherwise be taken as another hex digit of the
  // escape.
  if (std::memcmp(&magic,
                  "\x7f"
                  "ELF",
                  4) != 0) {
    return std::nullopt;
  }
  const auto elfClass = file.Read<unsigned char>(4);
  if ((elfClass != kClass32 && elfClass != kClass64) ||
      file.Read<unsigned char>(5) != kLittleEndian) {
    return std::nullopt;
  }
  const bool wide = elfClass == kClass64;
  const std::uint64_t sectionTable = file.Word(wide ? 40 : 32, wide);
  const auto sectionSize = file.Read<std::uint16_t>(wide ? 58 : 46);
  const auto sectionCount = file.Read<std::uint16_t>(wide ? 60 : 48);
  std::vector<Section> sections;
  // All headers are collected first, because a symbol table may link to a section that comes after
  // it.
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    sections.push_back(ReadSection(file, sectionTable + std::uint64_t{i} * sectionSize, wide));
  }
  std::vector<std::string> exported;
  for (const Section& section : sections) {
    if (section.type != kSectionDynamicSymbols) continue;
    if (section.link >= sections.size()) file.Damaged();
    for (std::string& name : DefinedSymbols(file, section, sections[section.link], wide)) {
      exported.push_back(std::move(name));
    }
  }
  return exported;
}

}  // namespace aihost
