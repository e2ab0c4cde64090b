#include "host/trace/TraceValue.h"

#include <charconv>
#include <cmath>

namespace aihost {
namespace {

const char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xf];
}

}  // namespace

TraceValue TraceValue::Bool(bool value) {
  TraceValue v(Kind::Bool);
  v.bool_ = value;
  return v;
}

TraceValue TraceValue::Int(std::int64_t value) {
  TraceValue v(Kind::Int);
  v.int_ = value;
  return v;
}

TraceValue TraceValue::Double(double value) {
  TraceValue v(Kind::Double);
  v.double_ = value;
  return v;
}

TraceValue TraceValue::Text(std::string value) {
  TraceValue v(Kind::Text);
  v.text_ = std::move(value);
  return v;
}

TraceValue TraceValue::Word(std::string value) {
  TraceValue v(Kind::Word);
  v.text_ = std::move(value);
  return v;
}

TraceValue TraceValue::List(std::vector<TraceValue> items) {
  TraceValue v(Kind::List);
  v.items_ = std::move(items);
  return v;
}

TraceValue TraceValue::Object(TraceFields fields) {
  TraceValue v(Kind::Object);
  v.fields_ = std::move(fields);
  return v;
}

void TraceValue::AppendText(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += bool_ ? "1" : "0"; break;
    case Kind::Int: out += std::to_string(int_); break;
    case Kind::Double: out += ShortestDouble(double_); break;
    case Kind::Text: out += QuotedText(text_); break;
    case Kind::Word: out += text_; break;
    case Kind::List:
      out += '[';
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out += ", ";
        items_[i].AppendText(out);
      }
      out += ']';
      break;
    case Kind::Object:
      out += '(';
      AppendTextFields(out, fields_);
      out += ')';
      break;
  }
}

void TraceValue::AppendJson(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += bool_ ? "true" : "false"; break;
    case Kind::Int: out += std::to_string(int_); break;
    case Kind::Double:
      // JSON has no infinities or NaN; they go out as strings.
      out += std::isfinite(double_) ? ShortestDouble(double_) : JsonString(ShortestDouble(double_));
      break;
    case Kind::Text:
    case Kind::Word: out += JsonString(text_); break;
    case Kind::List:
      out += '[';
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out += ',';
        items_[i].AppendJson(out);
      }
      out += ']';
      break;
    case Kind::Object: AppendJsonObject(out, fields_); break;
  }
}

std::string TraceValue::ToText() const {
  std::string out;
  AppendText(out);
  return out;
}

std::string TraceValue::ToJson() const {
  std::string out;
  AppendJson(out);
  return out;
}

void AppendTextFields(std::string& out, const TraceFields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ", ";
    out += fields[i].first;
    out += '=';
    fields[i].second.AppendText(out);
  }
}

void AppendJsonObject(std::string& out, const TraceFields& fields) {
  out += '{';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(fields[i].first);
    out += ':';
    fields[i].second.AppendJson(out);
  }
  out += '}';
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte >= 0x7f) {
          out += "\\u00";
          AppendHexByte(out, byte);
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string QuotedText(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      AppendHexByte(out, byte);
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ShortestDouble(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace aihost
