// What ai-host writes, when writing goes wrong: a --report page is whole or not there (an earlier
// page survives a failed run and a failed write), every refused path names its real cause, and
// output lost on standard output ends ai-host with exit 1 and the cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"

namespace {

namespace fs = std::filesystem;

const std::string kKickoff = std::string(AI_EXAMPLES_DIR) + "/kickoff.toml";
const char* const kEarlierPage = "<html>the page of an earlier run</html>";

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(ReportPage, AFailedRunLeavesTheEarlierPageAsItWas) {
  ScratchFolder folder;
  const std::string page = folder.Write("r.html", kEarlierPage);
  const std::string notALibrary = folder.Write("not-a-library.so", "text");
  const std::vector<std::vector<std::string>> runs = {
      {"run", kKickoff, "--plugin", folder.path() + "/missing.so", "--report", page},
      {"run", kKickoff, "--plugin", notALibrary, "--report", page},
      {"validate", notALibrary, "--report", page},
  };
  for (const std::vector<std::string>& run : runs) {
    const ProgramResult result = RunAiHost(run);
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(Read(page), kEarlierPage) << result.err;
  }
  EXPECT_EQ(FilesIn(folder.path()).size(), 2u) << "a temporary file was left behind";
}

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

// A crash midway through a long match, once the page has begun: ai-host's crash report removes
// the half-written page and the earlier one stays.
TEST(ReportPage, ACrashLeavesTheEarlierPageAndNoPartialOne) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer reports crashes itself";
  ScratchFolder folder;
  std::string cycles;
  for (int i = 0; i < 100000; ++i) cycles += "[[cycle]]\nsend = ['plan']\n";
  const std::string scenario = folder.Write("long.toml", cycles);
  const std::string page = folder.Write("r.html", kEarlierPage);
  ProgramSetting setting;
  setting.signal = SIGSEGV;
  setting.signalWhen = [&folder] {
    for (const std::string& name : FilesIn(folder.path())) {
      std::error_code error;
      if (name.rfind(".r.html.", 0) == 0 && fs::file_size(folder.path() + "/" + name, error) > 0)
        return true;
    }
    return false;
  };
  const ProgramResult result = RunAiHost(
      {"run", scenario, "--plugin", FixturePlugin("faultless"), "--report", page}, setting);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("ai-host: the plug-in crashed (SIGSEGV)"), std::string::npos)
      << result.err;
  EXPECT_EQ(Read(page), kEarlierPage);
  EXPECT_EQ(FilesIn(folder.path()).size(), 2u) << "the half-written page was left behind";
}

// A symlink to an earlier page leads to the page, which is replaced; the link stays a link.
TEST(ReportPage, ThroughASymlinkReplacesThePageItNames) {
  ScratchFolder folder;
  const std::string page = folder.Write("pages/r.html", kEarlierPage);
  const std::string link = folder.path() + "/latest.html";
  fs::create_symlink("pages/r.html", link);
  const ProgramResult result =
      RunAiHost({"run", kKickoff, "--plugin", FixturePlugin("faultless"), "--report", link});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(Read(page), kEarlierPage);
  EXPECT_EQ(result.ErrLines().back(), "ai-host: report written to " + page);
}

// Past a file size limit every write fails (EFBIG) as on a full disk, midway through the page.
TEST(ReportPage, AWriteThatFailsMidwayLeavesNoPartialPage) {
  ScratchFolder folder;
  const std::string page = folder.Write("r.html", kEarlierPage);
  ProgramSetting setting;
  setting.fileSizeLimit = 4096;
  const ProgramResult result = RunAiHost({"run", kKickoff, "--report", page}, setting);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.ErrLines().back(), "ai-host: --report " + page +
                                          ": writing the file failed: File too large; an "
                                          "earlier page there is left as it was");
  EXPECT_EQ(Read(page), kEarlierPage);
  EXPECT_EQ(FilesIn(folder.path()).size(), 1u) << "a temporary file was left behind";
}

// Both commands check the path before they start, with the same words for each cause.
TEST(ReportPage, AnUnwritablePathNamesItsCauseBeforeTheRun) {
  ScratchFolder folder;
  const std::string file = folder.Write("file.txt", "");
  fs::create_symlink("loop", folder.path() + "/loop");
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {folder.path() + "/no-such-folder/r.html",
       "its folder " + folder.path() + "/no-such-folder does not exist"},
      {folder.path(), "is a folder"},
      {file + "/r.html", file + " is not a folder"},
      {"/dev/full", "is a device, not a regular file"},
      {folder.path() + "/loop", "is in a symlink loop"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"run", kKickoff, "--plugin", FixturePlugin("faultless")},
          std::vector<std::string>{"validate", FixturePlugin("faultless")}}) {
      std::vector<std::string> arguments = command;
      arguments.insert(arguments.end(), {"--report", c.path});
      const ProgramResult result = RunAiHost(arguments);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.out, "") << "ran although the report cannot be written";
      EXPECT_EQ(result.err, "ai-host: --report " + c.path + ": " + c.cause + "\n");
    }
  }
}

TEST(ReportPage, AFolderWithoutWritePermissionSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ScratchFolder folder;
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string page = folder.path() + "/r.html";
  const ProgramResult result =
      RunAiHost({"validate", FixturePlugin("faultless"), "--report", page});
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_EQ(result.err, "ai-host: --report " + page +
                            ": cannot create a file in its folder: Permission denied\n");
}

TEST(StandardOutput, AFullDiskEndsWithExit1NamingIt) {
  ProgramSetting full;
  full.standardOutput = "/dev/full";
  for (const std::vector<std::string>& command : {
           std::vector<std::string>{"run", kKickoff},
           std::vector<std::string>{"run", kKickoff, "--trace", "json"},
           std::vector<std::string>{"validate", FixturePlugin("faultless"), "--include",
                                    "exports-only-entry-point"},
           std::vector<std::string>{"validate", "--list"},
       }) {
    const ProgramResult result = RunAiHost(command, full);
    EXPECT_EQ(result.exitStatus, 1) << command.at(1);
    EXPECT_EQ(result.err, "ai-host: writing to standard output failed: No space left on device\n");
  }
}

// A reader that went away on purpose (`| head`) ends ai-host quietly by SIGPIPE, as it ends any
// filter; where SIGPIPE is ignored, the broken pipe is an output failure like a full disk.
TEST(StandardOutput, AReaderThatWentAwayEndsItBySigpipe) {
  ProgramSetting closed;
  closed.outputToClosedPipe = true;
  const ProgramResult killed = RunAiHost({"run", kKickoff}, closed);
  EXPECT_EQ(killed.signal, SIGPIPE);
  EXPECT_EQ(killed.err, "");
  closed.ignoreSigpipe = true;
  const ProgramResult ignored = RunAiHost({"run", kKickoff}, closed);
  EXPECT_EQ(ignored.exitStatus, 1);
  EXPECT_EQ(ignored.err, "ai-host: writing to standard output failed: Broken pipe\n");
}

}  // namespace
