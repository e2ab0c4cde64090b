// A value shown in a trace, written either for people (text) or for tools (JSON).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace aihost {

class TraceValue;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

class TraceValue {
 public:
  enum class Kind { Null, Bool, Int, Double, Text, Word, List, Object };

  static TraceValue Null() { return TraceValue(Kind::Null); }
  static TraceValue Bool(bool value);
  static TraceValue Int(std::int64_t value);
  static TraceValue Double(double value);
  // A byte string from the plug-in or the host: quoted in text, escaped in JSON.
  static TraceValue Text(std::string value);
  // A word of the trace's own ("set", "unwritten"): bare in text, a string in JSON.
  static TraceValue Word(std::string value);
  static TraceValue List(std::vector<TraceValue> items);
  static TraceValue Object(TraceFields fields);

  Kind kind() const { return kind_; }
  void AppendText(std::string& out) const;
  void AppendJson(std::string& out) const;
  std::string ToText() const;
  std::string ToJson() const;

 private:
  explicit TraceValue(Kind kind) : kind_(kind) {}

  Kind kind_;
  bool bool_ = false;
  std::int64_t int_ = 0;
  double double_ = 0.0;
  std::string text_;
  std::vector<TraceValue> items_;
  TraceFields fields_;
};

// Writes fields as `name=value, name=value` (text) or as the members of a JSON object.
void AppendTextFields(std::string& out, const TraceFields& fields);
void AppendJsonObject(std::string& out, const TraceFields& fields);

// A JSON string literal for a byte string, valid JSON whatever bytes the text holds: well-formed
// UTF-8 as it is, control bytes as \u00XX, and each byte of no well-formed UTF-8 sequence as the
// lone surrogate \udcXX (U+DC80..U+DCFF), which no character uses, so the bytes come back.
std::string JsonString(const std::string& text);
// A byte string quoted for people: between single quotes, well-formed UTF-8 as it is, control
// bytes and bytes of no well-formed UTF-8 sequence escaped as \xNN, a backslash and the quote
// escaped with a backslash, so that a text cannot end its quotes early.
std::string QuotedText(const std::string& text);
// The same for a text that stands alone on its line, without quotes: the quote is left as it is.
std::string PrintableText(const std::string& text);
// The shortest text that reads back as the same double.
std::string ShortestDouble(double value);

}  // namespace aihost
