// The commands of docs/host-check.md: ai-host plays host-check's script and ends with every check
// PASS, by configuration name as the example names it and with --plugin, and the JSON report
// lands where AI_HOST_CHECK_REPORT says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/Program.h"

namespace {

const std::string kExample = std::string(AI_EXAMPLES_DIR) + "/host-check.toml";
const char* const kAllPass = "host-check: complete: 27 checks, 27 PASS, 0 FAIL, 0 WARN";

void ExpectEveryCheckPasses(const ProgramResult& result) {
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.out.find(kAllPass), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("host-check: FAIL"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("host-check: WARN"), std::string::npos) << result.out;
}

TEST(HostCheckCommand, AiHostPassesEveryCheck) {
  ExpectEveryCheckPasses(RunAiHost({"run", kExample, "--plugin", "host-check"}));
  ExpectEveryCheckPasses(RunAiHost({"run", kExample}));
}

TEST(HostCheckCommand, WritesTheJsonReportNamedInTheEnvironment) {
  ScratchFolder folder;
  const std::string path = folder.path() + "/report.json";
  setenv("AI_HOST_CHECK_REPORT", path.c_str(), 1);
  const ProgramResult result = RunAiHost({"run", kExample});
  unsetenv("AI_HOST_CHECK_REPORT");
  ExpectEveryCheckPasses(result);
  std::ifstream in(path);
  std::ostringstream json;
  json << in.rdbuf();
  EXPECT_NE(json.str().find("\"summary\": {\"pass\": 27, \"fail\": 0, \"warn\": 0, \"notRun\": 0}"),
            std::string::npos)
      << json.str();
}

}  // namespace
