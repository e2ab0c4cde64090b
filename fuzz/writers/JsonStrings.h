// A strict reader of one JSON value that keeps only its strings, decoded to bytes the way the
// traces encode them: UTF-8 as it is, \uXXXX escapes (surrogate pairs joined) as UTF-8, and the
// lone surrogates U+DC80..U+DCFF as the one byte 0x80..0xFF each stands for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fuzzjson {

// Every string of the value (member names included), in order; none when the text is not
// exactly one JSON value with nothing but blanks around it.
std::optional<std::vector<std::string>> StringsOf(const std::string& json);

}  // namespace fuzzjson
