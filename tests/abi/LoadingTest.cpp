// The host library's loading of a plug-in, on every system: a fresh load gets process-wide state
// of its own, plain loads of one file share it, a library moved onto another unloads that one,
// and files that are no plug-in are refused. Where the system lets a test break the fresh load's
// copy (POSIX), the failure names the file and the cause and leaves no copy behind.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"
#include "host/session/RecordingHost.h"
#include "support/BuiltPlugins.h"

namespace {

using aihost::LoadError;
using aihost::PluginLibrary;
using aihost::PluginSession;

class Loading : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuiltPlugins().empty());
    path = BuiltPlugins().front().path;
  }

  // Whether a world request through `session` reaches the host: exactly when the library that
  // session talks to has an instance with a callback.
  bool WorldRequestIsHandled(const PluginSession& session) {
    host.ClearCalls();
    session.UpdateWorld();
    return !host.calls.empty();
  }

  std::string path;
  aihost::RecordingHost host;
};

TEST_F(Loading, FreshLoadsOfOneFileKeepTheirStateApart) {
  PluginSession first(PluginLibrary::LoadFresh(path));
  PluginSession second(PluginLibrary::LoadFresh(path));
  EXPECT_NE(first.library().entryPoint(), second.library().entryPoint());
  first.Start();
  EXPECT_TRUE(WorldRequestIsHandled(first));
  EXPECT_FALSE(WorldRequestIsHandled(second));
  second.Start();
  first.Destroy();
  EXPECT_FALSE(WorldRequestIsHandled(first));
  EXPECT_TRUE(WorldRequestIsHandled(second));
  second.Destroy();
}

TEST_F(Loading, PlainLoadsOfOneFileShareTheirState) {
  PluginSession first(PluginLibrary::Load(path));
  PluginSession second(PluginLibrary::Load(path));
  EXPECT_EQ(first.library().entryPoint(), second.library().entryPoint());
  first.Start();
  EXPECT_TRUE(WorldRequestIsHandled(second));
  second.Destroy();
  EXPECT_FALSE(WorldRequestIsHandled(first));
}

TEST_F(Loading, AFreshLoadOutlivesTheLoadsBeforeIt) {
  PluginLibrary kept = PluginLibrary::LoadFresh(path);
  { PluginLibrary dropped = PluginLibrary::LoadFresh(path); }
  PluginSession session(std::move(kept));
  session.Start();
  EXPECT_TRUE(WorldRequestIsHandled(session));
  session.Destroy();
}

TEST_F(Loading, FilesThatAreNoPluginAreRefusedWithTheirName) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() /
      ("ai-loading-test-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(directory);
  const std::string missing = (directory / "missing-plugin").string();
  const std::string garbage = (directory / "not-a-library").string();
  std::ofstream(garbage) << "this is text, not a library\n";
  for (const std::string& file : {missing, garbage}) {
    for (bool fresh : {false, true}) {
      try {
        fresh ? PluginLibrary::LoadFresh(file) : PluginLibrary::Load(file);
        ADD_FAILURE() << file << " was loaded";
      } catch (const LoadError& error) {
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
      }
    }
  }
  std::filesystem::remove_all(directory);
}

// The library a moved-onto object held is unloaded; the moved one keeps working under it.
TEST_F(Loading, MovingALibraryOntoAnotherUnloadsThatOne) {
  PluginLibrary fresh = PluginLibrary::LoadFresh(path);
  PluginLibrary plain = PluginLibrary::Load(path);
  const auto entry = plain.entryPoint();
  fresh = std::move(plain);
  PluginLibrary& same = fresh;
  fresh = std::move(same);
  EXPECT_EQ(fresh.entryPoint(), entry);
  EXPECT_EQ(fresh.path(), path);
  PluginSession session(std::move(fresh));
  session.Start();
  EXPECT_TRUE(WorldRequestIsHandled(session));
  session.Destroy();
}

#ifndef _WIN32
// TMPDIR decides where the copy goes; each case restores it.
class FreshLoadCopy : public Loading {
 protected:
  void SetUp() override {
    Loading::SetUp();
    const char* previous = std::getenv("TMPDIR");
    if (previous != nullptr) previous_ = previous;
    hadTemp_ = previous != nullptr;
    temp_ = std::filesystem::temp_directory_path() /
            ("ai-loading-test-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(temp_);
  }
  void TearDown() override {
    if (hadTemp_) {
      setenv("TMPDIR", previous_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    std::filesystem::remove_all(temp_);
  }
  std::string FreshLoadError(const std::string& file) {
    try {
      PluginLibrary::LoadFresh(file);
      return "loaded";
    } catch (const LoadError& error) {
      return error.what();
    }
  }

  std::filesystem::path temp_;

 private:
  std::string previous_;
  bool hadTemp_ = false;
};

TEST_F(FreshLoadCopy, WithoutAFolderForTheCopyNamesTheCause) {
  const struct {
    std::string temp;
    const char* cause;
  } cases[] = {
      {"/proc", "No such file or directory"},  // a folder no one can make folders in
      {(temp_ / "missing").string(), "No such file or directory"},
      {(temp_ / "file").string(), "Not a directory"},
  };
  std::ofstream(temp_ / "file") << "a file, not a folder\n";
  for (const auto& c : cases) {
    setenv("TMPDIR", c.temp.c_str(), 1);
    EXPECT_EQ(FreshLoadError(path),
              path + ": cannot create a temporary directory for a fresh load: " + c.cause)
        << c.temp;
  }
}

// The copy of an unreadable file fails (for root too, which then reaches the file as another user
// would); the folder made for it is removed.
TEST_F(FreshLoadCopy, ThatFailsLeavesNothingBehind) {
  setenv("TMPDIR", temp_.c_str(), 1);
  const std::string unreadable = (temp_ / "libAI.so").string();
  std::filesystem::copy_file(path, unreadable);
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  ASSERT_EQ(chmod(temp_.c_str(), 0777), 0);  // where the other user makes the copy's folder
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  const std::string error = FreshLoadError(unreadable);
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  }
  EXPECT_EQ(error, unreadable + ": cannot copy for a fresh load: Permission denied");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(temp_))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"libAI.so"});
}

#ifdef AI_NO_ENTRY_POINT_PLUGIN
TEST_F(FreshLoadCopy, OfALibraryWithoutTheEntryPointLeavesNothingBehind) {
  setenv("TMPDIR", temp_.c_str(), 1);
  const std::string library = AI_NO_ENTRY_POINT_PLUGIN;
  EXPECT_EQ(FreshLoadError(library),
            library + ": no IPCProcessMsg exported (is this a plug-in of this protocol?)");
  EXPECT_TRUE(std::filesystem::is_empty(temp_));
}
#endif
#endif

}  // namespace
