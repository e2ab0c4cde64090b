# 32-bit Windows (i686), cross-compiled with MinGW-w64; tests run under Wine's 32-bit side.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(AI_MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
