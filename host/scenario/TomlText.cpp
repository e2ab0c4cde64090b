/*
 * Chooses the TOML form of a string by scanning the text up to twice, plain basic string first,
 * literal string second, and escapes character by character only when both are ruled out.
 */
#include "host/scenario/TomlText.h"

#include <cstdio>

namespace aihost {
namespace {

// Takes unsigned char because a UTF-8 byte such as 0xC3 is negative in a signed char and would
// count as below 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool NeedsNoEscape(const std::string& text) {
  for (const char c : text) {
    if (c == '"' || c == '\\' || IsControl(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool FitsLiteralString(const std::string& text) {
  for (const char c : text) {
    if (c == '\'' || (IsControl(static_cast<unsigned char>(c)) && c != '\t')) return false;
  }
  return true;
}

void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (!IsControl(static_cast<unsigned char>(c))) {
    out += c;
    return;
  }
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X",
                static_cast<unsigned>(static_cast<unsigned char>(c)));
  out += escape;
}

}  // namespace

std::string TomlString(const std::string& text) {
  if (NeedsNoEscape(text)) return "\"" + text + "\"";
  if (FitsLiteralString(text)) return "'" + text + "'";
  std::string out = "\"";
  for (const char c : text) AppendEscaped(out, c);
  return out + "\"";
}

std::string TomlStringArray(const std::vector<std::string>& texts) {
  std::string out = "[";
  // The size is 1 only while out holds just the bracket, so the first entry gets no comma.
  for (const std::string& text : texts) out += (out.size() > 1 ? ", " : "") + TomlString(text);
  return out + "]";
}

std::string TomlStringOrArray(const std::vector<std::string>& texts) {
  return texts.size() == 1 ? TomlString(texts[0]) : TomlStringArray(texts);
}

}  // namespace aihost
