# The package as an outside team meets it, run with `cmake -P`:
#   1. install the build tree into a fresh prefix, then move the whole tree elsewhere, so that any
#      path still pointing to the first place (or into the build tree) shows up as a failure;
#   2. check the layout that hosts and ai-host rely on, and the pkg-config file;
#   3. configure, build and run the host project in consumer/ against the moved tree with
#      find_package, using the compiler and flags of this build (a sanitizer build of the plug-ins
#      can only be loaded into a sanitizer build of the host);
#   4. run the installed ai-host, when there is one, on an installed example by configuration name,
#      and on host-check's example with host-check found by its name;
#   5. build the installed example hosts (share/ai/examples/hosts) with CMake, and minimal.c alone
#      with pkg-config, as docs/package.md shows, and run them on the moved plug-in;
#   6. ask the package for a component it does not have, which must name it and list the others.
#
# Expects: AI_BUILD_DIR, AI_BUILD_CONFIG, AI_VERSION, AI_PLUGINS (comma-separated; the first is
# consumed), AI_CONSUMER_STATUS (the status it acts on), AI_HAS_HOST and
# AI_HAS_EXAMPLES (0 or 1), CONSUMER_SOURCE_DIR, WORK_DIR, GENERATOR, MAKE_PROGRAM, TOOLCHAIN_FILE
# (empty for a native build), CXX_COMPILER, CXX_FLAGS, C_COMPILER, C_FLAGS, EXE_LINKER_FLAGS,
# WARNINGS_AS_ERRORS, PKG_CONFIG (empty to skip that check), MISSING_COMPONENT_SOURCE_DIR,
# HARDENING_CHECK (the script that reads the installed files' hardening; empty to skip it).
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
expect_file("${prefix}/include/ai/host_plan.h")
expect_file("${prefix}/lib/pkgconfig/ai-host-plan.pc")
foreach(file IN ITEMS CMakeLists.txt minimal.c cpp_host.cpp)
  expect_file("${prefix}/share/ai/examples/hosts/${file}")
endforeach()
# Every document a host author or a tester needs; ai-host's own with ai-host.
set(documents LICENSE CHANGELOG.md host-guide.md protocol.md package.md strategies.md host-check.md)
if(AI_HAS_HOST)
  list(APPEND documents ai-host.md trace-format.md)
endif()
foreach(file IN LISTS documents)
  expect_file("${prefix}/share/doc/ai/${file}")
endforeach()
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
if(HARDENING_CHECK)
  file(GLOB installed_files "${prefix}/lib/ai/*/libAI.so" "${prefix}/lib/libai_host_plan.so.*.*")
  if(AI_HAS_HOST)
    list(APPEND installed_files "${prefix}/bin/ai-host")
  endif()
  run("the hardening of the installed files" "${HARDENING_CHECK}" ${installed_files})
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
  # host-check is a tool, listed apart from the configurations.
  run("pkg-config --variable=configurations" "${PKG_CONFIG}" --variable=configurations ai)
  if(run_output MATCHES "host-check")
    message(FATAL_ERROR "ai.pc lists host-check among the configurations: ${run_output}")
  endif()
  run("pkg-config --variable=tools" "${PKG_CONFIG}" --variable=tools ai)
  string(STRIP "${run_output}" tools)
  if(NOT tools STREQUAL "host-check")
    message(FATAL_ERROR "ai.pc's tools are '${tools}', expected host-check")
  endif()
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

# The installed ai-host offers exactly the configurations installed with it, never a test-only
# one; and it finds a configuration by name in the tree it was installed with.
if(AI_HAS_HOST AND examples)
  run("the installed ai-host's help" "${prefix}/bin/ai-host" run --help)
  set(offered ${plugins})
  list(REMOVE_ITEM offered host-check)
  list(JOIN offered ", " offered)
  string(FIND "${run_output}" "Configurations: ${offered}.\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed ai-host does not offer exactly ${offered}:\n${run_output}")
  endif()
  list(GET examples 0 example)
  run("the installed ai-host" "${prefix}/bin/ai-host" run "${example}" --plugin "${consumed_plugin}")
  names_moved_plugin("${run_output}")
  if(NOT names_moved_plugin)
    message(FATAL_ERROR "the installed ai-host did not name the plug-in of the moved tree:\n"
                        "${run_output}")
  endif()
  # And host-check by its name, which passes every check against the installed ai-host.
  set(host_check_example "${prefix}/share/ai/examples/host-check.toml")
  if(EXISTS "${host_check_example}")
    run("the installed ai-host with host-check" "${prefix}/bin/ai-host" run "${host_check_example}")
    string(FIND "${run_output}" "host-check: complete: 27 checks, 27 PASS, 0 FAIL, 0 WARN" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "host-check did not pass the installed ai-host:\n${run_output}")
    endif()
  endif()
endif()

# The example hosts as a host team builds them from the installed tree, run on the moved plug-in.
set(moved_plugin "${prefix}/lib/ai/${consumed_plugin}/libAI.so")
run("configuring the example hosts" "${CMAKE_COMMAND}" -S "${prefix}/share/ai/examples/hosts"
    ${toolchain_option} -B "${WORK_DIR}/hosts" -G "${GENERATOR}"
    "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_PREFIX_PATH=${prefix}"
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "-DCMAKE_BUILD_TYPE=${AI_BUILD_CONFIG}"
    "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_C_FLAGS=${C_FLAGS}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}")
run("building the example hosts" "${CMAKE_COMMAND}" --build "${WORK_DIR}/hosts" ${config_option})
foreach(example IN ITEMS minimal cpp_host)
  run("the installed example host ${example}" "${WORK_DIR}/hosts/${example}" "${moved_plugin}")
  if(NOT run_output MATCHES "\nfinal plan: ")
    message(FATAL_ERROR "${example} printed no final plan:\n${run_output}")
  endif()
endforeach()

# minimal.c with nothing but pkg-config, the C compiler and the system loader.
if(PKG_CONFIG)
  run("pkg-config ai-host-plan" "${PKG_CONFIG}" --cflags --libs ai-host-plan)
  separate_arguments(host_plan_flags UNIX_COMMAND "${run_output}")
  run("pkg-config --variable=libdir" "${PKG_CONFIG}" --variable=libdir ai-host-plan)
  string(STRIP "${run_output}" host_plan_libdir)
  separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
  run("compiling minimal.c with pkg-config" "${C_COMPILER}" ${c_flags} -std=c99 -Wall -Wextra
      -pedantic -Werror "${prefix}/share/ai/examples/hosts/minimal.c" ${host_plan_flags} -ldl
      "-Wl,-rpath,${host_plan_libdir}" -o "${WORK_DIR}/minimal-pkg-config")
  run("minimal.c built with pkg-config" "${WORK_DIR}/minimal-pkg-config" "${moved_plugin}")
endif()

# A component the installation lacks is named, with the ones it has.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${MISSING_COMPONENT_SOURCE_DIR}"
                -B "${WORK_DIR}/missing-component" -G "${GENERATOR}"
                "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_PREFIX_PATH=${prefix}"
                -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \n]+" " " said "${out} ${err}")
if(result EQUAL 0 OR NOT said MATCHES "no component nope in the AI installation"
   OR NOT said MATCHES "installed components: [^ ]*${consumed_plugin}.*host_plan")
  message(FATAL_ERROR "find_package(AI COMPONENTS nope) did not name the missing component and "
                      "the installed ones (${result}):\n${out}\n${err}")
endif()
