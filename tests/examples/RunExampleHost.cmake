# Runs one example host (examples/hosts/) against one plug-in, with `cmake -P`: the host must exit
# 0 and print the plan it ended with; where ai-host is given, `ai-host run` on the scenario with
# the same answers (examples/example-hosts.toml) must end with the same plan.
#
# Expects: HOST, PLUGIN, SCENARIO; EMULATOR (empty natively; run-under-wine for Windows);
# AI_HOST (empty where ai-host is not built).
cmake_minimum_required(VERSION 3.25)

function(final_plan out program_output pattern what)
  string(REPLACE "\r" "" text "${program_output}")
  string(REGEX MATCH "${pattern}([^\n]*)" match "${text}")
  if(NOT match)
    message(FATAL_ERROR "${what} printed no final plan:\n${text}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${EMULATOR} "${HOST}" "${PLUGIN}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${HOST} ${PLUGIN} failed (${result}):\n${out}\n${err}")
endif()
final_plan(host_plan "${out}" "\nfinal plan: " "${HOST}")
message("${HOST}: ${host_plan}")

if(AI_HOST)
  execute_process(COMMAND ${EMULATOR} "${AI_HOST}" run "${SCENARIO}" --plugin "${PLUGIN}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ai-host run failed (${result}):\n${out}\n${err}")
  endif()
  final_plan(reference "${out}" "\nsummary: [^\n]*; host plan: " "ai-host run")
  if(NOT host_plan STREQUAL reference)
    message(FATAL_ERROR "the example host ended with\n  ${host_plan}\nai-host run with\n  ${reference}")
  endif()
endif()
