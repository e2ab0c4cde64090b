// What ai-host writes, when writing goes wrong: a --report page or --junit file is whole or not
// there (an earlier one survives a failed run and a failed write), every refused path names its
// real cause, and output lost on standard output ends ai-host with exit 1 and the cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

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

// A plug-in that aborts in its own code: the line names the signal, what the host was doing and
// how to look closer, and the page begun for the run goes with it. A path too long for the
// handler's buffer is cut, and the line still ends as it should.
TEST(ReportPage, APlugInThatAbortsIsNamedAndLeavesTheEarlierPage) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer reports crashes itself";
  ScratchFolder folder;
  const std::string page = folder.Write("r.html", kEarlierPage);
  const std::string plugin = FixturePlugin("crashes-in-init");
  const std::string longFolder = folder.path() + "/" + std::string(200, 'a') + "/" +
                                 std::string(200, 'b') + "/" + std::string(200, 'c') + "/" +
                                 std::string(200, 'd') + "/" + std::string(200, 'e');
  fs::create_directories(longFolder);
  const std::string longPath = longFolder + "/libAI.so";
  fs::create_symlink(plugin, longPath);
  const struct {
    std::vector<std::string> arguments;
    std::string shown;  // the plug-in as the line names it
  } cases[] = {
      {{"run", kKickoff, "--plugin", plugin, "--report", page}, plugin},
      {{"run", kKickoff, "--plugin", longPath}, longPath.substr(0, 1023)},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunAiHost(c.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              "ai-host: the plug-in crashed (SIGABRT) while handling IPC_MSG_INIT at "
              "the start; run `ai-host validate " +
                  c.shown + "` to find the fault\n");
  }
  EXPECT_EQ(Read(page), kEarlierPage);
  EXPECT_EQ(FilesIn(folder.path()).size(), 2u) << "the half-written page was left behind";
}

// A symlink to a page leads to the page, which is replaced or, when the link leads to no file
// yet, made where it points (through a chain of links); the link stays a link.
TEST(ReportPage, ThroughASymlinkWritesThePageItNames) {
  ScratchFolder folder;
  const std::string page = folder.Write("pages/r.html", kEarlierPage);
  const std::string link = folder.path() + "/latest.html";
  fs::create_symlink("pages/r.html", link);
  const std::string dangling = folder.path() + "/next.html";
  fs::create_symlink(folder.path() + "/pages/hop.html", dangling);
  fs::create_symlink("new.html", folder.path() + "/pages/hop.html");
  const struct {
    std::string link;
    std::string page;
  } cases[] = {
      {link, page},
      {dangling, folder.path() + "/pages/new.html"},
  };
  for (const auto& c : cases) {
    const ProgramResult result =
        RunAiHost({"run", kKickoff, "--plugin", FixturePlugin("faultless"), "--report", c.link});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_NE(Read(c.page), kEarlierPage);
    EXPECT_EQ(result.ErrLines().back(), "ai-host: report written to " + c.page);
  }
}

#ifdef __linux__
// An earlier page marked immutable (chattr +i), which no rename may replace; unmarked at the end,
// so that the scratch folder can go.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::string& file) : fd_(open(file.c_str(), O_RDONLY)) {
    int flags = 0;
    if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
    flags |= FS_IMMUTABLE_FL;
    marked_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  ~ImmutableFile() {
    int flags = 0;
    if (marked_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) close(fd_);
  }
  bool marked() const { return marked_; }

 private:
  int fd_;
  bool marked_ = false;
};

