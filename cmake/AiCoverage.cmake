# AI_COVERAGE (cmake/AiOptions.cmake, the coverage preset): every target is built with gcc's
# --coverage, so that running the tests leaves .gcda counters beside the objects, which
# scripts/coverage-report reads with gcovr. AI_COVERAGE is also defined to the code, for the one
# thing coverage needs from it: a process that ends with _exit (validate's child processes) writes
# its counters first (host/validation/ChildProcess.cpp). Not for a shipped build: the counters slow the code and
# every process writes files where the build stood.
if(NOT AI_COVERAGE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "AI_COVERAGE is for GCC (gcov and gcovr read its counters)")
endif()
# Only our own code is counted: the standard library's templates and inline functions, which
# every object instantiates, are left uninstrumented. Instrumented, such a function is kept from
# one object in one program and from another in the next, and libgcov, merging the counters of
# two programs that share an object, finds the records differ and drops that object's counters.
add_compile_options(--coverage -fprofile-exclude-files=^/usr/)
add_compile_definitions(AI_COVERAGE)
add_link_options(--coverage)
# libgcov stays inside each shared library: exported, its symbols would fail validate's
# exports-only-entry-point check on every plug-in built here. So each library keeps its own
# counters and writes them when it is unloaded or its process exits normally.
add_link_options("$<$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:LINKER:--exclude-libs,libgcov.a>")
message(STATUS "Coverage: on (gcov counters; scripts/coverage-report prints the table)")
