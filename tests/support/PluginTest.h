// A fixture for tests that drive a built plug-in through its entry point: each test gets a fresh
// load of the library (so one-shot state starts anew) and a recording host.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/session/PluginSession.h"
#include "host/session/RecordingHost.h"
#include "support/BuiltPlugins.h"

class PluginTest : public testing::Test {
 protected:
  // Loads the configuration's plug-in afresh; skips the test when this build did not make it.
  void Load(const std::string& configuration) {
    const std::string path = BuiltPluginPath(configuration);
    if (path.empty()) GTEST_SKIP() << configuration << " is not part of this build";
    session = std::make_unique<aihost::PluginSession>(aihost::PluginLibrary::LoadFresh(path));
  }

  void TearDown() override {
    if (session) session->Destroy();
  }

  aihost::RecordingHost host;
  std::unique_ptr<aihost::PluginSession> session;
};

// The same, run once for every plug-in the build made.
class EveryPluginTest : public PluginTest, public testing::WithParamInterface<BuiltPlugin> {
 protected:
  void SetUp() override { Load(GetParam().configuration); }
};

#define INSTANTIATE_FOR_EVERY_PLUGIN(Suite)                                      \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(BuiltPlugins()),           \
                           [](const testing::TestParamInfo<BuiltPlugin>& info) { \
                             return TestNameOf(info.param.configuration);        \
                           })
