# AI_SANITIZE (cmake/AiOptions.cmake): the sanitizers every target of the build is compiled and
# linked with, GoogleTest built from source included, so that a sanitized plug-in is only ever
# loaded into a sanitized host. AI_SANITIZER_FLAGS holds the same as one string, for what is
# built outside this build (the install test's consumer).
set(AI_SANITIZER_FLAGS "")
if(AI_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "AI_SANITIZE is for GCC and Clang")
  endif()
  list(JOIN AI_SANITIZE "," ai_sanitizers)
  set(AI_SANITIZER_FLAGS
      "-fsanitize=${ai_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer")
  add_compile_options(-fsanitize=${ai_sanitizers} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ai_sanitizers})
  message(STATUS "Sanitizers: ${ai_sanitizers}")
endif()
