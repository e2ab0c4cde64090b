# The package as an outside team meets it, run with `cmake -P`:
#   1. install the build tree into a fresh prefix, then move the whole tree elsewhere, so that any
#      path still pointing to the first place (or into the build tree) shows up as a failure;
#   2. check the layout that hosts and ai-host rely on, and the pkg-config file;
#   3. configure, build and run the host project in consumer/ against the moved tree with
#      find_package, using the compiler and flags of this build (a sanitizer build of the plug-ins
#      can only be loaded into a sanitizer build of the host);
#   4. run the installed ai-host, when there is one, on an installed example by configuration name.
#
# Expects: AI_BUILD_DIR, AI_BUILD_CONFIG, AI_VERSION, AI_PLUGINS (comma-separated; the first is
# consumed), AI_CONSUMER_STATUS (the status it acts on), AI_HAS_HOST and
# AI_HAS_EXAMPLES (0 or 1), CONSUMER_SOURCE_DIR, WORK_DIR, GENERATOR, MAKE_PROGRAM, TOOLCHAIN_FILE
# (empty for a native build), CXX_COMPILER, CXX_FLAGS, EXE_LINKER_FLAGS, WARNINGS_AS_ERRORS,
# PKG_CONFIG (empty to skip that check).
cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the installed tree lacks ${path}")
  endif()
endfunction()

# Whether `text` names the consumed plug-in inside the moved tree, under either spelling of its
# path (the tree may lie below a symbolic link).
function(names_moved_plugin text)
  file(REAL_PATH "${prefix}" real_prefix)
  set(found FALSE)
  foreach(root IN ITEMS "${prefix}" "${real_prefix}")
    string(FIND "${text}" "${root}/lib/ai/${consumed_plugin}/libAI.so" at)
    if(NOT at EQUAL -1)
      set(found TRUE)
    endif()
  endforeach()
  set(names_moved_plugin ${found} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" plugins "${AI_PLUGINS}")
list(GET plugins 0 consumed_plugin)
set(staging "${WORK_DIR}/staging")
set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
set(config_option "")
if(AI_BUILD_CONFIG)
  set(config_option --config "${AI_BUILD_CONFIG}")
endif()

run("cmake --install" "${CMAKE_COMMAND}" --install "${AI_BUILD_DIR}" --prefix "${staging}"
    ${config_option})
file(RENAME "${staging}" "${prefix}")

expect_file("${prefix}/include/ai/ipc.h")
expect_file("${prefix}/lib/cmake/AI/AIConfig.cmake")
expect_file("${prefix}/lib/cmake/AI/AIConfigVersion.cmake")
expect_file("${prefix}/lib/pkgconfig/ai.pc")
foreach(name IN LISTS plugins)
  expect_file("${prefix}/lib/ai/${name}/libAI.so")
endforeach()
# Plug-ins built only for tests must stay out of the tree.
file(GLOB installed_plugins RELATIVE "${prefix}/lib/ai" "${prefix}/lib/ai/*")
list(SORT installed_plugins)
set(expected_plugins ${plugins})
list(SORT expected_plugins)
if(NOT installed_plugins STREQUAL expected_plugins)
  message(FATAL_ERROR "lib/ai holds '${installed_plugins}', expected '${expected_plugins}'")
endif()
if(AI_HAS_HOST)
  expect_file("${prefix}/bin/ai-host")
endif()
if(AI_HAS_EXAMPLES)
  file(GLOB examples "${prefix}/share/ai/examples/*.toml")
  if(NOT examples)
    message(FATAL_ERROR "the installed tree has no example under share/ai/examples")
  endif()
endif()

if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
  run("pkg-config --modversion" "${PKG_CONFIG}" --modversion ai)
  string(STRIP "${run_output}" version)
  if(NOT version STREQUAL AI_VERSION)
    message(FATAL_ERROR "ai.pc says version ${version}, the build is ${AI_VERSION}")
  endif()
  run("pkg-config --cflags" "${PKG_CONFIG}" --cflags ai)
  string(REGEX REPLACE "^ *-I([^ \n]*).*" "\\1" include_dir "${run_output}")
  expect_file("${include_dir}/ai/ipc.h")
  run("pkg-config --variable=plugindir" "${PKG_CONFIG}" --variable=plugindir ai)
  string(STRIP "${run_output}" plugin_dir)
  foreach(name IN LISTS plugins)
    expect_file("${plugin_dir}/${name}/libAI.so")
  endforeach()
endif()

set(toolchain_option "")
if(TOOLCHAIN_FILE)
  set(toolchain_option "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
run("configuring the consumer" "${CMAKE_COMMAND}" -S "${CONSUMER_SOURCE_DIR}" ${toolchain_option}
    -B "${WORK_DIR}/consumer" -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    "-DCMAKE_BUILD_TYPE=${AI_BUILD_CONFIG}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
    "-DAI_CONSUMER_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}"
    "-DAI_REQUIRED_VERSION=${AI_VERSION}" "-DAI_CONSUMER_CONFIGURATION=${consumed_plugin}"
    "-DAI_CONSUMER_STATUS=${AI_CONSUMER_STATUS}")
run("building the consumer" "${CMAKE_COMMAND}" --build "${WORK_DIR}/consumer" ${config_option})
run("running the consumer" "${WORK_DIR}/consumer/bin/ai_consumer")
message("${run_output}")

names_moved_plugin("${run_output}")
if(NOT names_moved_plugin)
  message(FATAL_ERROR "the consumer did not load the plug-in of the moved tree")
endif()

# The installed ai-host finds a configuration by name in the tree it was installed with.
if(AI_HAS_HOST AND examples)
  list(GET examples 0 example)
  run("the installed ai-host" "${prefix}/bin/ai-host" run "${example}" --plugin "${consumed_plugin}")
  names_moved_plugin("${run_output}")
  if(NOT names_moved_plugin)
    message(FATAL_ERROR "the installed ai-host did not name the plug-in of the moved tree:\n"
                        "${run_output}")
  endif()
endif()
