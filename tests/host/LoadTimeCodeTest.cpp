// The load-time code read from a library's file: none in the built plug-ins, one constructor in
// the fixture that has one, with and without the symbol table (an installed library is often
// stripped), and nothing at all for a file that is not ELF. A stripped library built with a
// sanitizer is not read: its entries cannot be told apart. A coverage build gives every object a
// constructor that registers its counters, so the libraries' load-time code is not ours to test
// there; small ELF images made here, 32 and 64 bit, show every kind of entry in every build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/ElfImage.h"
#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/system/ElfFile.h"
#include "host/system/LoadTimeCode.h"
#include "support/BuiltPlugins.h"

namespace {

namespace fs = std::filesystem;

std::string StrippedCopy(const ScratchFolder& folder, const std::string& library) {
  const std::string copy =
      folder.path() + "/stripped-" + fs::path(library).parent_path().filename().string() + ".so";
  fs::copy_file(library, copy, fs::copy_options::overwrite_existing);
  const std::string command = std::string(AI_STRIP_PROGRAM) + " --strip-all '" + copy + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return copy;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

#if defined(AI_COVERAGE)
#define SKIP_IN_A_COVERAGE_BUILD() \
  GTEST_SKIP() << "a coverage build registers each object's counters at load time"
#else
#define SKIP_IN_A_COVERAGE_BUILD() static_cast<void>(0)
#endif

// The stripped copy is read, unless the build has a sanitizer, which the report then names.
bool ReadsStripped(const aihost::LoadTimeCodeReport& report) {
  if (kSanitizerBuild) {
    EXPECT_FALSE(report.read);
    EXPECT_NE(report.whyNotRead.find("built with a sanitizer"), std::string::npos);
  }
  return !kSanitizerBuild;
}

TEST(LoadTimeCode, NoneInTheBuiltPluginsStrippedOrNot) {
  SKIP_IN_A_COVERAGE_BUILD();
  const ScratchFolder folder;
  for (const BuiltPlugin& plugin : BuiltPlugins()) {
    const auto named = aihost::ReadLoadTimeCode(plugin.path);
    EXPECT_TRUE(named.read) << plugin.path;
    EXPECT_EQ(named.code, std::vector<std::string>{}) << plugin.path;
    const auto unnamed = aihost::ReadLoadTimeCode(StrippedCopy(folder, plugin.path));
    if (!ReadsStripped(unnamed)) continue;
    EXPECT_TRUE(unnamed.read) << plugin.path;
    EXPECT_EQ(unnamed.code, std::vector<std::string>{}) << plugin.path;
  }
}

TEST(LoadTimeCode, AConstructorIsFoundStrippedOrNot) {
  SKIP_IN_A_COVERAGE_BUILD();
  const ScratchFolder folder;
  const std::string library = FixturePlugin("runs-code-at-load");
  const auto named = aihost::ReadLoadTimeCode(library);
  EXPECT_EQ(named.code,
            std::vector<std::string>{"a .init_array entry: (anonymous namespace)::CountLoad()"});
  const auto unnamed = aihost::ReadLoadTimeCode(StrippedCopy(folder, library));
  if (!ReadsStripped(unnamed)) return;
  ASSERT_EQ(unnamed.code.size(), 1u);
  EXPECT_EQ(unnamed.code[0].rfind("a .init_array entry: code at 0x", 0), 0u) << unnamed.code[0];
  EXPECT_NE(unnamed.code[0].find("(no symbol names it)"), std::string::npos);
}

TEST(LoadTimeCode, NothingToReadInAFileThatIsNotElf) {
  const ScratchFolder folder;
  const auto report = aihost::ReadLoadTimeCode(folder.Write("text.so", "not a library"));
  EXPECT_FALSE(report.read);
  EXPECT_NE(report.whyNotRead.find("not a little-endian ELF file"), std::string::npos);
  EXPECT_THROW(aihost::ReadLoadTimeCode(folder.path() + "/missing.so"), std::runtime_error);
}

// The functions the images' entries point at; 0x1080 is data, 0x1090 nothing named.
std::vector<elfimage::Symbol> FunctionNames() {
  using elfimage::Symbol;
  return {Symbol{"frame_dummy", 0x1010},
          Symbol{"_GLOBAL__sub_I_Plugin.cpp", 0x1020},
          Symbol{"_sub_I_00099_1", 0x1030},
          Symbol{"_ZN12_GLOBAL__N_19CountLoadEv", 0x1040},
          Symbol{"_GLOBAL__sub_D_Plugin.cpp", 0x1050},
          Symbol{"__do_global_dtors_aux", 0x1060},
          Symbol{"asan.module_ctor", 0x1070},
          Symbol{"table", 0x1080, elfimage::kGlobal, elfimage::kObject},
          Symbol{"StartCounting", 0x10a0},
          Symbol{"_ZN4Hook4initEv", 0x1200},
          Symbol{"undefined", 0}};
}

struct ImageCase {
  const char* name;
  std::function<void(elfimage::Image&)> build;
  std::vector<std::string> code;
  const char* whyNotRead = "";  // a part of it; empty: read
};

constexpr std::uint32_t kSymbols = aihost::ElfFile::kSymbolTable;
constexpr std::uint32_t kDynamicSymbols = aihost::ElfFile::kDynamicSymbols;

const ImageCase kImages[] = {
    {"NamedEntries",
     [](elfimage::Image& image) {
       image.Add(".init", elfimage::kProgramBits, "", 0x1000);
       image.Add(".fini", elfimage::kProgramBits, "", 0x1100);
       image.AddSymbols(".symtab", kSymbols, FunctionNames());
       image.Add(".init_array", aihost::ElfFile::kInitArray,
                 image.Words({0x1010, 0x1020, 0x1030, 0x1040, 0x1070, 0x10a0, ~0ull}));
       image.Add(".fini_array", aihost::ElfFile::kFiniArray, image.Words({0x1060, 0x1050}));
       image.Add(".preinit_array", aihost::ElfFile::kPreinitArray, image.Words({0x1080, 0x1090}));
       image.AddDynamic(
           {{1, 7}, {aihost::ElfFile::kTagInit, 0x1000}, {aihost::ElfFile::kTagFini, 0x1100}});
     },
     {"a .init_array entry: the static initialisation of Plugin.cpp (_GLOBAL__sub_I_Plugin.cpp)",
      "a .init_array entry: (anonymous namespace)::CountLoad()",
      "a .init_array entry: StartCounting",
      "a .init_array entry: code at 0xffffffffffffffff (no symbol names it)",
      "a .fini_array entry: the static destruction of Plugin.cpp (_GLOBAL__sub_D_Plugin.cpp)",
      "a .preinit_array entry: code at 0x1080 (no symbol names it)",
      "a .preinit_array entry: code at 0x1090 (no symbol names it)"}},
    // The older lists start and end with a 0 or an all-ones word, which call nothing.
    {"CtorsAndDtorsLists",
     [](elfimage::Image& image) {
       image.AddSymbols(".symtab", kSymbols, FunctionNames());
       image.Add(".ctors", elfimage::kProgramBits, image.Words({~0ull, 0x1040, 0}));
       image.Add(".dtors", elfimage::kProgramBits, image.Words({~0ull, 0x1060, 0x1050, 0}));
     },
     {"a .ctors entry: (anonymous namespace)::CountLoad()",
      "a .dtors entry: the static destruction of Plugin.cpp (_GLOBAL__sub_D_Plugin.cpp)"}},
    // A linker that leaves slot 0 puts the address into the relocation's addend.
    {"AddressInARelocation",
     [](elfimage::Image& image) {
       image.AddSymbols(".symtab", kSymbols, FunctionNames());
       image.Add(".init_array", aihost::ElfFile::kInitArray, image.Words({0, 0}), 0x3000);
       image.AddRelocations({{0x2ff8, 0x1060}, {0x3000, 0x1040}});
     },
     {"a .init_array entry: (anonymous namespace)::CountLoad()",
      "a .init_array entry: code at 0x0 (no symbol names it)"}},
    // The dynamic section ends where its size says, with or without its end marker.
    {"HooksOutsideTheToolchainsSections",
     [](elfimage::Image& image) {
       image.Add(".init", elfimage::kProgramBits, "", 0x1000);
       image.AddSymbols(".symtab", kSymbols, FunctionNames());
       image.AddDynamic({{aihost::ElfFile::kTagInit, 0x1300}, {aihost::ElfFile::kTagFini, 0x1200}},
                        false);
     },
     {"DT_INIT, a load hook set at link time: code outside the toolchain's .init section",
      "DT_FINI, a load hook set at link time: Hook::init()"}},
    // Without names, the first entry of each array is taken for crtbegin's; the older lists and
    // the preinit array have none of crtbegin's. Imports and a defined __asan_ symbol are no
    // sanitizer runtime.
    {"Stripped",
     [](elfimage::Image& image) {
       image.AddSymbols(".dynsym", kDynamicSymbols,
                        {elfimage::Symbol{"malloc", 0, elfimage::kGlobal, elfimage::kFunction,
                                          elfimage::kDefault, 0},
                         elfimage::Symbol{"__asan_lookalike", 0x1010}});
       image.Add(".init_array", aihost::ElfFile::kInitArray, image.Words({0x1010, 0x1040}));
       image.Add(".fini_array", aihost::ElfFile::kFiniArray, image.Words({0x1060}));
       image.Add(".preinit_array", aihost::ElfFile::kPreinitArray, image.Words({0x1090}));
       image.Add(".ctors", elfimage::kProgramBits, image.Words({~0ull, 0x10a0, 0}));
       image.AddDynamic({{aihost::ElfFile::kTagFini, 0x1200}});
     },
     {"a .init_array entry: code at 0x1040 (no symbol names it)",
      "a .preinit_array entry: code at 0x1090 (no symbol names it)",
      "a .ctors entry: code at 0x10a0 (no symbol names it)",
      "DT_FINI, a load hook set at link time: code outside the toolchain's .fini section"}},
    {"StrippedWithASanitizer",
     [](elfimage::Image& image) {
       image.AddSymbols(".dynsym", kDynamicSymbols,
                        {elfimage::Symbol{"__asan_init", 0, elfimage::kGlobal, elfimage::kFunction,
                                          elfimage::kDefault, 0}});
       image.Add(".init_array", aihost::ElfFile::kInitArray, image.Words({0x1010, 0x1040}));
     },
     {},
     "stripped of its symbol table and built with a sanitizer"},
};

TEST(LoadTimeCode, OfAnImageNamesTheLibrarysOwnCodeOnly) {
  const ScratchFolder folder;
  for (const ImageCase& image : kImages) {
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(image.name) + (wide ? " (64 bit)" : " (32 bit)"));
      elfimage::Image built(wide);
      image.build(built);
      const auto report = aihost::ReadLoadTimeCode(folder.Write("image.so", built.Bytes()));
      std::vector<std::string> expected = image.code;
      // A 32-bit word of all ones.
      if (!wide) {
        for (std::string& line : expected) {
          const auto at = line.find("0xffffffffffffffff");
          if (at != std::string::npos) line.replace(at, 18, "0xffffffff");
        }
      }
      EXPECT_EQ(report.code, expected);
      EXPECT_EQ(report.read, *image.whyNotRead == '\0');
      EXPECT_NE(report.whyNotRead.find(image.whyNotRead), std::string::npos) << report.whyNotRead;
    }
  }
}

}  // namespace
