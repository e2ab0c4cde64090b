# Run by cpack after it made the Debian packages (CPACK_POST_BUILD_SCRIPTS, cmake/AiPackage.cmake).
#
# CPack gives a package that holds a shared library in /usr/lib a postinst and a postrm that call
# ldconfig; Debian has dpkg run ldconfig once per installation instead, through the trigger that
# libc-bin is interested in, and lintian flags the scripts. This rewrites each such package with
# dpkg-deb: the two scripts out, `activate-noawait ldconfig` in. Every other package is left as
# it is.
cmake_minimum_required(VERSION 3.25)

find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${DPKG_DEB}" --raw-extract "${package}" "${tree}"
                  COMMAND_ERROR_IS_FATAL ANY)
  set(script "")
  if(EXISTS "${tree}/DEBIAN/postinst")
    file(READ "${tree}/DEBIAN/postinst" script)
  endif()
  if(NOT script MATCHES "ldconfig")
    file(REMOVE_RECURSE "${tree}")
    continue()
  endif()
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  file(WRITE "${tree}/DEBIAN/triggers" "activate-noawait ldconfig\n")
  file(CHMOD "${tree}/DEBIAN/triggers" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND "${DPKG_DEB}" --root-owner-group --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
