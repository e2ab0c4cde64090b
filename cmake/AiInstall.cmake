# What `cmake --install` puts where, for teams that build their agent against an installed AI:
#
#   bin/ai-host                          the command line host (when it is part of the build)
#   include/ai/ipc.h                     the contract with hosts
#   include/ai/host_plan.h               the host's plan library (C API), lib/libai_host_plan.so
#   lib/ai/<configuration>/libAI.so      one plug-in per installed configuration
#   lib/ai/host-check/libAI.so           host-check, loaded in place of a plug-in to check a host
#   lib/cmake/AI/AIConfig.cmake          find_package(AI): AI::ipc, AI::<configuration>, AI_PLUGIN_*
#   lib/cmake/AI/AIConfigVersion.cmake
#   lib/pkgconfig/ai.pc                  the same for pkg-config: include dir and plug-in dir
#   lib/pkgconfig/ai-host-plan.pc        the host's plan library for pkg-config
#   share/ai/examples/*.toml             example scenarios for ai-host
#   share/ai/examples/hosts/             example hosts in C and C++, with their CMake project
#   share/doc/ai/                        LICENSE, CHANGELOG.md and every document a host author
#                                        or a tester needs (AI_INSTALLED_DOCUMENTS below)
#   share/man/man1/ai-host.1.gz          ai-host's manual page, made from its --help (AiManPage)
#
# Every installed file finds the others relative to its own place, so the tree can be moved or
# packaged under another prefix after it was installed.
#
# Included from the top-level CMakeLists.txt. The install rules themselves are made when the
# top-level directory is done, so that every plug-in (ai_add_plugin(... INSTALL) collects them)
# and ai-host are known wherever in the build they are defined.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The plug-ins and ai-host keep fixed places below the prefix instead of following
# CMAKE_INSTALL_LIBDIR (lib/x86_64-linux-gnu under /usr on Debian, lib64 elsewhere): ai-host finds
# a configuration at <its bin/>/../lib/ai/<name>/libAI.so, and hosts write that path into their
# own settings. The plug-ins are loaded by path, never linked, so the linker's directories do not
# concern them.
set(AI_INSTALL_BINDIR "bin")
set(AI_INSTALL_PLUGINDIR "lib/ai")
set(AI_INSTALL_PACKAGEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/AI")
set(AI_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(AI_INSTALL_EXAMPLESDIR "${CMAKE_INSTALL_DATADIR}/ai/examples")
set(AI_HOST_PLAN_PC "ai-host-plan")
# The ABI major of the host plan library: its SONAME (libai_host_plan.so.0), the version node of
# its exports (AI_HOST_PLAN_0) and the name of its runtime package follow it. It changes only on
# an incompatible change of that ABI (abi/libai_host_plan.abi and scripts/check-abi tell), never
# with the project's version.
set(AI_HOST_PLAN_SOVERSION 0)
# The documents installed under share/doc/ai, each with the install component of what it
# describes, so that a package holds the documents of what it holds (docs/package.md).
set(AI_INSTALLED_DOCUMENTS
  dev LICENSE dev CHANGELOG.md dev docs/host-guide.md dev docs/protocol.md dev docs/package.md
  dev docs/strategies.md plugins docs/host-check.md tools docs/ai-host.md
  tools docs/trace-format.md)

# The header, as the target that hosts link to for its include directory; AI::ipc also in the
# build tree, so that our own tools use it exactly as an outside host does.
add_library(ai_ipc INTERFACE)
target_include_directories(ai_ipc INTERFACE
  "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>"
  "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
set_target_properties(ai_ipc PROPERTIES EXPORT_NAME ipc)
add_library(AI::ipc ALIAS ai_ipc)

# A directory for pkg-config: below ${prefix} when relative, as given when absolute.
function(ai_pkgconfig_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

function(ai_install_header_and_plugins plugins)
  set(plugins ${plugins} ${ARGN})
  install(TARGETS ai_ipc EXPORT AITargets)
  install(FILES "${PROJECT_SOURCE_DIR}/include/ai/ipc.h"
          DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ai" COMPONENT dev)
  install(EXPORT AITargets NAMESPACE AI:: DESTINATION "${AI_INSTALL_PACKAGEDIR}" COMPONENT dev)
  # The host's plan library: its header, the shared library (the DLL into bin/ on Windows) and
  # its import library, as AI::host_plan of the package. What a program needs at run time (the
  # library under its SONAME) is the runtime component; the link-time name (libai_host_plan.so)
  # and the import library belong to dev, as a distribution splits them.
  install(TARGETS ai_host_plan EXPORT AITargets
          LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT runtime NAMELINK_COMPONENT dev
          ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT dev
          RUNTIME DESTINATION "${AI_INSTALL_BINDIR}" COMPONENT runtime)
  install(FILES "${PROJECT_SOURCE_DIR}/include/ai/host_plan.h"
          DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ai" COMPONENT dev)
  foreach(name IN LISTS plugins)
    install(TARGETS ai-${name}
            LIBRARY DESTINATION "${AI_INSTALL_PLUGINDIR}/${name}" COMPONENT plugins
            RUNTIME DESTINATION "${AI_INSTALL_PLUGINDIR}/${name}" COMPONENT plugins)
  endforeach()
endfunction()

function(ai_install_tools)
  if(TARGET ai-host)
    install(TARGETS ai-host RUNTIME DESTINATION "${AI_INSTALL_BINDIR}" COMPONENT tools)
  endif()
  if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/examples")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION "${AI_INSTALL_EXAMPLESDIR}"
            COMPONENT tools FILES_MATCHING PATTERN "*.toml" PATTERN "hosts" EXCLUDE)
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/examples/hosts/CMakeLists.txt"
                "${PROJECT_SOURCE_DIR}/examples/hosts/minimal.c"
                "${PROJECT_SOURCE_DIR}/examples/hosts/cpp_host.cpp"
          DESTINATION "${AI_INSTALL_EXAMPLESDIR}/hosts" COMPONENT dev)
  set(documents ${AI_INSTALLED_DOCUMENTS})
  while(documents)
    list(POP_FRONT documents component document)
    if(component STREQUAL "tools" AND NOT TARGET ai-host)
      continue()
    endif()
    install(FILES "${PROJECT_SOURCE_DIR}/${document}"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ai" COMPONENT ${component})
  endwhile()
endfunction()

function(ai_install_cmake_package plugins tool_libraries)
  set(AI_INSTALLED_PLUGIN_NAMES "${plugins}")
  set(AI_INSTALLED_TOOL_LIBRARIES "${tool_libraries}")
  set(AI_PLUGIN_FILE_NAME "${CMAKE_SHARED_LIBRARY_PREFIX}AI${CMAKE_SHARED_LIBRARY_SUFFIX}")
  if(WIN32)
    set(AI_PLUGIN_FILE_NAME "AI${CMAKE_SHARED_LIBRARY_SUFFIX}")
  endif()
  configure_package_config_file(
    "${PROJECT_SOURCE_DIR}/cmake/AIConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/package/AIConfig.cmake"
    INSTALL_DESTINATION "${AI_INSTALL_PACKAGEDIR}"
    PATH_VARS AI_INSTALL_PLUGINDIR CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_DATADIR AI_INSTALL_BINDIR)
  # Before 1.0 a minor release may change the protocol, so only the same major.minor matches.
  write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/package/AIConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}"
    COMPATIBILITY SameMinorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/package/AIConfig.cmake"
                "${PROJECT_BINARY_DIR}/package/AIConfigVersion.cmake"
          DESTINATION "${AI_INSTALL_PACKAGEDIR}" COMPONENT dev)
endfunction()

# The pkg-config file finds the prefix from its own directory (${pcfiledir}), which works for the
# default relative install directories. An absolute directory given at configure time is used as
# it is and does not move with the tree.
function(ai_install_pkgconfig plugins tool_libraries)
  set(AI_PLUGIN_FILE_NAME "${CMAKE_SHARED_LIBRARY_PREFIX}AI${CMAKE_SHARED_LIBRARY_SUFFIX}")
  if(IS_ABSOLUTE "${AI_INSTALL_PKGCONFIGDIR}")
    set(AI_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up "/root/${AI_INSTALL_PKGCONFIGDIR}" "/root")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(AI_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  ai_pkgconfig_path(AI_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
  ai_pkgconfig_path(AI_PC_PLUGINDIR "${AI_INSTALL_PLUGINDIR}")
  ai_pkgconfig_path(AI_PC_EXAMPLESDIR "${AI_INSTALL_EXAMPLESDIR}")
  string(REPLACE ";" " " AI_PC_CONFIGURATIONS "${plugins}")
  string(REPLACE ";" " " AI_PC_TOOLS "${tool_libraries}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/ai.pc.in" "${PROJECT_BINARY_DIR}/package/ai.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/package/ai.pc"
          DESTINATION "${AI_INSTALL_PKGCONFIGDIR}" COMPONENT dev)
  ai_pkgconfig_path(AI_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/${AI_HOST_PLAN_PC}.pc.in"
                 "${PROJECT_BINARY_DIR}/package/${AI_HOST_PLAN_PC}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/package/${AI_HOST_PLAN_PC}.pc"
          DESTINATION "${AI_INSTALL_PKGCONFIGDIR}" COMPONENT dev)
endfunction()

function(ai_define_install)
  get_property(plugins GLOBAL PROPERTY AI_INSTALLED_PLUGIN_NAMES)
  get_property(tool_libraries GLOBAL PROPERTY AI_INSTALLED_TOOL_LIBRARIES)
  ai_install_header_and_plugins("${plugins}" ${tool_libraries})
  ai_install_tools()
  ai_install_cmake_package("${plugins}" "${tool_libraries}")
  ai_install_pkgconfig("${plugins}" "${tool_libraries}")
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL ai_define_install)
