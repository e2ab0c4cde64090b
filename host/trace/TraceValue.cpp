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

bool IsContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 sequence of two to four bytes at `at`, or 0 when the
// bytes there are not one: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range the second byte must fall in
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // overlong below U+0800
    if (lead == 0xed) high = 0x9f;  // the surrogates U+D800..U+DFFF
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;   // overlong below U+10000
    if (lead == 0xf4) high = 0x8f;  // above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

// Walks a byte string: each well-formed UTF-8 sequence of two or more bytes goes to `sequence`
// as it is, every other byte to `single`.
template <typename Sequence, typename Single>
void ForEachCharacter(const std::string& text, Sequence sequence, Single single) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0x80 ? Utf8SequenceAt(text, at) : 0;
    if (length > 0) {
      sequence(text.data() + at, length);
      at += length;
    } else {
      single(lead);
      ++at;
    }
  }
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
  const auto sequence = [&out](const char* bytes, std::size_t length) {
    out.append(bytes, length);
  };
  const auto single = [&out](unsigned char byte) {
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte >= 0x80) {
          // A byte of no well-formed sequence: a lone low surrogate, U+DC80..U+DCFF, which
          // cannot stand for a character, so a reader gets the byte back unambiguously.
          out += "\\udc";
          AppendHexByte(out, byte);
        } else if (byte < 0x20 || byte == 0x7f) {
          out += "\\u00";
          AppendHexByte(out, byte);
        } else {
          out += static_cast<char>(byte);
        }
    }
  };
  ForEachCharacter(text, sequence, single);
  return out + "\"";
}

namespace {

// Well-formed UTF-8 as it is; control bytes and stray bytes as \xNN; a backslash, and the quote
// when the text stands between quotes, after a backslash.
void AppendForPeople(std::string& out, const std::string& text, bool quoted) {
  const auto sequence = [&out](const char* bytes, std::size_t length) {
    out.append(bytes, length);
  };
  const auto single = [&out, quoted](unsigned char byte) {
    if (byte == '\\' || (quoted && byte == '\'')) {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      AppendHexByte(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
  };
  ForEachCharacter(text, sequence, single);
}

}  // namespace

std::string QuotedText(const std::string& text) {
  std::string out = "'";
  AppendForPeople(out, text, true);
  return out + "'";
}

std::string PrintableText(const std::string& text) {
  std::string out;
  AppendForPeople(out, text, false);
  return out;
}

std::string ShortestDouble(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace aihost
