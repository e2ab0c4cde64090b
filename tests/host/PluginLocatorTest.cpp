// Where configuration names lead: the installed tree first, then the build tree; paths as they
// are; and a message naming every place tried when there is nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
  for (const char* name : {"lstest-once", "so", "my.so.name"}) {
    EXPECT_FALSE(PluginLocator::LooksLikePath(name)) << name;
  }
  const std::string here = fs::current_path().string();
  EXPECT_EQ(locator.Resolve("/abs/libAI.so", "/base"), "/abs/libAI.so");
  EXPECT_EQ(locator.Resolve("rel/libAI.so", "/base"), "/base/rel/libAI.so");
  EXPECT_EQ(locator.Resolve("libAI.so", "/base"), "/base/libAI.so");
  EXPECT_EQ(locator.Resolve("rel/libAI.so"), here + "/rel/libAI.so");
  EXPECT_EQ(locator.Resolve("libAI.so"), here + "/libAI.so");
  EXPECT_EQ(locator.Resolve("./libAI.so"), here + "/libAI.so");
  EXPECT_EQ(locator.Resolve("libAI.so", "examples"), here + "/examples/libAI.so");
}

// The locator of the running test program: its build tree is the prefix's, so a built
// configuration is found there.
TEST(PluginLocator, TheRunningProgramsTreeIsSearched) {
  const PluginLocator locator = PluginLocator::ForThisProgram({"turn-once"});
  const fs::path program = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(locator.Candidates("turn-once").back(),
            program.parent_path().parent_path() / "turn-once" / "libAI.so");
  EXPECT_EQ(locator.configurations(), std::vector<std::string>{"turn-once"});
}

// Without a working folder, a relative path cannot be made absolute: it stays as given rather
// than being resolved against a folder that is gone.
TEST(PluginLocator, ARelativePathStaysAsGivenWithoutAWorkingFolder) {
  const fs::path here = fs::current_path();
  {
    const ScratchFolder gone;
    fs::current_path(gone.path());
  }
  const PluginLocator locator("/opt/ai/bin/ai-host", {});
  const std::string resolved = locator.Resolve("rel/libAI.so");
  fs::current_path(here);
  EXPECT_EQ(resolved, "rel/libAI.so");
}

TEST(PluginLocator, NamesEveryPathTriedWhenNothingIsThere) {
  const PluginLocator locator("/opt/ai/bin/ai-host", {"lstest-once", "turn-once"});
  const PluginLocator knowingNone("/opt/ai/bin/ai-host", {});
  // A folder where the library should be is no library.
  const ScratchFolder prefix;
  fs::create_directories(fs::path(prefix.path()) / "turn-once" / "libAI.so");
  const PluginLocator withAFolder(fs::path(prefix.path()) / "bin" / "ai-host", {"turn-once"});
  const struct {
    const PluginLocator& locator;
    const char* name;
    std::string message;
  } cases[] = {
      {locator, "turn-once",
       "configuration 'turn-once' is not built (tried /opt/ai/lib/ai/turn-once/libAI.so, "
       "/opt/ai/turn-once/libAI.so); build it"},
      {locator, "host-check",
       "configuration 'host-check' is not built (tried /opt/ai/lib/ai/host-check/libAI.so, "
       "/opt/ai/host-check/libAI.so); build it"},
      {locator, "lstest",
       "unknown configuration 'lstest' (tried /opt/ai/lib/ai/lstest/libAI.so, "
       "/opt/ai/lstest/libAI.so); use one of lstest-once, turn-once, or give a path to a plug-in "
       "library"},
      {knowingNone, "lstest",
       "unknown configuration 'lstest' (tried /opt/ai/lib/ai/lstest/libAI.so, "
       "/opt/ai/lstest/libAI.so); give a path to a plug-in library"},
      {withAFolder, "turn-once",
       "configuration 'turn-once' is not built (tried " + prefix.path() +
           "/lib/ai/turn-once/libAI.so, " + prefix.path() + "/turn-once/libAI.so); build it"},
  };
  for (const auto& c : cases) {
    try {
      c.locator.Resolve(c.name);
      ADD_FAILURE() << c.name;
    } catch (const LocateError& error) {
      EXPECT_EQ(std::string(error.what()).find(c.message), 0u) << error.what();
    }
  }
}

}  // namespace
