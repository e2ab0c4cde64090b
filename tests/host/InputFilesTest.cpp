// What ai-host reads, as a careful user with hostile input meets it: a plug-in named by a path is
// that file, whatever the library search path says; only a regular file is read as a scenario,
// within a size limit, and every refusal names its real cause without blocking or eating memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "support/BuiltPlugins.h"

namespace {

namespace fs = std::filesystem;

const std::string kKickoff = std::string(AI_EXAMPLES_DIR) + "/kickoff.toml";

std::string LastLine(const ProgramResult& result) {
  const std::vector<std::string> lines = result.OutLines();
  return lines.empty() ? std::string() : lines.back();
}

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// turn-once as ./libX.so in the working folder, and lstest-once under the same name in a folder
// of LD_LIBRARY_PATH: the trace tells which one decided (a Turn or an LSTest at the end).
class NamedWithoutASlash : public testing::Test {
 protected:
  void SetUp() override {
    const std::string turnOnce = BuiltPluginPath("turn-once");
    const std::string lstestOnce = BuiltPluginPath("lstest-once");
    if (turnOnce.empty() || lstestOnce.empty()) GTEST_SKIP() << "needs turn-once and lstest-once";
    fs::copy_file(turnOnce, fs::path(here_.path()) / "libX.so");
    fs::copy_file(lstestOnce, fs::path(elsewhere_.path()) / "libX.so");
    setting_.workingFolder = here_.path();
    setting_.environment = {"LD_LIBRARY_PATH=" + elsewhere_.path()};
  }

  ScratchFolder here_;
  ScratchFolder elsewhere_;
  ProgramSetting setting_;
};

TEST_F(NamedWithoutASlash, RunLoadsTheFileInTheWorkingFolder) {
  const ProgramResult result = RunAiHost({"run", kKickoff, "--plugin", "libX.so"}, setting_);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(EndsWith(LastLine(result), "Kick(\"10\"), Turn(\"75.0\")")) << LastLine(result);
}

TEST_F(NamedWithoutASlash, AScenarioNamesTheFileBesideIt) {
  here_.Write("s.toml",
              "plugin = 'libX.so'\nplan = 'Kick(\"1\")'\n[[cycle]]\nsend = ['plan']\n"
              "status = 3\n");
  const ProgramResult result = RunAiHost({"run", "s.toml"}, setting_);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(EndsWith(LastLine(result), "host plan: Kick(\"1\"), Turn(\"75.0\")"))
      << LastLine(result);
}

TEST_F(NamedWithoutASlash, ValidateChecksTheFileInTheWorkingFolder) {
  const ProgramResult result =
      RunAiHost({"validate", "libX.so", "--include", "exports-only-entry-point"}, setting_);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.OutLines().at(0).rfind("validating " + here_.path() + "/libX.so: ", 0), 0u)
      << result.out;
}

struct Refusal {
  const char* name;
  std::vector<std::string> arguments;  // "@" stands for the scratch folder
  std::string message;                 // after "ai-host: "
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedInput : public testing::TestWithParam<Refusal> {};

// Each refusal is one line and exit 1, at once: nothing waits on a FIFO or reads a device.
TEST_P(RefusedInput, NamesTheCause) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo((folder.path() + "/fifo").c_str(), 0600), 0);
  fs::create_symlink("loop", folder.path() + "/loop");
  fs::resize_file(folder.Write("large.toml", ""), 64 * 1024 * 1024 + 1);
  const auto expand = [&folder](std::string text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
      text.replace(at, 1, folder.path());
    return text;
  };
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) arguments.push_back(expand(argument));
  const ProgramResult result = RunAiHost(arguments);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "ai-host: " + expand(GetParam().message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, RefusedInput,
    testing::Values(
        Refusal{"Folder", {"run", "@"}, "@: is a folder; give a scenario file"},
        Refusal{"Device",
                {"run", "/dev/zero"},
                "/dev/zero: is a device, not a regular file; give a scenario file"},
        Refusal{"Fifo",
                {"run", "@/fifo"},
                "@/fifo: is a FIFO (a named pipe), not a regular file; give a scenario file"},
        Refusal{
            "SymlinkLoop", {"run", "@/loop"}, "@/loop: is in a symlink loop; give a scenario file"},
        Refusal{"ReadError",
                {"run", "/proc/self/mem"},
                "/proc/self/mem: read error: Input/output error"},
        Refusal{"TooLarge",
                {"run", "@/large.toml"},
                "@/large.toml: is 67108865 bytes, larger than the limit of 67108864 bytes; "
                "--max-scenario-size raises the limit"},
        // Raised, the limit lets the file be read: its NULs are then a TOML error.
        Refusal{"LimitRaised",
                {"run", "@/large.toml", "--max-scenario-size", "65MB"},
                "@/large.toml:1:1: TOML syntax error: Error while parsing root table: expected "
                "keys, tables, whitespace or comments, saw '\\u0000'; fix the TOML syntax there"},
        Refusal{"PluginFifo",
                {"run", kKickoff, "--plugin", "@/fifo"},
                "@/fifo: is a FIFO (a named pipe), not a regular file (given by --plugin); build "
                "the plug-in, or name another"},
        Refusal{"ValidateFolder",
                {"validate", "@/"},
                "@/: is a folder; give the path of a plug-in library"},
        Refusal{"ValidateFifo",
                {"validate", "@/fifo"},
                "@/fifo: is a FIFO (a named pipe), not a regular file; give the path of a plug-in "
                "library"},
        Refusal{"ValidateDevice",
                {"validate", "/dev/null"},
                "/dev/null: is a device, not a regular file; give the path of a plug-in library"},
        Refusal{"ValidateSymlinkLoop",
                {"validate", "@/loop"},
                "@/loop: is in a symlink loop; give the path of a plug-in library"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// A file larger than the memory there is ends with a message naming it, not with
// std::bad_alloc.
TEST(InputFiles, OutOfMemoryNamesTheFile) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
  ScratchFolder folder;
  const std::string huge = folder.Write("huge.toml", "");
  fs::resize_file(huge, std::uintmax_t{512} * 1024 * 1024);
  ProgramSetting setting;
  setting.memoryLimit = 256LL * 1024 * 1024;
  const ProgramResult result = RunAiHost({"run", huge, "--max-scenario-size", "1GB"}, setting);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "ai-host: " + huge + ": out of memory while reading it; is it a scenario file?\n");
}

}  // namespace
