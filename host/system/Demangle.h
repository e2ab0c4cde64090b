// A symbol's name as the source wrote it ("aihost::Plan(int)"), for reports about a library's
// symbols; the name itself when it is not a mangled C++ name.
#pragma once

#include <string>

namespace aihost {

std::string Demangled(const std::string& symbol);

}  // namespace aihost
