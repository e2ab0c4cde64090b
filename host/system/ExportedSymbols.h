// The symbols a shared library exports, read from its file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace aihost {

// The defined global and weak symbols of the dynamic symbol table of an ELF file (32 or 64 bit,
// little-endian), in table order. Nothing when the file is not such an ELF file; raises
// std::runtime_error when it cannot be read or its tables are damaged.
std::optional<std::vector<std::string>> ExportedSymbols(const std::string& path);

}  // namespace aihost
