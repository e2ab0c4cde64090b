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
      // UTF-8 as it is; a byte of no UTF-8 sequence as the lone surrogate U+DC00 + byte.
      {"M\xc3\xbcller \xe2\x9a\xbd \xf0\x9f\x98\x80",
       "\"M\xc3\xbcller \xe2\x9a\xbd \xf0\x9f\x98\x80\""},
      {"\xe9\xff", R"~("\udce9\udcff")~"},
  };
  for (const auto& c : cases) EXPECT_EQ(aihost::JsonString(c.text), c.json) << c.text;
}

// Which bytes are UTF-8 and which are escaped, the same for people and for tools.
TEST(TraceValue, TextsKeepWellFormedUtf8AndEscapeEveryOtherByte) {
  const struct {
    std::string text;
    const char* quoted;
    const char* json;
  } cases[] = {
      {"it's", R"~('it\'s')~", R"~("it's")~"},
      {"a\\'b", R"~('a\\\'b')~", R"~("a\\'b")~"},
      {"\xc3\xa9", "'\xc3\xa9'", "\"\xc3\xa9\""},                            // U+00E9
      {"\xf4\x8f\xbf\xbf", "'\xf4\x8f\xbf\xbf'", "\"\xf4\x8f\xbf\xbf\""},    // U+10FFFF, the last
      {"\xc0\x80", R"~('\xc0\x80')~", R"~("\udcc0\udc80")~"},                // overlong NUL
      {"\xe0\x80\xaf", R"~('\xe0\x80\xaf')~", R"~("\udce0\udc80\udcaf")~"},  // overlong '/'
      {"\xed\xa0\x80", R"~('\xed\xa0\x80')~", R"~("\udced\udca0\udc80")~"},  // a surrogate
      {"\xf4\x90\x80\x80", R"~('\xf4\x90\x80\x80')~",
       R"~("\udcf4\udc90\udc80\udc80")~"},                         // > U+10FFFF
      {"\xe2\x9a", R"~('\xe2\x9a')~", R"~("\udce2\udc9a")~"},      // cut short at the end
      {"\xe2\x9ax", R"~('\xe2\x9ax')~", R"~("\udce2\udc9ax")~"},   // cut short by a letter
      {"\x80\xc3\xa9", "'\\x80\xc3\xa9'", "\"\\udc80\xc3\xa9\""},  // a stray byte, then one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(aihost::QuotedText(c.text), c.quoted) << c.text;
    EXPECT_EQ(aihost::JsonString(c.text), c.json) << c.text;
  }
  EXPECT_EQ(aihost::PrintableText("it's \xff"), R"~(it's \xff)~");
}

TEST(TraceValue, WritesTheSameValueAsTextAndAsJson) {
  const TraceValue value =
      TraceValue::Object({{"flag", TraceValue::Bool(true)},
                          {"text", TraceValue::Text("it's\x02")},
                          {"slot", TraceValue::Null()},
                          {"ids", TraceValue::List({TraceValue::Int(-7), TraceValue::Int(9)})},
                          {"x", TraceValue::Double(0.1)},
                          {"inf", TraceValue::Double(std::numeric_limits<double>::infinity())},
                          {"low", TraceValue::Double(-std::numeric_limits<double>::infinity())},
                          {"nan", TraceValue::Double(std::numeric_limits<double>::quiet_NaN())},
                          {"state", TraceValue::Word("unwritten")}});
  EXPECT_EQ(
      value.ToText(),
      R"~((flag=1, text='it\'s\x02', slot=null, ids=[-7, 9], x=0.1, inf=inf, low=-inf, nan=nan, )~"
      R"~(state=unwritten))~");
  EXPECT_EQ(value.ToJson(),
            R"~({"flag":true,"text":"it's\u0002","slot":null,"ids":[-7,9],"x":0.1,"inf":"inf",)~"
            R"~("low":"-inf","nan":"nan","state":"unwritten"})~");
}

}  // namespace
