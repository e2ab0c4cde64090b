# cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<dir> -P CheckDebianChangelog.cmake
#
# CHANGELOG.md as a Debian changelog (cmake/package/DebianChangelog.cmake), on a fixture that has
# what the real one may have: an unreleased section, dated releases, prose beside items, items
# over several lines, long lines, and the characters a CMake list mangles (`;`, `[`, `]`). The
# result must be the expected text byte for byte, and dpkg-parsechangelog must read every entry.
cmake_minimum_required(VERSION 3.25)
include("${SOURCE_DIR}/cmake/package/DebianChangelog.cmake")

set(fixture "${CMAKE_CURRENT_LIST_DIR}/changelog")
set(out "${WORK_DIR}/changelog")
file(MAKE_DIRECTORY "${WORK_DIR}")
ai_debian_changelog("${out}" SOURCE ai VERSION 0.2.0+unreleased
                    DATE "Fri, 25 Dec 2026 13:00:00 +0000"
                    MAINTAINER "Someone <someone@example.org>" CHANGELOG "${fixture}/CHANGELOG.md")
file(READ "${out}" made)
file(READ "${fixture}/expected" expected)
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "the Debian changelog differs from ${fixture}/expected:\n${made}")
endif()

find_program(PARSECHANGELOG dpkg-parsechangelog)
if(PARSECHANGELOG)
  execute_process(COMMAND "${PARSECHANGELOG}" -l "${out}" --format rfc822 --all
                  OUTPUT_VARIABLE entries RESULT_VARIABLE result ERROR_VARIABLE errors)
  string(REGEX MATCHALL "\nVersion: [^\n]*" versions "\n${entries}")
  string(REPLACE "\nVersion: " " " versions "${versions}")
  string(REPLACE ";" "" versions "${versions}")
  string(STRIP "${versions}" versions)
  if(NOT result EQUAL 0 OR NOT versions MATCHES "^0.2.0\\+unreleased 0.2.0 0.1.0 *$" OR errors)
    message(FATAL_ERROR "dpkg-parsechangelog reads '${versions}' (${result}): ${errors}")
  endif()
endif()
