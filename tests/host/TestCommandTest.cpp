// `ai-host test` end to end: the examples meet their expectations, each kind of verdict (pass,
// miss, error) is told apart on screen and in the JUnit XML, and --update approves what came.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "support/BuiltPlugins.h"

namespace {

const std::string kExamples = AI_EXAMPLES_DIR;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Kills each process whose command line has `words` in a row, as the system's memory killer or a
// user would; tells whether there was one.
bool KillEachProcessWith(const std::vector<std::string>& words) {
  std::string wanted = "\n";
  for (const std::string& word : words) wanted += word + "\n";
  bool found = false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string command = ReadAll(entry.path().string() + "/cmdline");
    std::replace(command.begin(), command.end(), '\0', '\n');
    if (("\n" + command).find(wanted) == std::string::npos) continue;
    found = kill(std::stoi(pid), SIGKILL) == 0 || found;
  }
  return found;
}

class TestCommand : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"lstest-once", "lstest-on-status", "turn-once"}) {
      if (BuiltPluginPath(name).empty()) GTEST_SKIP() << name << " is not part of this build";
    }
  }
  ScratchFolder folder_;
};

TEST_F(TestCommand, ExamplesMeetTheirExpectations) {
  const std::string junit = folder_.path() + "/examples.xml";
  const ProgramResult result = RunAiHost({"test", kExamples, "--junit", junit, "--jobs", "3"});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  for (const char* file : {"lstest-once", "lstest-on-status", "turn-once"}) {
    EXPECT_TRUE(Has(result.out, "PASS " + kExamples + "/" + file + ".toml: ")) << result.out;
  }
  EXPECT_TRUE(Has(result.out, "expectations met")) << result.out;
  EXPECT_TRUE(Has(ReadAll(junit), "failures=\"0\" errors=\"0\"")) << ReadAll(junit);
}

TEST_F(TestCommand, TellsAMissAnErrorAndAPassApart) {
  folder_.Write("pass.toml",
                "plugin = \"turn-once\"\n[[cycle]]\nsend = [\"plan\"]\nstatus = 3\n"
                "expect_log = [\"Planning action ~!\"]\n");
  folder_.Write("miss.toml",
                "plugin = \"turn-once\"\nplan = 'Kick(\"1\")'\n[[cycle]]\nsend = [\"plan\"]\n"
                "status = 3\nexpect_plan = 'Kick(\"1\"), Turn(\"7\")'\n"
                "expect_edit_text = 'insert -1 Turn(\"75.0\")'\n");
  folder_.Write("throws.toml",
                "plugin = \"" + FixturePlugin("throws") + "\"\n[[cycle]]\nsend = [\"plan\"]\n");
  folder_.Write("broken.toml", "[[cycle]\n");
  folder_.Write("notes.txt", "not a scenario: left out of the folder's scenarios\n");
  folder_.Write("a-folder.toml/inside.toml", "[[cycle]]\n");  // a folder, left out too
  const std::string junit = folder_.path() + "/out.xml";
  const ProgramResult result = RunAiHost({"test", folder_.path(), "--junit", junit});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string miss = folder_.path() + "/miss.toml";
  EXPECT_TRUE(Has(result.out, "ERROR " + folder_.path() + "/broken.toml: ")) << result.out;
  EXPECT_TRUE(Has(result.out, "FAIL " + miss + ": 1 of 2 expectations missed (1 cycle)\n  " + miss +
                                  ":6: cycle 1: expect_plan: expected "
                                  "'Kick(\"1\"), Turn(\"7\")'\n      came "
                                  "'Kick(\"1\"), Turn(\"75.0\")'\n      plan diff "
                                  "(expected -> came): replaced 1 Turn(\"7\") by "
                                  "Turn(\"75.0\")\n"))
      << result.out;
  EXPECT_TRUE(Has(result.out, "PASS " + folder_.path() + "/pass.toml: 1 cycle, 1 expectation met"));
  EXPECT_TRUE(Has(result.out, "ERROR " + folder_.path() +
                                  "/throws.toml: the plug-in let an exception pass out"))
      << result.out;
  EXPECT_TRUE(Has(result.out, "4 scenarios: 1 passed, 1 missed an expectation, 2 errors\n"));
  // In name order, whichever child finished first.
  std::size_t last = 0;
  for (const char* name : {"/broken.toml", "/miss.toml", "/pass.toml", "/throws.toml"}) {
    const std::size_t at = result.out.find(folder_.path() + name + ": ");
    EXPECT_TRUE(at != std::string::npos && at >= last) << name << "\n" << result.out;
    last = at;
  }

  const std::string xml = ReadAll(junit);
  EXPECT_TRUE(Has(xml, "tests=\"4\" failures=\"1\" errors=\"2\"")) << xml;
  EXPECT_TRUE(Has(xml, "<failure message=\"FAIL " + miss + ": 1 of 2 expectations missed")) << xml;
  EXPECT_TRUE(Has(xml, "expected 'Kick(&quot;1&quot;), Turn(&quot;7&quot;)'")) << xml;
  EXPECT_TRUE(Has(xml, "<error message=\"ERROR " + folder_.path() + "/throws.toml")) << xml;
}

