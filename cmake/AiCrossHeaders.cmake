# toml++ and CLI11 for a Windows cross build. Both are header-only, and a cross toolchain's sysroot
# usually has neither, so the build system's own copies (Debian: /usr/include/toml++ and
# /usr/include/CLI) are copied into the build tree and offered through imported interface targets
# of the names find_package gives. Only those two folders are copied: putting the build system's
# whole /usr/include on a cross build's path would mix its C library's headers into the target's.
# toml++ is used header-only here (Debian's native package links a compiled library instead).
function(ai_offer_cross_headers)
  set(copies "${PROJECT_BINARY_DIR}/cross-headers")
  foreach(folder toml++ CLI)
    if(NOT IS_DIRECTORY "${AI_CROSS_HEADERS_FROM}/${folder}")
      return()
    endif()
  endforeach()
  foreach(folder toml++ CLI)
    file(COPY "${AI_CROSS_HEADERS_FROM}/${folder}" DESTINATION "${copies}")
  endforeach()
  add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED GLOBAL)
  set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${copies}"
    INTERFACE_COMPILE_DEFINITIONS "TOML_HEADER_ONLY=1")
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${copies}")
endfunction()

set(AI_CROSS_HEADERS_FROM "/usr/include" CACHE PATH
    "where a Windows cross build takes the header-only toml++ and CLI11 from (toml++/ and CLI/)")
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT AI_HOST_TOOL STREQUAL "OFF")
  ai_offer_cross_headers()
endif()
