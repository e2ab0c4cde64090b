// A small reader of ELF files (32 or 64 bit, little-endian), for the checks that read a plug-in's
// file rather than run it: its sections, its symbol tables, its dynamic section, and the words
// it stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace aihost {

class ElfFile {
 public:
  // The few section types and dynamic tags the checks read, as the ELF format numbers them.
  static constexpr std::uint32_t kSymbolTable = 2;        // SHT_SYMTAB
  static constexpr std::uint32_t kRelocationsAddend = 4;  // SHT_RELA
  static constexpr std::uint32_t kDynamic = 6;            // SHT_DYNAMIC
  static constexpr std::uint32_t kDynamicSymbols = 11;    // SHT_DYNSYM
  static constexpr std::uint32_t kInitArray = 14;         // SHT_INIT_ARRAY
  static constexpr std::uint32_t kFiniArray = 15;         // SHT_FINI_ARRAY
  static constexpr std::uint32_t kPreinitArray = 16;      // SHT_PREINIT_ARRAY
  static constexpr std::int64_t kTagInit = 12;            // DT_INIT
  static constexpr std::int64_t kTagFini = 13;            // DT_FINI

  struct Section {
    std::string name;
    std::uint32_t type = 0;
    std::uint32_t link = 0;
    std::uint64_t address = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entrySize = 0;
  };

  struct Symbol {
    std::string name;
    std::uint64_t value = 0;
    unsigned binding = 0;     // STB_*
    unsigned type = 0;        // STT_*
    unsigned visibility = 0;  // STV_*
    std::uint16_t section = 0;
  };

  // Nothing when the file is not a little-endian ELF file; raises std::runtime_error when it
  // cannot be read or its tables are damaged.
  static std::optional<ElfFile> Read(const std::string& path);

  const std::vector<Section>& sections() const { return sections_; }
  const Section* FindSection(const std::string& name) const;
  // The symbols of every section of `type` (kSymbolTable or kDynamicSymbols), null symbol left out.
  std::vector<Symbol> Symbols(std::uint32_t type) const;
  // The (tag, value) entries of the dynamic section, up to its end marker.
  std::vector<std::pair<std::int64_t, std::uint64_t>> DynamicEntries() const;
  // (address, addend) of every relocation with an addend (SHT_RELA sections).
  std::vector<std::pair<std::uint64_t, std::uint64_t>> RelocationAddends() const;
  // A pointer-sized word at a file offset.
  std::uint64_t Word(std::uint64_t offset) const;
  unsigned wordSize() const { return wide_ ? 8 : 4; }

 private:
  ElfFile(std::vector<char> data, std::string path, bool wide);
  template <typename T>
  T Read(std::uint64_t offset) const;
  std::string String(std::uint64_t offset) const;
  Section ReadSection(std::uint64_t at) const;
  [[noreturn]] void Damaged() const;

  std::vector<char> data_;
  std::string path_;
  bool wide_ = true;
  std::vector<Section> sections_;
};

}  // namespace aihost
