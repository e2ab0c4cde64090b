/*
 * Loads an ELF file whole into memory and decodes its tables at offsets that depend on the word
 * size. The static Read checks the identification bytes, then fills sections_, and only then the
 * names, because these lie in one of the sections. Later queries walk sections_ and fetch fields
 * through the bounds-checked member template Read, which throws through Damaged.
 */
#include "host/system/ElfFile.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace aihost {
namespace {

constexpr unsigned char kClass32 = 1;
constexpr unsigned char kClass64 = 2;
constexpr unsigned char kLittleEndian = 1;

// The whole stream, read in large blocks: a plug-in file is megabytes, too many to read a
// character at a time.
std::vector<char> WholeStream(std::istream& in) {
  std::vector<char> data;
  char block[1 << 14];
  // The last short block makes read fail but still counts: 20000 bytes arrive as 16384, then 3616,
  // and a third read of 0 ends the loop.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    data.insert(data.end(), block, block + in.gcount());
  }
  return data;
}

}  // namespace

ElfFile::ElfFile(std::vector<char> data, std::string path, bool wide)
    : data_(std::move(data)), path_(std::move(path)), wide_(wide) {}

template <typename T>
T ElfFile::Read(std::uint64_t offset) const {
  // The first test keeps the subtraction from wrapping. With 100 bytes, a 4-byte read at 98 has 2
  // left and is damaged.
  if (offset > data_.size() || data_.size() - offset < sizeof(T)) Damaged();
  T value;
  // Copied rather than cast, since the offset may not be aligned for T.
  std::memcpy(&value, data_.data() + offset, sizeof value);
  return value;
}

// Little-endian fields are read as host values; hosts that run these checks are little-endian.
std::uint64_t ElfFile::Word(std::uint64_t offset) const {
  return wide_ ? Read<std::uint64_t>(offset) : Read<std::uint32_t>(offset);
}

std::string ElfFile::String(std::uint64_t offset) const {
  if (offset >= data_.size()) Damaged();
  const auto at = static_cast<std::size_t>(offset);  // below the size, checked above
  const char* begin = data_.data() + at;
  // The search stops at the end of the data, so an unterminated name is reported rather than read
  // past.
  const void* end = std::memchr(begin, '\0', data_.size() - at);
  if (end == nullptr) Damaged();
  return std::string(begin, static_cast<const char*>(end));
}

void ElfFile::Damaged() const { throw std::runtime_error(path_ + ": damaged ELF tables"); }

ElfFile::Section ElfFile::ReadSection(std::uint64_t at) const {
  Section section;
  // The type sits at the same place in both classes; the later fields shift because addresses,
  // offsets and sizes are 8 bytes wide instead of 4. The name offset at +0 is read afterwards.
  section.type = Read<std::uint32_t>(at + 4);
  if (wide_) {
    section.address = Read<std::uint64_t>(at + 16);
    section.offset = Read<std::uint64_t>(at + 24);
    section.size = Read<std::uint64_t>(at + 32);
    section.link = Read<std::uint32_t>(at + 40);
    section.entrySize = Read<std::uint64_t>(at + 56);
  } else {
    section.address = Read<std::uint32_t>(at + 12);
    section.offset = Read<std::uint32_t>(at + 16);
    section.size = Read<std::uint32_t>(at + 20);
    section.link = Read<std::uint32_t>(at + 24);
    section.entrySize = Read<std::uint32_t>(at + 36);
  }
  return section;
}

