// The host library's loading of a plug-in, on every system: a fresh load gets process-wide state
// of its own, plain loads of one file share it, and files that are no plug-in are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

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

}  // namespace