// A scenario file may be named with what XML must escape, and with bytes XML 1.0 cannot hold at
// all (shown as '?'), in the testcase's name and in the message and text of its error alike.
TEST_F(TestCommand, TheJUnitReportEscapesNamesAndMessages) {
  const std::string scenario = "plugin = \"turn-once\"\n[[cycle]]\nsend = [\"plan\"]\nstatus = 3\n";
  const std::string odd = "a\x01\x7f\t\rb &<\"q'>";
  folder_.Write(odd + ".toml", scenario);
  folder_.Write(odd + " broken.toml", "[[cycle]\n");
  const std::string junit = folder_.path() + "/out.xml";
  const ProgramResult result = RunAiHost({"test", folder_.path(), "--junit", junit});
  EXPECT_EQ(result.exitStatus, 1) << result.out;
  EXPECT_TRUE(Has(result.out, "2 scenarios: 1 passed, 0 missed an expectation, 1 error\n"))
      << result.out;

  const std::string xml = ReadAll(junit);
  const std::string name = folder_.path() + "/a??\t\rb &amp;&lt;&quot;q'&gt;";
  EXPECT_TRUE(Has(xml, "tests=\"2\" failures=\"0\" errors=\"1\"")) << xml;
  EXPECT_TRUE(Has(xml, "<testcase classname=\"ai-host test\" name=\"" + name + ".toml\" time=\""))
      << xml;
  EXPECT_TRUE(
      Has(xml, "<error message=\"ERROR " + name + " broken.toml: " + name + " broken.toml:1:"))
      << xml;
  EXPECT_TRUE(Has(xml, "\">ERROR " + name + " broken.toml: ")) << xml;
  EXPECT_EQ(xml.find_first_of("\x01\x7f"), std::string::npos) << xml;
  EXPECT_FALSE(Has(xml, "&<")) << xml;
}

// A scenario whose process is killed from outside (here while its plug-in hangs as it starts) is
// an error naming the signal; the others play on.
TEST_F(TestCommand, AScenarioKilledFromOutsideIsAnError) {
  const std::string hangs =
      folder_.Write("hangs.toml", "plugin = \"" + FixturePlugin("hangs-in-init") +
                                      "\"\n[[cycle]]\nsend = [\"plan\"]\n");
  const std::string passes =
      folder_.Write("passes.toml", "plugin = \"turn-once\"\n[[cycle]]\nsend = [\"plan\"]\n");
  const std::string junit = folder_.path() + "/out.xml";
  ProgramSetting setting;
  // The child that plays it (not ai-host itself, which names it too); then no signal to ai-host.
  setting.signalWhen = [&] { return KillEachProcessWith({"test", "--one", hangs}); };
  setting.signal = 0;
  const ProgramResult result =
      RunAiHost({"test", hangs, passes, "--junit", junit, "--jobs", "2"}, setting);
  EXPECT_EQ(result.exitStatus, 1) << result.out << result.err;
  EXPECT_EQ(result.out.rfind("ERROR " + hangs + ": ended by signal 9\n", 0), 0u) << result.out;
  EXPECT_TRUE(Has(result.out, "\nPASS " + passes + ": ")) << result.out;
  EXPECT_TRUE(Has(result.out, "2 scenarios: 1 passed, 0 missed an expectation, 1 error\n"))
      << result.out;
  EXPECT_TRUE(Has(ReadAll(junit), "<error message=\"ERROR " + hangs + ": ended by signal 9\">"))
      << ReadAll(junit);
}

