# ai_plugin_source_paths(OUT file...): the full paths of a plug-in's own sources, which are
# relative to src/ unless absolute.
function(ai_plugin_source_paths out)
  set(paths "")
  foreach(source IN LISTS ARGN)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${PROJECT_SOURCE_DIR}/src/${source}")
    endif()
    list(APPEND paths "${source}")
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# ai_add_plugin(NAME [INSTALL] SOURCES file...): one plug-in library built from the shared core
# and the configuration's own sources (paths relative to src/, or absolute for sources kept
# elsewhere, such as the test-only configurations). Its output is <build>/NAME/libAI.so (AI.dll
# on Windows).
# Used by the configuration list in AiConfigurations.cmake and by test-only configurations.
# INSTALL makes `cmake --install` put it at lib/ai/NAME/ (AiInstall.cmake); it is off by default
# so that a plug-in made for a test never ends up in a package.
function(ai_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "INSTALL" "OUTPUT_DIRECTORY" "SOURCES")
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${name}")
  endif()
  set(target "ai-${name}")
  ai_plugin_source_paths(sources ${ARG_SOURCES})
  add_library(${target} SHARED ${sources} $<TARGET_OBJECTS:ai_core>)
  target_link_libraries(${target} PRIVATE ai_core_usage)
  if(ARG_INSTALL)
    ai_set_warnings(${target} STRICT)
  else()
    ai_set_warnings(${target})
  endif()
  ai_make_entry_point_library(${target} "${ARG_OUTPUT_DIRECTORY}")
  set_property(GLOBAL APPEND PROPERTY AI_PLUGIN_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY AI_PLUGIN_NAMES ${name})
  ai_add_injectable_plugin(${name} ${sources})
  if(ARG_INSTALL)
    set_property(GLOBAL APPEND PROPERTY AI_INSTALLED_PLUGIN_NAMES ${name})
  endif()
endfunction()

# ai_make_entry_point_library(TARGET DIRECTORY): the rules every library with the entry point
# follows, the plug-ins and host-check alike: named libAI.so (AI.dll on Windows) in DIRECTORY,
# IPCProcessMsg its only export, and on Windows no DLL of the compiler's runtime to depend on.
function(ai_make_entry_point_library target directory)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME AI
    LIBRARY_OUTPUT_DIRECTORY "${directory}"
    RUNTIME_OUTPUT_DIRECTORY "${directory}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    if(MINGW)
      # The C++ runtime goes inside the DLL, so that it imports only system DLLs and loads into a
      # host that ships no MinGW runtime.
      target_link_options(${target} PRIVATE -static)
    endif()
  elseif(NOT APPLE)
    set(map "${PROJECT_SOURCE_DIR}/cmake/plugin-exports.map")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    # A library sanitized by clang takes the sanitizer runtime from the program that loads it,
    # so its runtime symbols are undefined until then.
    if(NOT (AI_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
      target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  endif()
endfunction()

# ai_add_injectable_plugin(NAME source...): on Windows, with the tests, the test build of a
# plug-in: the same sources and the same rules, and one test source that makes the DLL allocate
# through the test program (tests/support/AllocationHooks.h), so that allocation-failure
# injection reaches it as interposition does a shared object on Linux. Its output is
# <build>/injectable/NAME/AI.dll, target ai-NAME-injectable; it is never installed, and the
# plug-in built above stays what it is without it.
function(ai_add_injectable_plugin name)
  if(NOT (WIN32 AND AI_BUILD_TESTS))
    return()
  endif()
  set(target "ai-${name}-injectable")
  add_library(${target} SHARED ${ARGN} "${PROJECT_SOURCE_DIR}/tests/support/AllocationForwarding.cpp"
                                $<TARGET_OBJECTS:ai_core>)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ai_core_usage)
  ai_set_warnings(${target})
  ai_make_entry_point_library(${target} "${PROJECT_BINARY_DIR}/injectable/${name}")
  set_property(GLOBAL APPEND PROPERTY AI_INJECTABLE_PLUGIN_TARGETS ${target})
endfunction()
