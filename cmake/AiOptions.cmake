# Every option of the build, in one place (docs/building.md explains them). Set one with
# -D<OPTION>=<value> on the configure command line; the presets set some of them.

# What to build.
set(AI_CONFIGURATION "all" CACHE STRING
    "Which plug-in configuration to build (cmake/AiConfigurations.cmake), or all of them")
set(AI_HOST_TOOL "AUTO" CACHE STRING
    "Build the ai-host command: AUTO (where toml++ and CLI11 are found), ON (insist) or OFF")
set_property(CACHE AI_HOST_TOOL PROPERTY STRINGS AUTO ON OFF)
option(AI_BUILD_TESTS "Build the test suite" ON)
option(AI_BUILD_BENCHMARKS
       "Build the benchmarks (bench/, needs Google Benchmark); their smoke runs join the tests" OFF)
option(AI_BUILD_FUZZERS "Build the libFuzzer targets and their smoke tests (needs clang)" OFF)
set(AI_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz smoke test runs, in seconds")

# How to build it.
set(AI_SANITIZE "" CACHE STRING
    "Sanitizers for every target, e.g. address;undefined (empty: none)")
option(AI_COVERAGE "Build with gcc's --coverage counters (the coverage preset)" OFF)
option(AI_WARNINGS_AS_ERRORS "Treat compiler warnings in our code as errors" OFF)
option(AI_HARDENING
       "Build with the distribution's hardening flags (stack protector, fortify, RELRO, BIND_NOW, ...)"
       ON)
option(AI_STRICT_WARNINGS
       "The stricter warnings (-Wshadow -Wconversion ...) for src/, host/, tools/ and the plug-ins"
       ON)

# Where GoogleTest comes from: the system's libraries natively; built from the distribution's
# sources where those do not fit (a cross build, or 32-bit code on a 64-bit system, whose
# GoogleTest libraries are 64-bit only).
if(CMAKE_CROSSCOMPILING OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ai_gtest_default_from_source ON)
else()
  set(ai_gtest_default_from_source OFF)
endif()
option(AI_GTEST_FROM_SOURCE "Build GoogleTest from AI_GTEST_SOURCE_DIR" ${ai_gtest_default_from_source})
set(AI_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian googletest)")
