// Small ELF files made in a test, 32 or 64 bit, with exactly the sections a case needs: symbol
// tables, init and fini arrays, relocations with addends, a dynamic section. The toolchain that
// builds the tests makes only one class and fills its libraries with its own entries; these
// images show the readers both classes and every kind of entry, in every build. And the field
// offsets of the format, for corrupting a file a test has read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace elfimage {

constexpr std::uint32_t kProgramBits = 1;  // SHT_PROGBITS, the type of .ctors, .init, ...
constexpr std::uint32_t kStrings = 3;      // SHT_STRTAB

constexpr unsigned char kLocal = 0, kGlobal = 1, kWeak = 2, kUnique = 10;  // STB_*
constexpr unsigned char kObject = 1, kFunction = 2;                        // STT_*
constexpr unsigned char kDefault = 0, kInternal = 1, kHidden = 2, kProtected = 3;

struct Symbol {
  std::string name;
  std::uint64_t value = 0;
  unsigned char binding = kGlobal;
  unsigned char type = kFunction;
  unsigned char visibility = kDefault;
  std::uint16_t section = 1;  // 0: undefined
};

// Where the fields of the file header and of a section header lie in a file of either class.
struct Layout {
  bool wide = true;
  unsigned sectionTable() const { return wide ? 40 : 32; }  // e_shoff
  unsigned sectionCount() const { return wide ? 60 : 48; }  // e_shnum
  unsigned namesIndex() const { return wide ? 62 : 50; }    // e_shstrndx
  unsigned headerSize() const { return wide ? 64 : 40; }    // one section header
  // Within a section header.
  unsigned type() const { return 4; }
  unsigned offset() const { return wide ? 24 : 16; }
  unsigned size() const { return wide ? 32 : 20; }
  unsigned link() const { return wide ? 40 : 24; }
};