std::optional<ElfFile> ElfFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<char> data = WholeStream(in);
  // 64 bytes is the size of the 64-bit header. The literal is split because the E would otherwise
  // count as a hex digit of \x7f.
  if (data.size() < 64 || std::memcmp(data.data(),
                                      "\x7f"
                                      "ELF",
                                      4) != 0)
    return std::nullopt;
  const auto elfClass = static_cast<unsigned char>(data[4]);
  if ((elfClass != kClass32 && elfClass != kClass64) ||
      static_cast<unsigned char>(data[5]) != kLittleEndian) {
    return std::nullopt;
  }
  ElfFile file(std::move(data), path, elfClass == kClass64);
  const bool wide = file.wide_;
  const std::uint64_t table = file.Word(wide ? 40 : 32);
  const auto entrySize = file.Read<std::uint16_t>(wide ? 58 : 46);
  const auto count = file.Read<std::uint16_t>(wide ? 60 : 48);
  const auto namesIndex = file.Read<std::uint16_t>(wide ? 62 : 50);
  for (std::uint16_t i = 0; i < count; ++i) {
    // The step comes from the header: with a table at 1000 and entries of 64 bytes, section 2 is
    // read at 1128.
    file.sections_.push_back(file.ReadSection(table + std::uint64_t{i} * entrySize));
  }
  // Index 0 means that there is no name table. Then, or with an index out of range, the names stay
  // empty.
  if (namesIndex != 0 && namesIndex < file.sections_.size()) {
    const std::uint64_t names = file.sections_[namesIndex].offset;
    for (std::uint16_t i = 0; i < count; ++i) {
      const auto nameOffset = file.Read<std::uint32_t>(table + std::uint64_t{i} * entrySize);
      file.sections_[i].name = file.String(names + nameOffset);
    }
  }
  return file;
}

// The first match wins when names repeat. The pointer refers into sections_, so it must not
// outlive this object.
const ElfFile::Section* ElfFile::FindSection(const std::string& name) const {
  for (const Section& section : sections_) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

std::vector<ElfFile::Symbol> ElfFile::Symbols(std::uint32_t type) const {
  std::vector<Symbol> symbols;
  for (const Section& table : sections_) {
    if (table.type != type) continue;
    // A symbol table's link is the index of the string section that holds its names.
    if (table.link >= sections_.size()) Damaged();
    const Section& names = sections_[table.link];
    // A missing entry size falls back to the standard one. A 64-bit table at 1000 with size 72
    // yields the entries at 1024 and 1048; an incomplete last entry is ignored.
    const std::uint64_t step = table.entrySize != 0 ? table.entrySize : (wide_ ? 24 : 16);
    // Entry 0 is the null symbol.
    for (std::uint64_t at = table.offset + step; at + step <= table.offset + table.size;
         at += step) {
      Symbol symbol;
      const auto name = Read<std::uint32_t>(at);
      // The 32-bit layout puts value and size before info, the 64-bit layout after the section
      // index.
      const auto info = Read<unsigned char>(at + (wide_ ? 4 : 12));
      symbol.visibility = Read<unsigned char>(at + (wide_ ? 5 : 13)) & 3u;
      symbol.section = Read<std::uint16_t>(at + (wide_ ? 6 : 14));
      symbol.value = wide_ ? Read<std::uint64_t>(at + 8) : Read<std::uint32_t>(at + 4);
      // Info packs two fields: 0x12 is binding 1 and type 2.
      symbol.binding = info >> 4;
      symbol.type = info & 0xfu;
      symbol.name = String(names.offset + name);
      symbols.push_back(std::move(symbol));
    }
  }
  return symbols;
}

std::vector<std::pair<std::int64_t, std::uint64_t>> ElfFile::DynamicEntries() const {
  std::vector<std::pair<std::int64_t, std::uint64_t>> entries;
  for (const Section& dynamic : sections_) {
    if (dynamic.type != kDynamic) continue;
    const std::uint64_t step = 2 * wordSize();
    for (std::uint64_t at = dynamic.offset; at + step <= dynamic.offset + dynamic.size;
         at += step) {
      // A 32-bit tag is read as signed so that it keeps its sign when widened: 0xFFFFFFFF becomes
      // -1.
      const auto tag = static_cast<std::int64_t>(
          wide_ ? Read<std::uint64_t>(at) : static_cast<std::uint64_t>(Read<std::int32_t>(at)));
      if (tag == 0) break;  // DT_NULL
      entries.emplace_back(tag, Word(at + wordSize()));
    }
  }
  return entries;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> ElfFile::RelocationAddends() const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> addends;
  for (const Section& relocations : sections_) {
    if (relocations.type != kRelocationsAddend) continue;
    const std::uint64_t step = 3 * wordSize();
    for (std::uint64_t at = relocations.offset; at + step <= relocations.offset + relocations.size;
         at += step) {
      // An entry is three words: address, info and addend. The info word is skipped, so with
      // 8-byte words the addend is at +16.
      addends.emplace_back(Word(at), Word(at + 2 * wordSize()));
    }
  }
  return addends;
}

}  // namespace aihost
