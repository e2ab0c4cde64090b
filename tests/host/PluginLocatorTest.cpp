// Where configuration names lead: the installed tree first, then the build tree; paths as they
// are; and a message naming every place tried when there is nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/Program.h"
#include "host/loading/PluginLocator.h"

namespace {

namespace fs = std::filesystem;
using aihost::LocateError;
using aihost::PluginLocator;

TEST(PluginLocator, FindsANameInTheInstalledTreeBeforeTheBuildTree) {
  ScratchFolder prefix;
  const PluginLocator locator(fs::path(prefix.path()) / "bin" / "ai-host", {"turn-once"});
  const std::string installed = prefix.Write("lib/ai/turn-once/libAI.so", "");
  const std::string built = prefix.Write("turn-once/libAI.so", "");
  EXPECT_EQ(locator.Resolve("turn-once"), installed);
  fs::remove(installed);
  EXPECT_EQ(locator.Resolve("turn-once"), built);
}

// A path is that file, made absolute: the system's loader would look a name without a '/' up in
// the library search path instead.
TEST(PluginLocator, MakesPathsAbsolute) {
  const PluginLocator locator("/opt/ai/bin/ai-host", {});
  for (const char* path : {"./libAI.so", "/x/y", "libAI.so", "plug.dll", "a/b"}) {
    EXPECT_TRUE(PluginLocator::LooksLikePath(path)) << path;
  }
  EXPECT_FALSE(PluginLocator::LooksLikePath("lstest-once"));
  const std::string here = fs::current_path().string();
  EXPECT_EQ(locator.Resolve("/abs/libAI.so", "/base"), "/abs/libAI.so");
  EXPECT_EQ(locator.Resolve("rel/libAI.so", "/base"), "/base/rel/libAI.so");
  EXPECT_EQ(locator.Resolve("libAI.so", "/base"), "/base/libAI.so");
  EXPECT_EQ(locator.Resolve("rel/libAI.so"), here + "/rel/libAI.so");
  EXPECT_EQ(locator.Resolve("libAI.so"), here + "/libAI.so");
  EXPECT_EQ(locator.Resolve("./libAI.so"), here + "/libAI.so");
  EXPECT_EQ(locator.Resolve("libAI.so", "examples"), here + "/examples/libAI.so");
}

TEST(PluginLocator, NamesEveryPathTriedWhenNothingIsThere) {
  const PluginLocator locator("/opt/ai/bin/ai-host", {"lstest-once", "turn-once"});
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"turn-once",
       "configuration 'turn-once' is not built (tried /opt/ai/lib/ai/turn-once/libAI.so, "
       "/opt/ai/turn-once/libAI.so); build it"},
      {"host-check",
       "configuration 'host-check' is not built (tried /opt/ai/lib/ai/host-check/libAI.so, "
       "/opt/ai/host-check/libAI.so); build it"},
      {"lstest",
       "unknown configuration 'lstest' (tried /opt/ai/lib/ai/lstest/libAI.so, "
       "/opt/ai/lstest/libAI.so); use one of lstest-once, turn-once, or give a path to a plug-in "
       "library"},
  };
  for (const auto& c : cases) {
    try {
      locator.Resolve(c.name);
      ADD_FAILURE() << c.name;
    } catch (const LocateError& error) {
      EXPECT_EQ(std::string(error.what()).find(c.message), 0u) << error.what();
    }
  }
}

}  // namespace
