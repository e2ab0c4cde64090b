// The ELF reader meets files others wrote: a small built library cut short or with a table
// pointing past its end, and images of both classes damaged the same ways, are refused as
// damaged, never read past their end; what is no little-endian ELF file is not read at all; the
// exported symbols are the defined global ones that others see, in both classes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ElfImage.h"
#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/system/ElfFile.h"
#include "host/system/ExportedSymbols.h"
#include "host/system/LoadTimeCode.h"

namespace {

using aihost::ElfFile;

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A library of either class as the readers see one: symbols of both tables, an init array reached
// through a relocation, a dynamic section.
std::string MadeLibrary(bool wide) {
  elfimage::Image image(wide);
  image.AddSymbols(".dynsym", ElfFile::kDynamicSymbols,
                   {elfimage::Symbol{"IPCProcessMsg", 0x1040}});
  image.AddSymbols(".symtab", ElfFile::kSymbolTable, {elfimage::Symbol{"IPCProcessMsg", 0x1040}});
  image.Add(".init_array", ElfFile::kInitArray, image.Words({0}), 0x3000);
  image.AddRelocations({{0x3000, 0x1040}});
  image.AddDynamic({{ElfFile::kTagInit, 0x1040}});
  return image.Bytes();
}

// Both readers of a file, in full.
void ReadWhole(const std::string& path) {
  aihost::ExportedSymbols(path);
  aihost::ReadLoadTimeCode(path);
}

struct Damage {
  const char* name;
  std::uint32_t section;  // the type of the section it damages; 0: the headers
  std::function<void(std::string&)> apply;
};

// The first section of `type` starts where the file ends.
std::function<void(std::string&)> PastTheEnd(std::uint32_t type) {
  return [type](std::string& bytes) {
    elfimage::Fields fields(bytes);
    fields.SetSectionOffset(fields.Find(type), bytes.size());
  };
}

// Each cuts the file inside a table or points one past its end.
const Damage kDamages[] = {
    {"CutAfterTheHeader", 0, [](std::string& bytes) { bytes.resize(64); }},
    {"CutInTheLastSectionHeader", 0,
     [](std::string& bytes) {
       const elfimage::Fields fields(bytes);
       bytes.resize(fields.SectionHeader(fields.NamesIndex()) + 10);
     }},
    {"SectionTableFarPastTheEnd", 0,
     [](std::string& bytes) { elfimage::Fields(bytes).SetSectionTable(bytes.size() + 4096); }},
    {"SectionNamesPastTheEnd", 0,
     [](std::string& bytes) {
       elfimage::Fields fields(bytes);
       fields.SetSectionOffset(fields.NamesIndex(), bytes.size());
     }},
    {"SectionNamesWithoutTheirEnd", 0,
     [](std::string& bytes) {
       elfimage::Fields fields(bytes);
       const std::uint64_t end = bytes.size();
       bytes += "unterminated";
       fields.SetSectionOffset(fields.NamesIndex(), end);
     }},
    {"ExportsPastTheEnd", ElfFile::kDynamicSymbols, PastTheEnd(ElfFile::kDynamicSymbols)},
    {"ExportNamesInNoSection", ElfFile::kDynamicSymbols,
     [](std::string& bytes) {
       elfimage::Fields fields(bytes);
       fields.SetSectionLink(fields.Find(ElfFile::kDynamicSymbols), 0xffff);
     }},
    // The first string table is the exports' names.
    {"ExportNamesPastTheEnd", elfimage::kStrings, PastTheEnd(elfimage::kStrings)},
    {"SymbolsPastTheEnd", ElfFile::kSymbolTable, PastTheEnd(ElfFile::kSymbolTable)},
    {"DynamicSectionPastTheEnd", ElfFile::kDynamic, PastTheEnd(ElfFile::kDynamic)},
    {"RelocationsPastTheEnd", ElfFile::kRelocationsAddend, PastTheEnd(ElfFile::kRelocationsAddend)},
    {"InitArrayPastTheEnd", ElfFile::kInitArray, PastTheEnd(ElfFile::kInitArray)},
};

// The library this build made (of the build's class; a 32-bit build's has relocations without
// addends, so that damage is skipped there), and one made here of each class, which has every
// table.
TEST(ElfFile, DamagedTablesAreRefused) {
  const struct {
    const char* name;
    bool made;
    std::string bytes;
  } sources[] = {{"built", false, Content(FixturePlugin("no-entry-point"))},
                 {"made, 32 bit", true, MadeLibrary(false)},
                 {"made, 64 bit", true, MadeLibrary(true)}};
  const ScratchFolder folder;
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    ASSERT_GT(source.bytes.size(), 64u);
    ASSERT_NO_THROW(ReadWhole(folder.Write("whole.so", source.bytes)));
    std::string whole = source.bytes;
    const elfimage::Fields fields(whole);
    for (const Damage& damage : kDamages) {
      if (damage.section != 0 && fields.Find(damage.section) == 0) {
        EXPECT_FALSE(source.made) << damage.name;
        EXPECT_EQ(damage.section, ElfFile::kRelocationsAddend) << damage.name;
        continue;
      }
      std::string bytes = source.bytes;
      damage.apply(bytes);
      const std::string damaged = folder.Write("damaged.so", bytes);
      try {
        ReadWhole(damaged);
        ADD_FAILURE() << damage.name << ": read";
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), damaged + ": damaged ELF tables") << damage.name;
      }
    }
  }
}

