/*
 * Accepts a text only if it is one complete JSON value, and gives back its strings, object keys
 * included, decoded to bytes in text order. The reader descends recursively with a single cursor
 * that the methods share and move forward. There is no backtracking: a false from a nested value
 * ends the whole read, and the strings gathered until then are dropped.
 */
#include "writers/JsonStrings.h"

#include <cstdint>
#include <cstring>

namespace fuzzjson {
namespace {

class JsonStringReader {
 public:
  explicit JsonStringReader(const std::string& text) : text_(text) {}

  bool Document(std::vector<std::string>& strings) {
    strings_ = &strings;
    Blanks();
    if (!Value(0)) return false;
    Blanks();
    return at_ == text_.size();
  }

 private:
  bool Value(int depth) {
    // The outermost value has depth 0, so 200 levels of nesting below it pass and the next is
    // refused, which bounds the recursion.
    if (depth > 200 || at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Members(depth);
    if (c == '[') return Items(depth);
    if (c == '"') return String();
    if (Word("true") || Word("false") || Word("null")) return true;
    return Number();
  }

  bool Members(int depth) {
    ++at_;
    Blanks();
    if (Take('}')) return true;
    // A comma commits to another member, so {"a":1,} is refused at the closing brace.
    do {
      Blanks();
      if (at_ >= text_.size() || text_[at_] != '"' || !String()) return false;
      Blanks();
      if (!Take(':')) return false;
      Blanks();
      if (!Value(depth + 1)) return false;
      Blanks();
    } while (Take(','));
    return Take('}');
  }

  bool Items(int depth) {
    ++at_;
    Blanks();
    if (Take(']')) return true;
    do {
      Blanks();
      if (!Value(depth + 1)) return false;
      Blanks();
    } while (Take(','));
    return Take(']');
  }

  bool String() {
    ++at_;
    std::string out;
    while (at_ < text_.size()) {
      // Unsigned, so that bytes from 0x80 up are copied as they are instead of comparing as
      // negative and failing the control-byte test.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') {
        strings_->push_back(out);
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      const char* simple = std::strchr("\"\\/bfnrt", e);
      // strchr also finds the terminator, so without the test of e a NUL after the backslash would
      // pass as an escape.
      if (e != 0 && simple != nullptr) {
        static const char decoded[] = "\"\\/\b\f\n\r\t";
        out += decoded[simple - "\"\\/bfnrt"];
      } else if (e == 'u') {
        if (!Escape(out)) return false;
      } else {
        return false;
      }
    }
    return false;
  }

  bool Hex4(std::uint32_t& value) {
    // The cursor never passes the end, so this subtraction cannot wrap.
    if (text_.size() - at_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      const int digit = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  bool Escape(std::string& out) {
    std::uint32_t code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC80 && code <= 0xDCFF) {  // a stray byte
      out += static_cast<char>(code - 0xDC00);
      return true;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (text_.compare(at_, 2, "\\u") != 0) return false;
      at_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return false;
    }
    Utf8(code, out);
    return true;
  }

  // Escape passes no surrogates and nothing above 0x10FFFF. For example, 0xE9 becomes C3 A9.
  static void Utf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Number() {
    const std::size_t start = at_;
    Take('-');
    // A leading zero ends the integer part: in 01 the 1 stays unread and the caller refuses it.
    if (Take('0')) {
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return at_ > start;
  }

  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool Word(const char* word) {
    const std::size_t length = std::strlen(word);
    // compare clips at the end of the text, so a cut-off word simply differs.
    if (text_.compare(at_, length, word) != 0) return false;
    at_ += length;
    return true;
  }

  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  void Blanks() {
    // The NUL test is needed because strchr would match its own terminator and count a NUL as a
    // blank.
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr && text_[at_] != 0)
      ++at_;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::vector<std::string>* strings_ = nullptr;
};

}  // namespace

// Valid JSON without strings, such as 12, gives an empty vector, while malformed text gives
// nullopt.
std::optional<std::vector<std::string>> StringsOf(const std::string& json) {
  std::vector<std::string> strings;
  if (!JsonStringReader(json).Document(strings)) return std::nullopt;
  return strings;
}

}  // namespace fuzzjson
