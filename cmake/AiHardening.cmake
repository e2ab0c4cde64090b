# AI_HARDENING (cmake/AiOptions.cmake, on by default): every target is built with the flags a
# distribution builds its packages with (what Debian's dpkg-buildflags gives with hardening=+all),
# so that the libraries and ai-host a user builds as the README says are no weaker than a
# package: a strong stack protector, fortified libc calls, stack-clash protection, control-flow
# protection (CET) on x86, and full RELRO with BIND_NOW. tests/abi/check-hardening.sh reads the
# built and installed files and fails when one is missing.
#
# Only for ELF targets: RELRO and BIND_NOW are ELF's, and the Windows ports keep what MinGW's PE
# linker gives by default (ASLR, DEP).
#
# Also here, and not optional: the source and build folders are mapped out of what the compiler
# writes (__FILE__, the debug info), so two builds of one commit in different folders give
# byte-identical libraries (scripts/check-reproducible compares two). Sources are then named as if
# the tree stood at /usr/src/ai, and the build folder at /usr/src/ai/build (where the default
# preset puts it); a debugger finds them with `set substitute-path /usr/src/ai <the tree>`.
include(CheckCXXCompilerFlag)

# Not in a coverage build: the map would also rename the sources its counters point to, which
# gcovr must find where they are.
if(NOT AI_COVERAGE)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/ai"
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/ai/build")
endif()

if(NOT AI_HARDENING OR WIN32 OR APPLE)
  return()
endif()

check_cxx_compiler_flag(-fstack-clash-protection AI_HAS_STACK_CLASH_PROTECTION)
check_cxx_compiler_flag(-fcf-protection AI_HAS_CF_PROTECTION)
add_compile_options(-fstack-protector-strong)
if(AI_HAS_STACK_CLASH_PROTECTION)
  add_compile_options(-fstack-clash-protection)
endif()
if(AI_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
# glibc fortifies only optimised code and warns without optimisation, so a Debug build leaves it
# out; -U first, for compilers that define it already.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(LINKER:-z,relro LINKER:-z,now)
message(STATUS "Hardening: on (-DAI_HARDENING=OFF turns it off)")
