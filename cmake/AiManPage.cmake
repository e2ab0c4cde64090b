# ai-host's manual page, share/man/man1/ai-host.1.gz, made from what the built ai-host says: its
# --help and --version (help2man), with each command's --help as a section of its own, so that
# the page cannot drift from the program. Made where the built ai-host runs on the build machine
# and help2man is there (Debian help2man); elsewhere the build says so and installs no page.
function(ai_add_man_page)
  if(NOT TARGET ai-host OR CMAKE_CROSSCOMPILING OR AI_SANITIZE)
    return()
  endif()
  find_program(AI_HELP2MAN help2man)
  find_program(AI_GZIP gzip)
  if(NOT AI_HELP2MAN OR NOT AI_GZIP)
    message(STATUS "ai-host's manual page: off (needs help2man and gzip)")
    return()
  endif()
  set(page "${PROJECT_BINARY_DIR}/package/ai-host.1")
  add_custom_command(OUTPUT "${page}.gz"
    COMMAND "${CMAKE_COMMAND}" "-DHOST=$<TARGET_FILE:ai-host>" "-DHELP2MAN=${AI_HELP2MAN}"
            "-DGZIP=${AI_GZIP}" "-DPAGE=${page}"
            -P "${PROJECT_SOURCE_DIR}/cmake/package/MakeManPage.cmake"
    DEPENDS ai-host "${PROJECT_SOURCE_DIR}/cmake/package/MakeManPage.cmake"
    COMMENT "ai-host's manual page from its --help"
    VERBATIM)
  add_custom_target(ai-host-man-page ALL DEPENDS "${page}.gz")
  install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tools)
endfunction()