// With no file descriptor left for the pipe to a scenario's child, that scenario is an error
// saying so, not a crash or a hang. One descriptor is free: enough to start, not for a pipe.
TEST_F(TestCommand, AScenarioThatCannotBeStartedIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime in ai-host needs a descriptor of its own";
#endif
  // valgrind keeps the open-files limit of the program it runs to itself (it reserves descriptors
  // of its own above it), so the limit the test sets would never reach ai-host. valgrind preloads
  // its own libraries into the program it runs, which is how the test sees it.
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr) {
    GTEST_SKIP() << "under valgrind, which keeps the open-files limit to itself";
  }
  const std::string scenario =
      folder_.Write("s.toml", "plugin = \"turn-once\"\n[[cycle]]\nsend = [\"plan\"]\n");
  ProgramSetting setting;
  setting.openFilesLimit = 4;
  const ProgramResult result = RunAiHost({"test", scenario}, setting);
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  EXPECT_EQ(result.out, "ERROR " + scenario +
                            ": cannot make a pipe: Too many open files\n1 scenario: 0 passed, 0 "
                            "missed an expectation, 1 error\n");
}

// When the verdicts cannot be put in place at the end (here a folder took the file's path while
// a scenario hung), the run fails saying so, and the temporary file beside it is gone.
TEST_F(TestCommand, AJUnitFileThatCannotBePutInPlaceFailsTheRun) {
  const std::string hangs =
      folder_.Write("hangs.toml", "plugin = \"" + FixturePlugin("hangs-in-init") +
                                      "\"\n[[cycle]]\nsend = [\"plan\"]\n");
  const std::string junit = folder_.path() + "/out.xml";
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ProgramSetting setting;
  setting.signalWhen = [&] {
    if (entries().size() < 2) return false;  // the temporary file is not there yet
    folder_.Write("out.xml/in-the-way", "");
    return KillEachProcessWith({"test", "--one", hangs});
  };
  setting.signal = 0;
  const ProgramResult result = RunAiHost({"test", hangs, "--junit", junit}, setting);
  EXPECT_EQ(result.exitStatus, 1) << result.out << result.err;
  const std::string prefix = "ai-host: --junit " + junit + ": cannot put the page in place: ";
  const std::string suffix = "; an earlier file there is left as it was\n";
  EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - std::min(result.err.size(), suffix.size())),
            suffix)
      << result.err;
  EXPECT_EQ(entries(), (std::vector<std::string>{"hangs.toml", "out.xml"}));
}

TEST_F(TestCommand, UpdateApprovesWhatCameAndKeepsTheFile) {
  const std::string scenario = folder_.Write(
      "s.toml",
      "# the author's comment\nplugin = \"lstest-on-status\"\nplan = 'Kick(\"1\")'\n\n"
      "[[cycle]]\nsend = [\"plan\"]  # on status 3\nstatus = 3\nexpect_plan = 'Kick(\"1\")'\n\n"
      "[[cycle]]\nsend = [\"world\"]\n");
  ASSERT_EQ(RunAiHost({"test", scenario}).exitStatus, 1);

  const ProgramResult update = RunAiHost({"test", scenario, "--update"});
  EXPECT_EQ(update.exitStatus, 0) << update.out << update.err;
  EXPECT_TRUE(Has(update.out, "UPDATED " + scenario + ": 3 expectations now stating what came"))
      << update.out;
  EXPECT_EQ(ReadAll(scenario),
            "# the author's comment\nplugin = \"lstest-on-status\"\nplan = 'Kick(\"1\")'\n\n"
            "[[cycle]]\nsend = [\"plan\"]  # on status 3\nstatus = 3\n"
            "expect_plan = 'Kick(\"1\"), LSTest(\"start\", \"100.0\")'\n\n"
            "[[cycle]]\nsend = [\"world\"]\nexpect_no_edit_text = true\n"
            "expect_plan = 'Kick(\"1\"), LSTest(\"start\", \"100.0\")'\n");
  EXPECT_EQ(RunAiHost({"test", scenario}).exitStatus, 0);
}

