// The code of a library's own that the system runs when it loads or unloads the library, read
// from its ELF file: the entries of its init, preinit and fini arrays and of the older .ctors
// and .dtors lists, and the DT_INIT and DT_FINI functions.
//
// Every shared library that a GCC-family toolchain links has some of these that are not the
// library's: frame_dummy and __do_global_dtors_aux (from crtbegin), the _init and _fini of
// crti at the start of the .init and .fini sections, and the module constructors a sanitizer or
// a coverage build adds. Those are left out; what remains is code of the library's own, such as
// the initialisation of a static object with a constructor or a function marked as constructor.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace aihost {

// One line per piece of the library's own load or unload code ("a .init_array entry: the static
// initialisation of Plugin.cpp (_GLOBAL__sub_I_Plugin.cpp)"). Nothing when the file is not a
// little-endian ELF file; raises std::runtime_error when it cannot be read or is damaged.
std::optional<std::vector<std::string>> LoadTimeCode(const std::string& path);

}  // namespace aihost