// The page is complete, but renaming it over the earlier one fails at the very end.
TEST(ReportPage, APageThatCannotBePutInPlaceLeavesTheEarlierOne) {
  ScratchFolder folder;
  const std::string page = folder.Write("r.html", kEarlierPage);
  const ImmutableFile immutable(page);
  if (!immutable.marked()) GTEST_SKIP() << "cannot mark a file immutable here (root on ext4 can)";
  const ProgramResult result =
      RunAiHost({"run", kKickoff, "--plugin", FixturePlugin("faultless"), "--report", page});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.ErrLines().back(), "ai-host: --report " + page +
                                          ": cannot put the page in place: Operation not "
                                          "permitted; an earlier page there is left as it was");
  EXPECT_EQ(Read(page), kEarlierPage);
  EXPECT_EQ(FilesIn(folder.path()).size(), 1u) << "a temporary file was left behind";
}
#endif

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
  fs::create_directory(folder.path() + "/pages");
  fs::create_symlink("pages", folder.path() + "/to-a-folder");
  fs::create_symlink("no-such-folder/r.html", folder.path() + "/to-nowhere");
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {folder.path() + "/no-such-folder/r.html",
       "its folder " + folder.path() + "/no-such-folder does not exist"},
      {folder.path(), "is a folder"},
      {folder.path() + "/to-a-folder", "is a folder"},  // a link is followed
      {file + "/r.html", file + " is not a folder"},
      {"/dev/full", "is a device, not a regular file"},
      {folder.path() + "/loop", "is in a symlink loop"},
      {folder.path() + "/to-nowhere",  // a link that leads to no file yet is followed too
       "its folder " + folder.path() + "/no-such-folder does not exist"},
      // The name fits, but the temporary file beside it, named after it, is too long.
      {folder.path() + "/" + std::string(250, 'r'),
       "cannot create a file in its folder: File name too long"},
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
  ScratchFolder folder;
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string page = folder.path() + "/r.html";
  ProgramSetting setting;
  setting.boundByPermissions = true;
  const ProgramResult result =
      RunAiHost({"validate", FixturePlugin("faultless"), "--report", page}, setting);
  fs::permissions(folder.path(), fs::perms::owner_all);
  if (result.exitStatus == kCannotDropPermissionPower) GTEST_SKIP() << "root writes anywhere";
  EXPECT_EQ(result.err, "ai-host: --report " + page +
                            ": cannot create a file in its folder: Permission denied\n");
}

// compare --report and test --junit write their file as run --report writes its page.
struct OutputFileCommand {
  std::string option;  // --report or --junit
  std::vector<std::string> command;
  // One that fails before there is anything to write (for test, a scenario that fails to play
  // is a verdict like any other).
  std::vector<std::string> failingCommand;
  std::string earlier;  // the words for the file it would have replaced
};

std::vector<OutputFileCommand> OutputFileCommands(const std::string& folder) {
  const std::string missing = folder + "/missing.so";
  return {
      {"--report",
       {"compare", kKickoff, "--plugin", FixturePlugin("faultless"), "--plugin", "turn-once"},
       {"compare", kKickoff, "--plugin", missing, "--plugin", "turn-once"},
       "an earlier page"},
      {"--junit",
       {"test", kKickoff, "--plugin", FixturePlugin("faultless")},
       {"test", folder + "/missing.toml"},
       "an earlier file"},
  };
}

std::vector<std::string> With(std::vector<std::string> command, const std::string& option,
                              const std::string& path) {
  command.insert(command.end(), {option, path});
  return command;
}

TEST(OutputFile, AFailedRunOrWriteLeavesTheEarlierFileAsItWas) {
  ScratchFolder folder;
  const std::string file = folder.Write("out", kEarlierPage);
  for (const OutputFileCommand& c : OutputFileCommands(folder.path())) {
    const ProgramResult failed = RunAiHost(With(c.failingCommand, c.option, file));
    EXPECT_EQ(failed.exitStatus, 1) << failed.err;
    EXPECT_EQ(Read(file), kEarlierPage) << failed.err;

    ProgramSetting setting;
    setting.fileSizeLimit = 100;
    const ProgramResult cut = RunAiHost(With(c.command, c.option, file), setting);
    EXPECT_EQ(cut.exitStatus, 1);
    EXPECT_EQ(cut.ErrLines().back(), "ai-host: " + c.option + " " + file +
                                         ": writing the file failed: File too large; " + c.earlier +
                                         " there is left as it was");
    EXPECT_EQ(Read(file), kEarlierPage);
    EXPECT_EQ(FilesIn(folder.path()).size(), 1u) << "a temporary file was left behind";

    const ProgramResult written = RunAiHost(With(c.command, c.option, file));
    EXPECT_NE(Read(file), kEarlierPage) << written.err;
    folder.Write("out", kEarlierPage);
  }
}

TEST(OutputFile, AFolderOrAMissingFolderIsNamedBeforeTheRun) {
  ScratchFolder folder;
  const std::string missingFolder = folder.path() + "/no-such-folder";
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {missingFolder + "/out", "its folder " + missingFolder + " does not exist"},
      {folder.path(), "is a folder"},
  };
  for (const OutputFileCommand& c : OutputFileCommands(folder.path())) {
    for (const auto& path : cases) {
      const ProgramResult result = RunAiHost(With(c.command, c.option, path.path));
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.out, "") << "ran although the file cannot be written";
      EXPECT_EQ(result.err, "ai-host: " + c.option + " " + path.path + ": " + path.cause + "\n");
    }
  }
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
  // A command that fails on its own says both, and keeps its own exit status.
  const ProgramResult failed = RunAiHost({"run", "missing.toml", "--trace", "json"}, full);
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.err,
            "ai-host: missing.toml: no such file; check the path\n"
            "ai-host: writing to standard output failed: No space left on device\n");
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