// What a scenario's own line says when it states nothing, names a library that is not there,
// or is approved with nothing to change or with no way to write it; the file stays as it was.
TEST_F(TestCommand, SaysWhatBecameOfEachScenarioAndLeavesItAsItWas) {
  const std::string cycle = "[[cycle]]\nsend = [\"plan\"]\nstatus = 3\n";
  const std::string met = "plugin = \"turn-once\"\n" + cycle +
                          "expect_edit_text = 'insert -1 Turn(\"75.0\")'\n"
                          "expect_plan = 'Turn(\"75.0\")'\nexpect_log = [\"Planning action ~!\"]\n";
  const std::string missed = "plugin = \"turn-once\"\n" + cycle + "expect_plan = 'Kick(\"1\")'\n";
  const struct {
    const char* name;
    std::string content;
    bool update;
    bool updateFolderInTheWay;  // where --update writes the new text before it renames it over
    int exitStatus;
    std::string line;  // @ for the scenario's path
    const char* summary;
  } rows[] = {
      {"no expectations", "plugin = \"turn-once\"\n" + cycle, false, false, 0,
       "PASS @: 1 cycle, no expectations stated (it ran to its end)", "1 passed, 0 missed"},
      {"no such plug-in", "plugin = \"/no/such/libAI.so\"\n" + cycle, false, false, 1,
       "ERROR @: /no/such/libAI.so: no such file; build the plug-in, or name another",
       "0 passed, 0 missed an expectation, 1 error\n"},
      {"update, all met", met, true, false, 0, "PASS @: every expectation already states what came",
       "1 passed, 0 missed"},
      {"update cannot write", missed, true, true, 1,
       "ERROR @: --update: cannot write the file; check its permissions",
       "0 passed, 0 missed an expectation, 1 error\n"},
  };
  for (const auto& row : rows) {
    ScratchFolder folder;
    const std::string scenario = folder.Write("s.toml", row.content);
    if (row.updateFolderInTheWay) folder.Write("s.toml.update/in-the-way", "");
    std::vector<std::string> arguments = {"test", scenario};
    if (row.update) arguments.push_back("--update");
    const ProgramResult result = RunAiHost(arguments);
    EXPECT_EQ(result.exitStatus, row.exitStatus) << row.name << "\n" << result.out << result.err;
    std::string line = row.line;
    line.replace(line.find('@'), 1, scenario);
    EXPECT_EQ(result.out.rfind(line + "\n1 scenario: " + row.summary, 0), 0u) << row.name << "\n"
                                                                              << result.out;
    EXPECT_EQ(ReadAll(scenario), row.content) << row.name;
  }
}

// A folder it may pass through but not list: the scenarios in it cannot be found.
TEST_F(TestCommand, AFolderItCannotListSaysSoBeforeItPlays) {
  const std::string locked = folder_.path() + "/locked";
  folder_.Write("locked/s.toml", "plugin = \"turn-once\"\n[[cycle]]\nsend = [\"plan\"]\n");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_exec);
  ProgramSetting setting;
  setting.boundByPermissions = true;
  const ProgramResult result = RunAiHost({"test", locked}, setting);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  if (result.exitStatus == kCannotDropPermissionPower) GTEST_SKIP() << "root passes permissions";
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "ai-host: " + locked + ": cannot be read; check its permissions\n");
}

TEST_F(TestCommand, RefusesWhatIsNoScenario) {
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string message;
  } rows[] = {
      {{"test", folder_.path() + "/none.toml"}, 1, folder_.path() + "/none.toml: no such file"},
      {{"test", folder_.path()}, 1, folder_.path() + ": holds no .toml scenario"},
      {{"test", kExamples, "--jobs", "0"}, 2, "--jobs"},
      {{"test"}, 2, "SCENARIO is required"},
  };
  for (const auto& row : rows) {
    const ProgramResult result = RunAiHost(row.arguments);
    EXPECT_EQ(result.exitStatus, row.exitStatus) << row.message;
    EXPECT_TRUE(Has(result.err, row.message)) << result.err;
  }
}

}  // namespace
