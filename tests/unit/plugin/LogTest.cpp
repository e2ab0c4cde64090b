// CPlugin::Log: one formatted line to the host's log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "unit/plan/FakeHost.h"

namespace ai {
namespace {

// Records the log lines while the call lasts: the text is the plug-in's only during the call.
class LogHost : public FakeHost {
 public:
  LogHost() {
    answer = [this](const Call& call) {
      EXPECT_EQ(call.message, IPC_MSG_LOG);
      EXPECT_EQ(call.outputs, nullptr);
      level = aihost::ReadInt(aihost::SlotAt(call.inputs, 0));
      lines.push_back(static_cast<const char*>(aihost::SlotAt(call.inputs, 1)));
    };
  }

  std::int32_t level = 0;
  std::vector<std::string> lines;
};

TEST(Log, SendsTheFormattedLineWithLevelTwo) {
  LogHost host;
  host.plugin.Log("Planning action ~!");
  EXPECT_EQ(host.level, 2);
  host.plugin.Log("%d %s %.1f%%", -7, "x", 75.0);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"Planning action ~!", "-7 x 75.0%"}));
}

TEST(Log, CutsALongLineAfterItsCharacterLimit) {
  LogHost host;
  const std::string longText(AI_LOG_MAX_CHARS + 100, 'a');
  const std::string exact(AI_LOG_MAX_CHARS, 'b');
  host.plugin.Log("%s", longText.c_str());
  host.plugin.Log("%s", exact.c_str());
  EXPECT_EQ(host.lines, (std::vector<std::string>{longText.substr(0, AI_LOG_MAX_CHARS), exact}));
}

// A wide character the C locale cannot encode makes formatting fail part-way; what it left in
// the buffer is unspecified, so the line sent is empty rather than those bytes.
TEST(Log, SendsAnEmptyLineWhenFormattingFails) {
  LogHost host;
  host.plugin.Log("before %ls after", L"\u00e9");
  EXPECT_EQ(host.lines, std::vector<std::string>{""});
}

}  // namespace
}  // namespace ai