TEST(ElfFile, WhatIsNoLittleEndianElfFileIsNotRead) {
  const std::string library = MadeLibrary(false);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"shorter than a header", library.substr(0, 63)},
      {"no ELF magic",
       "\x7f"
       "ELV" +
           library.substr(4)},
      {"an unknown class", library.substr(0, 4) + '\3' + library.substr(5)},
      {"big-endian", library.substr(0, 5) + '\2' + library.substr(6)},
  };
  const ScratchFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.Write("file.so", c.bytes);
    EXPECT_EQ(aihost::ExportedSymbols(path), std::nullopt) << c.name;
    const auto report = aihost::ReadLoadTimeCode(path);
    EXPECT_FALSE(report.read) << c.name;
    EXPECT_EQ(report.whyNotRead,
              "not a little-endian ELF file; its load-time code is not read here")
        << c.name;
  }
  const std::string missing = folder.path() + "/missing.so";
  try {
    aihost::ExportedSymbols(missing);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), missing + ": cannot be read");
  }
}

TEST(ElfFile, ExportsAreTheDefinedGlobalSymbolsOthersSee) {
  using elfimage::Symbol;
  for (const bool wide : {false, true}) {
    elfimage::Image image(wide);
    image.AddSymbols(
        ".dynsym", ElfFile::kDynamicSymbols,
        {Symbol{"Global", 0x10}, Symbol{"Weak", 0x20, elfimage::kWeak},
         Symbol{"Unique", 0x30, elfimage::kUnique, elfimage::kObject},
         Symbol{"Protected", 0x40, elfimage::kGlobal, elfimage::kFunction, elfimage::kProtected},
         Symbol{"Local", 0x50, elfimage::kLocal},
         Symbol{"Hidden", 0x60, elfimage::kGlobal, elfimage::kFunction, elfimage::kHidden},
         Symbol{"Internal", 0x70, elfimage::kGlobal, elfimage::kFunction, elfimage::kInternal},
         Symbol{"Imported", 0, elfimage::kGlobal, elfimage::kFunction, elfimage::kDefault, 0}});
    // Only the dynamic table counts.
    image.AddSymbols(".symtab", ElfFile::kSymbolTable, {Symbol{"NotExported", 0x80}});
    const ScratchFolder folder;
    std::string bytes = image.Bytes();
    const std::vector<std::string> exports{"Global", "Weak", "Unique", "Protected"};
    EXPECT_EQ(aihost::ExportedSymbols(folder.Write("exports.so", bytes)), exports)
        << (wide ? "64" : "32");
    // The sections are found by their types: without their names (none, or an index past the
    // table), the exports are the same.
    for (const std::uint16_t names : {0, 0xfff0}) {
      elfimage::Fields(bytes).SetNamesIndex(names);
      EXPECT_EQ(aihost::ExportedSymbols(folder.Write("nameless.so", bytes)), exports)
          << (wide ? "64" : "32") << " names " << names;
    }
  }
}

}  // namespace
