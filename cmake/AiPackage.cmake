# The packages people install, made with CPack from the install rules (cmake/AiInstall.cmake) of
# a build that is already there (docs/package.md; why CPack: docs/decisions.md):
#
#   Linux (Debian):  cpack --config build/CPackConfig.cmake -B build/packages   (scripts/package)
#     libai-host-plan0      the host plan library under its SONAME (component runtime)
#     libai-host-plan-dev   both headers, libai_host_plan.so, ai.pc, ai-host-plan.pc, the CMake
#                           package, the example hosts, the host author's documents (dev)
#     ai-plugins            the shipped configurations and host-check in /usr/lib/ai/ (plugins)
#     ai-host               the reference host, its manual page, the scenarios (tools)
#   Windows (a port):  one zip of the whole install tree (cpack -G ZIP)
#
# Every version comes from the build: the packages' versions from project(), the runtime
# package's name from the host plan library's ABI major (AI_HOST_PLAN_SOVERSION), and the Debian
# changelog from CHANGELOG.md. Dependencies are
# computed: on system libraries by dpkg-shlibdeps, between the packages from the components'
# dependencies, with the exact version. The files only a Debian package has (the copyright and
# changelog in /usr/share/doc/<package>/) are install rules that `cmake --install` leaves out
# (EXCLUDE_FROM_ALL), so that the plain install tree stays as docs/package.md shows it.
include("${PROJECT_SOURCE_DIR}/cmake/package/DebianChangelog.cmake")

set(AI_PACKAGE_MAINTAINER "AI developers <ai-developers@example.org>" CACHE STRING
    "The Maintainer of the Debian packages, and the signature of their changelog entries")

# The date of the newest changelog entry: SOURCE_DATE_EPOCH's when set (CMake reads it), else the
# time of the commit the tree stands at, so that two builds of one commit agree.
function(ai_package_date out)
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    endif()
  endif()
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

# The package version: the project's, and, while CHANGELOG.md has unreleased items, marked as a
# snapshot that sorts after that release and before the next (0.1.0+unreleased).
function(ai_package_version out)
  file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changelog)
  set(version "${PROJECT_VERSION}")
  if(changelog MATCHES "\n## Unreleased\n+- ")
    set(version "${PROJECT_VERSION}+unreleased")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# The copyright file of every package: DEP-5, with the license text of LICENSE.
