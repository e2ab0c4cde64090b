// Values written the way a scenario states them in TOML, so that what `ai-host test` shows can be
// pasted into a scenario and what `--update` writes reads back as the same value.
#pragma once

#include <string>
#include <vector>

namespace aihost {

// A basic string ("text") when the text needs no escape; else a literal string ('text') when the
// text allows one, which keeps the quotes of a plan text readable; else a basic string with
// escapes. Bytes of 0x80 and above pass as they
// are (TOML reads the file as UTF-8).
std::string TomlString(const std::string& text);
// ["a", "b"] on one line, each entry as TomlString writes it.
std::string TomlStringArray(const std::vector<std::string>& texts);
// One text as a string, any other number as an array: how a cycle states its edit texts.
std::string TomlStringOrArray(const std::vector<std::string>& texts);

}  // namespace aihost
