// How trace values are written: JSON that stays valid for any bytes, and text for people.
#include <gtest/gtest.h>

#include <limits>

#include "host/trace/TraceValue.h"

namespace {

using aihost::TraceValue;

TEST(TraceValue, JsonStringsEscapeEveryByteThatNeedsIt) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"", R"~("")~"},
      {R"~(Kick("a""b"))~", R"~("Kick(\"a\"\"b\")")~"},
      {"back\\slash", R"~("back\\slash")~"},
      {"line\nend\ttab\r", R"~("line\nend\ttab\r")~"},
      {std::string("\x01\x1f\x7f", 3), R"~("\u0001\u001f\u007f")~"},
      {"\xe9\xff", R"~("\u00e9\u00ff")~"},
  };
  for (const auto& c : cases) EXPECT_EQ(aihost::JsonString(c.text), c.json) << c.text;
}

TEST(TraceValue, WritesTheSameValueAsTextAndAsJson) {
  const TraceValue value =
      TraceValue::Object({{"flag", TraceValue::Bool(true)},
                          {"text", TraceValue::Text("it's\x02")},
                          {"slot", TraceValue::Null()},
                          {"ids", TraceValue::List({TraceValue::Int(-7), TraceValue::Int(9)})},
                          {"x", TraceValue::Double(0.1)},
                          {"inf", TraceValue::Double(std::numeric_limits<double>::infinity())},
                          {"state", TraceValue::Word("unwritten")}});
  EXPECT_EQ(
      value.ToText(),
      R"~((flag=1, text='it's\x02', slot=null, ids=[-7, 9], x=0.1, inf=inf, state=unwritten))~");
  EXPECT_EQ(
      value.ToJson(),
      R"~({"flag":true,"text":"it's\u0002","slot":null,"ids":[-7,9],"x":0.1,"inf":"inf","state":"unwritten"})~");
}

}  // namespace