function(ai_debian_copyright out)
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" matched "${license}")
  set(AI_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
  # The text below the license's title line, a blank line written as " ." in the field.
  string(FIND "${license}" "\n" title_end)
  math(EXPR title_end "${title_end} + 1")
  string(SUBSTRING "${license}" ${title_end} -1 license)
  string(STRIP "${license}" license)
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  set(AI_LICENSE_TEXT " ${license}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/package/copyright.in" "${out}" @ONLY)
endfunction()

# /usr/share/doc/<package>/copyright and changelog.gz for each package, in its component.
function(ai_debian_package_documents version packages)
  find_program(AI_GZIP gzip)
  set(dir "${PROJECT_BINARY_DIR}/package/debian")
  ai_debian_copyright("${dir}/copyright")
  ai_package_date(date)
  ai_debian_changelog("${dir}/changelog" SOURCE ai VERSION "${version}" DATE "${date}"
                      MAINTAINER "${AI_PACKAGE_MAINTAINER}"
                      CHANGELOG "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/LICENSE")
  add_custom_command(OUTPUT "${dir}/changelog.gz"
    COMMAND "${AI_GZIP}" -9nkf "${dir}/changelog"
    DEPENDS "${dir}/changelog" VERBATIM)
  add_custom_target(ai-debian-changelog ALL DEPENDS "${dir}/changelog.gz")
  while(packages)
    list(POP_FRONT packages component package)
    install(FILES "${dir}/copyright" "${dir}/changelog.gz"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component}
            EXCLUDE_FROM_ALL)
    set(overrides "${PROJECT_SOURCE_DIR}/cmake/package/${component}.lintian-overrides")
    if(EXISTS "${overrides}")
      install(FILES "${overrides}" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
              RENAME "${package}" COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
  endwhile()
endfunction()

# One package per component, named and described as Debian's policy asks.
function(ai_debian_packages version)
  # The runtime package is named after the host plan library's SONAME, libai_host_plan.so.<major>.
  set(packages runtime libai-host-plan${AI_HOST_PLAN_SOVERSION} dev libai-host-plan-dev plugins ai-plugins)
  if(TARGET ai-host)
    list(APPEND packages tools ai-host)
  endif()
  ai_debian_package_documents("${version}" "${packages}")
  set(components "")
  while(packages)
    list(POP_FRONT packages component package)
    string(TOUPPER "${component}" upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME "${package}" PARENT_SCOPE)
    list(APPEND components ${component})
  endwhile()
  set(CPACK_COMPONENTS_ALL ${components} PARENT_SCOPE)
  # Each package's synopsis is the first line of its own description: CPack would put the
  # project's summary in front of it unless that summary is CPack's own default, which it is here
  # for the Debian packages only.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake" PARENT_SCOPE)
  set(CPACK_GENERATOR DEB PARENT_SCOPE)
  set(CPACK_DEB_COMPONENT_INSTALL ON PARENT_SCOPE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT PARENT_SCOPE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON PARENT_SCOPE)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=" PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional PARENT_SCOPE)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs PARENT_SCOPE)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel PARENT_SCOPE)
  set(CPACK_DEBIAN_PLUGINS_PACKAGE_SECTION libs PARENT_SCOPE)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel PARENT_SCOPE)
  # Stripped files, the debug information left out: CMake 3.25's -dbgsym packages list their
  # files by build-tree paths in md5sums and lack a copyright (docs/decisions.md).
  set(CPACK_STRIP_FILES ON PARENT_SCOPE)
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package/LdconfigTrigger.cmake"
      PARENT_SCOPE)
endfunction()

# The descriptions: a synopsis, then what the package is for.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "host plan library for hosts of the AI plug-in
The AI plug-in decides on a soccer-playing agent's action plan, which the
host holds. This library is the host's half: a plan, its text and the edit
texts the plug-in answers with, applied (the C API of ai/host_plan.h).
Programs built against it need this package at run time.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "development files for hosts of the AI plug-in
The headers a host of the AI plug-in is written against (ai/ipc.h, the whole
contract with the plug-in, and ai/host_plan.h), the link-time name of the
host plan library, the pkg-config modules ai and ai-host-plan, the CMake
package (find_package(AI)), the example hosts in C and C++ and the host
author's documents.")
set(CPACK_COMPONENT_PLUGINS_DESCRIPTION "decision-making plug-ins for a soccer-playing agent
The AI plug-in in its three shipped configurations, lstest-once,
lstest-on-status and turn-once, each /usr/lib/ai/<configuration>/libAI.so,
loaded by a host by path. Also host-check, a library a host loads in their
place to check how it answers the plug-in's calls.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "reference host that runs, tests and validates AI plug-ins
ai-host plays scripted matches against an AI plug-in and traces every call
(run), checks what each cycle must decide (test), shows where two plug-ins
decide differently (compare) and checks a plug-in against the protocol
(validate). Example scenarios are included.")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)

set(CPACK_PACKAGE_NAME ai)
set(CPACK_PACKAGE_VENDOR "the AI developers")
set(CPACK_PACKAGE_CONTACT "${AI_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
ai_package_version(AI_PACKAGE_VERSION)
set(CPACK_PACKAGE_VERSION "${AI_PACKAGE_VERSION}")
if(WIN32)
  # One zip of the install tree, named after the port: ai-0.1.0-win64.zip.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_STRIP_FILES ON)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  ai_debian_packages("${AI_PACKAGE_VERSION}")
endif()
include(CPack)
