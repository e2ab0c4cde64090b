// The worked examples of docs/protocol.md, run through the host-plan library: each plan text with
// its edit text must give the plan the document shows after it, or be refused at the offset it
// shows, the plan staying as it was. Likewise the plan texts the document shows the library
// reading (its ```host-reading block).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "ai/host_plan.h"
#include "support/DocumentBlocks.h"

namespace {

// "key: value" lines of one block.
std::map<std::string, std::string> Fields(const std::vector<std::string>& block) {
  std::map<std::string, std::string> fields;
  for (const std::string& line : block) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    fields[line.substr(0, colon)] = documentblocks::Trimmed(line.substr(colon + 1));
  }
  return fields;
}

TEST(ProtocolDocument, WorkedExamplesHoldForTheHostPlanLibrary) {
  const auto blocks = documentblocks::Read(AI_PROTOCOL_DOCUMENT, "worked-example");
  ASSERT_GE(blocks.size(), 5u) << "no worked examples found in " << AI_PROTOCOL_DOCUMENT;
  for (const auto& block : blocks) {
    auto fields = Fields(block);
    ASSERT_TRUE(fields.count("plan") && fields.count("edits")) << "a block without plan or edits";
    SCOPED_TRACE("plan: " + fields["plan"] + "\nedits: " + fields["edits"]);
    AI_HostPlan* plan = ai_host_plan_create();
    ASSERT_NE(plan, nullptr);
    AI_HostError error{};
    ASSERT_EQ(ai_host_plan_set_text(plan, fields["plan"].c_str(), &error), 0) << error.message;
    EXPECT_STREQ(ai_host_plan_text(plan), fields["plan"].c_str()) << "a plan not in canonical form";
    const int result = ai_host_plan_apply_edits(plan, fields["edits"].c_str(), &error);
    if (fields.count("after")) {
      EXPECT_EQ(result, 0) << error.message;
      EXPECT_EQ(ai_host_plan_text(plan), fields["after"]);
    } else {
      ASSERT_TRUE(fields.count("refused at")) << "a block without after or refused at";
      EXPECT_NE(result, 0);
      EXPECT_EQ(error.offset, std::atoi(fields["refused at"].c_str())) << error.message;
      EXPECT_EQ(ai_host_plan_text(plan), fields["plan"]);
    }
    ai_host_plan_destroy(plan);
  }
}

TEST(ProtocolDocument, HostReadingsAreTheLibrarysOwn) {
  const auto blocks = documentblocks::Read(AI_PROTOCOL_DOCUMENT, "host-reading");
  ASSERT_EQ(blocks.size(), 1u) << "no host-reading block in " << AI_PROTOCOL_DOCUMENT;
  for (const std::string& line : blocks[0]) {
    const auto arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << line;
    const std::string text = documentblocks::Trimmed(line.substr(0, arrow));
    const std::string reading = documentblocks::Trimmed(line.substr(arrow + 4));
    AI_HostPlan* plan = ai_host_plan_create();
    ASSERT_NE(plan, nullptr);
    AI_HostError error{};
    const int result = ai_host_plan_set_text(plan, text.c_str(), &error);
    const std::string refused = "refused at ";
    if (reading.compare(0, refused.size(), refused) == 0) {
      EXPECT_NE(result, 0) << text;
      EXPECT_EQ(error.offset, std::atoi(reading.c_str() + refused.size())) << text;
    } else {
      EXPECT_EQ(result, 0) << text << ": " << error.message;
      EXPECT_EQ(ai_host_plan_text(plan), reading) << text;
    }
    ai_host_plan_destroy(plan);
  }
}

}  // namespace
