// The load-time code read from a library's file: none in the built plug-ins, one constructor in
// the fixture that has one, with and without the symbol table (an installed library is often
// stripped), and nothing at all for a file that is not ELF. A stripped library built with a
// sanitizer is not read: its entries cannot be told apart. A coverage build gives every object a
// constructor that registers its counters, so the libraries' load-time code is not ours to test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/HostToolPaths.h"
#include "host/Program.h"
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

}  // namespace
