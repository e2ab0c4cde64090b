# 32-bit x86 Linux with the system's g++ and gcc in -m32 mode (Debian g++-multilib). The machine
# runs the result natively, so this is not a cross build; the tests build GoogleTest from source
# because the distribution's GoogleTest libraries are 64-bit only.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# GoogleTest compiles C as well, so both languages need the flag; the linker needs it too, to pick
# the 32-bit C library and start files.
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
# Look for libraries in the 32-bit multiarch folders, not the 64-bit ones.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
