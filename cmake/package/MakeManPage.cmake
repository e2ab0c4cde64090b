# cmake -DHOST=<ai-host> -DHELP2MAN=<help2man> -DGZIP=<gzip> -DPAGE=<out/ai-host.1> -P MakeManPage.cmake
#
# Writes ai-host's manual page with help2man from `ai-host --help` and `--version`, adds a section
# per command from `ai-host COMMAND --help`, and compresses it as Debian wants (gzip -9n: no name
# or time in the header, so that two builds give the same bytes). The page's date is
# SOURCE_DATE_EPOCH's when that is set (help2man reads it), for the same reason.
cmake_minimum_required(VERSION 3.25)

set(commands run test compare validate)
set(include_file "${PAGE}.include")
file(WRITE "${include_file}" "")
foreach(command IN LISTS commands)
  execute_process(COMMAND "${HOST}" ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ai-host ${command} --help failed (${result})")
  endif()
  # roff: a line that starts with a dot or a quote would be read as a request; backslashes
  # are escapes.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  file(APPEND "${include_file}" "[COMMAND ${command}]\n.nf\n${help}.fi\n\n")
endforeach()

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 --source=AI
          "--name=the reference host for AI plug-ins: run, test, compare, validate"
          "--include=${include_file}" --output=${PAGE} "${HOST}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed (${result})")
endif()
file(REMOVE "${PAGE}.gz")
execute_process(COMMAND "${GZIP}" -9n -f "${PAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed (${result})")
endif()