inline void Put(std::string& bytes, std::uint64_t at, std::uint64_t value, unsigned size) {
  if (bytes.size() < at + size) bytes.resize(at + size, '\0');
  for (unsigned i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

inline std::uint64_t Get(const std::string& bytes, std::uint64_t at, unsigned size) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
  return value;
}

// A file's section headers, as a test corrupts them.
class Fields {
 public:
  explicit Fields(std::string& bytes) : bytes_(bytes), layout_{bytes.at(4) == 2} {}
  unsigned word() const { return layout_.wide ? 8 : 4; }
  std::uint64_t SectionHeader(unsigned index) const {
    return Get(bytes_, layout_.sectionTable(), word()) +
           std::uint64_t{index} * layout_.headerSize();
  }
  // The index of the first section of `type`.
  unsigned Find(std::uint32_t type) const {
    const auto count = static_cast<unsigned>(Get(bytes_, layout_.sectionCount(), 2));
    for (unsigned i = 0; i < count; ++i) {
      if (Get(bytes_, SectionHeader(i) + layout_.type(), 4) == type) return i;
    }
    return 0;
  }
  unsigned NamesIndex() const {
    return static_cast<unsigned>(Get(bytes_, layout_.namesIndex(), 2));
  }
  std::uint64_t SectionOffset(unsigned index) const {
    return Get(bytes_, SectionHeader(index) + layout_.offset(), word());
  }
  void SetSectionOffset(unsigned index, std::uint64_t value) {
    Put(bytes_, SectionHeader(index) + layout_.offset(), value, word());
  }
  void SetSectionLink(unsigned index, std::uint32_t value) {
    Put(bytes_, SectionHeader(index) + layout_.link(), value, 4);
  }
  void SetSectionTable(std::uint64_t value) { Put(bytes_, layout_.sectionTable(), value, word()); }
  void SetNamesIndex(std::uint16_t value) { Put(bytes_, layout_.namesIndex(), value, 2); }
  const Layout& layout() const { return layout_; }

 private:
  std::string& bytes_;
  Layout layout_;
};

class Image {
 public:
  explicit Image(bool wide) : wide_(wide) { sections_.push_back({}); }

  unsigned word() const { return wide_ ? 8 : 4; }

  // Adds a section and returns its index.
  unsigned Add(std::string name, std::uint32_t type, std::string data, std::uint64_t address = 0,
               std::uint32_t link = 0) {
    sections_.push_back({std::move(name), type, std::move(data), address, link});
    return static_cast<unsigned>(sections_.size() - 1);
  }

  // Pointer-sized words, as an array section holds them.
  std::string Words(const std::vector<std::uint64_t>& values) const {
    std::string bytes;
    for (const std::uint64_t value : values) Put(bytes, bytes.size(), value, word());
    return bytes;
  }

  // A symbol table of `type` (SHT_SYMTAB or SHT_DYNSYM) and its string table; null symbol first.
  void AddSymbols(const std::string& name, std::uint32_t type, const std::vector<Symbol>& symbols) {
    std::string names(1, '\0');
    std::string table(wide_ ? 24 : 16, '\0');
    for (const Symbol& symbol : symbols) {
      std::string entry;
      const auto info = static_cast<std::uint64_t>((symbol.binding << 4) | symbol.type);
      Put(entry, 0, names.size(), 4);
      if (wide_) {
        Put(entry, 4, info, 1);
        Put(entry, 5, symbol.visibility, 1);
        Put(entry, 6, symbol.section, 2);
        Put(entry, 8, symbol.value, 8);
        Put(entry, 16, 0, 8);
      } else {
        Put(entry, 4, symbol.value, 4);
        Put(entry, 8, 0, 4);
        Put(entry, 12, info, 1);
        Put(entry, 13, symbol.visibility, 1);
        Put(entry, 14, symbol.section, 2);
      }
      table += entry;
      names += symbol.name + '\0';
    }
    const unsigned strings = Add(name == ".symtab" ? ".strtab" : ".dynstr", kStrings, names);
    Add(name, type, table, 0, strings);
  }

  // (address, addend) relocations, in a SHT_RELA section.
  void AddRelocations(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& relocations) {
    std::vector<std::uint64_t> words;
    for (const auto& [address, addend] : relocations)
      words.insert(words.end(), {address, 8, addend});
    Add(".rela.dyn", 4, Words(words));
  }

  // (tag, value) entries and the end marker (unless left out), in a SHT_DYNAMIC section.
  void AddDynamic(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& entries,
                  bool endMarker = true) {
    std::vector<std::uint64_t> words;
    for (const auto& [tag, value] : entries) words.insert(words.end(), {tag, value});
    if (endMarker) words.insert(words.end(), {0, 0});
    Add(".dynamic", 6, Words(words));
  }

  // The file: header, the sections' data, their names, then the section header table.
  std::string Bytes() const {
    Image named = *this;
    std::string names(1, '\0');
    for (Section& section : named.sections_) {
      section.nameOffset = section.name.empty() ? 0 : names.size();
      if (!section.name.empty()) names += section.name + '\0';
    }
    named.sections_.push_back({".shstrtab", kStrings, std::string(), 0, 0, names.size()});
    named.sections_.back().data = names + ".shstrtab" + '\0';
    return named.Laid();
  }

 private:
  struct Section {
    std::string name;
    std::uint32_t type = 0;
    std::string data;
    std::uint64_t address = 0;
    std::uint32_t link = 0;
    std::uint64_t nameOffset = 0;
  };

  std::string Laid() const {
    const Layout layout{wide_};
    std::string bytes(
        "\x7f"
        "ELF",
        4);
    Put(bytes, 4, wide_ ? 2 : 1, 1);  // class
    Put(bytes, 5, 1, 1);              // little-endian
    Put(bytes, 6, 1, 1);              // version
    bytes.resize(64, '\0');           // the 64-bit header's size; a 32-bit one is padded
    std::vector<std::uint64_t> offsets;
    for (const Section& section : sections_) {
      offsets.push_back(bytes.size());
      bytes += section.data;
    }
    while (bytes.size() % 8 != 0) bytes += '\0';
    const std::uint64_t table = bytes.size();
    Put(bytes, layout.sectionTable(), table, word());
    Put(bytes, layout.sectionTable() + word() + 10, layout.headerSize(), 2);  // e_shentsize
    Put(bytes, layout.sectionCount(), sections_.size(), 2);
    Put(bytes, layout.namesIndex(), sections_.size() - 1, 2);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      const Section& section = sections_[i];
      const std::uint64_t at = table + i * layout.headerSize();
      Put(bytes, at, section.nameOffset, 4);
      Put(bytes, at + layout.type(), section.type, 4);
      Put(bytes, at + (wide_ ? 16 : 12), section.address, word());
      Put(bytes, at + layout.offset(), offsets[i], word());
      Put(bytes, at + layout.size(), section.data.size(), word());
      Put(bytes, at + layout.link(), section.link, 4);
      Put(bytes, at + layout.headerSize() - word(), 0, word());  // entry size: the default
    }
    return bytes;
  }

  bool wide_;
  std::vector<Section> sections_;
};

}  // namespace elfimage
