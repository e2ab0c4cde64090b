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

#include <string>
#include <vector>

namespace aihost {

struct LoadTimeCodeReport {
  // False when the file is not a little-endian ELF file, or when its own entries cannot be told
  // from the toolchain's: stripped of its symbol table and built with a sanitizer, whose module
  // constructors are then as nameless as the library's own.
  bool read = false;
  std::string whyNotRead;
  // One line per piece of the library's own load or unload code ("a .init_array entry: the
  // static initialisation of Plugin.cpp (_GLOBAL__sub_I_Plugin.cpp)").
  std::vector<std::string> code;
};

// Raises std::runtime_error when the file cannot be read or its tables are damaged.
LoadTimeCodeReport ReadLoadTimeCode(const std::string& path);

}  // namespace aihost
