// The fenced blocks of a Markdown document that carry a given info string (```worked-example),
// so that tests can run the examples a document shows and the document cannot drift from the
// code. Header-only; the document's path comes from the build (AI_PROTOCOL_DOCUMENT).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace documentblocks {

// The lines of every block fenced as ```kind, one vector per block, in document order.
inline std::vector<std::vector<std::string>> Read(const std::string& path,
                                                  const std::string& kind) {
  std::ifstream file(path);
  std::vector<std::vector<std::string>> blocks;
  std::string line;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside && line == "```" + kind) {
      inside = true;
      blocks.emplace_back();
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      blocks.back().push_back(line);
    }
  }
  return blocks;
}

// `text` without the blanks at its two ends.
inline std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace documentblocks
