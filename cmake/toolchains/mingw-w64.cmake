# Windows with the MinGW-w64 cross compilers of the POSIX threading flavour; included by the
# per-architecture toolchain files after they set AI_MINGW_TRIPLE (x86_64-w64-mingw32 or
# i686-w64-mingw32).
#
# Everything is linked -static (the plug-in itself in AiPlugin.cmake), so that the DLL and the test
# programs import only system DLLs and run on a machine, or a Wine prefix, that has no MinGW
# runtime installed.
#
# The tests run under Wine through run-under-wine, beside this file, as the cross-compiling
# emulator: CTest and GoogleTest's discovery launch every test program through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${AI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${AI_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${AI_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump for the target")

set(CMAKE_FIND_ROOT_PATH /usr/${AI_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/run-under-wine")
