// Counts in report messages, as people write them: "1 call", "2 calls", "called once".
#pragma once

#include <cstddef>
#include <string>

namespace aihost {

// "1 call", "3 calls" (the plural adds an "s").
inline std::string CountText(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "once", "twice", "3 times", "0 times".
inline std::string TimesText(std::size_t count) {
  if (count == 1) return "once";
  if (count == 2) return "twice";
  return std::to_string(count) + " times";
}

}  // namespace aihost
