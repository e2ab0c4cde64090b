# Warnings for every target of ours. AI_WARNINGS_AS_ERRORS (on in CI) turns them into errors.
# AI_STRICT_WARNINGS adds a stricter set where the code is ours to keep clean: the targets defined
# in src/, host/, tools/ and checker/, and the shipped plug-ins; ai_set_warnings(TARGET STRICT) asks for it
# elsewhere.
set(AI_STRICT_WARNING_FLAGS
    -Wshadow -Wconversion -Wsign-conversion -Wpedantic
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast> $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)

function(ai_wants_strict_warnings out)
  set(strict FALSE)
  foreach(folder src host tools checker)
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/${folder}/" at)
    if(at EQUAL 0)
      set(strict TRUE)
    endif()
  endforeach()
  set(${out} ${strict} PARENT_SCOPE)
endfunction()

function(ai_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(AI_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  ai_wants_strict_warnings(strict)
  if("STRICT" IN_LIST ARGN)
    set(strict TRUE)
  endif()
  if(AI_STRICT_WARNINGS AND strict)
    target_compile_options(${target} PRIVATE ${AI_STRICT_WARNING_FLAGS})
  endif()
  if(AI_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
