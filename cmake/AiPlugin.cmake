# ai_add_plugin(NAME SOURCES file...): one plug-in library built from the shared core and the
# configuration's own sources (paths relative to src/, or absolute for sources kept elsewhere,
# such as the test-only configurations). Its output is <build>/NAME/libAI.so.
# Used by the configuration list in AiConfigurations.cmake and by test-only configurations.
function(ai_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_DIRECTORY" "SOURCES")
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${name}")
  endif()
  set(target "ai-${name}")
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${PROJECT_SOURCE_DIR}/src/${source}")
    endif()
    list(APPEND sources "${source}")
  endforeach()
  add_library(${target} SHARED ${sources} $<TARGET_OBJECTS:ai_core>)
  target_link_libraries(${target} PRIVATE ai_core_usage)
  ai_set_warnings(${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME AI
    LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
    RUNTIME_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  elseif(NOT APPLE)
    set(map "${PROJECT_SOURCE_DIR}/cmake/plugin-exports.map")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}" "LINKER:--no-undefined")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  endif()
  set_property(GLOBAL APPEND PROPERTY AI_PLUGIN_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY AI_PLUGIN_NAMES ${name})
endfunction()
