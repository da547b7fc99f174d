# What the packages hold beside the program, and how CPack names and
# describes them: `cpack` in a Release build directory gives
# talloga_VERSION_amd64.deb, in a Windows build directory
# talloga-VERSION-win64.zip.

set(TALLOGA_MAINTAINER "TALLOGA developers <talloga@example.org>")

if(WIN32)
  # A flat zip: the program, and the texts in CR LF so that any Windows
  # editor shows them.
  configure_file(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
                ${PROJECT_SOURCE_DIR}/examples/KCJ2026.txt
          DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "talloga-${PROJECT_VERSION}-win64")
else()
  # The Debian copyright file carries the licence as its License paragraph:
  # each line indented by one blank, an empty line written as " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^.*\n\nPermission" "Permission" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " TALLOGA_LICENSE_TEXT " ${license}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)

  # The manual page and the changelog go in compressed, as Debian wants them
  # (-n: no name or time stamp in the file, so the bytes do not change).
  find_program(TALLOGA_GZIP gzip)
  if(TALLOGA_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/talloga.1.gz ${PROJECT_BINARY_DIR}/doc/changelog.gz
      COMMAND ${TALLOGA_GZIP} -9nkf ${PROJECT_BINARY_DIR}/talloga.1 ${PROJECT_BINARY_DIR}/doc/changelog
      DEPENDS ${PROJECT_BINARY_DIR}/talloga.1 ${PROJECT_BINARY_DIR}/doc/changelog
      VERBATIM)
    add_custom_target(talloga_docs ALL
      DEPENDS ${PROJECT_BINARY_DIR}/talloga.1.gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)
    add_dependencies(talloga talloga_docs)
    install(FILES ${PROJECT_BINARY_DIR}/talloga.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES ${PROJECT_BINARY_DIR}/talloga.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_BINARY_DIR}/doc/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/doc/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALLOGA_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"TALLOGA reads the log of one of three Japanese amateur-radio contests (the KCJ
contest, the KCJ VHF&UP Contest and the KCWA Contest) as fixed columns, a JARL
e-log, zLog ALL text or Cabrillo. It checks every QSO (time window, exchange
code, band, points, club stations, duplicates, inconsistent exchanges), prints
each rejected line with its reason, and writes six plain-text reports beside
the log, in Shift-JIS or UTF-8, and on request a JSON result for scripts.")
endif()

set(CPACK_PACKAGE_NAME talloga)
set(CPACK_PACKAGE_VENDOR "the TALLOGA developers")
set(CPACK_PACKAGE_CONTACT "${TALLOGA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "log checker for Japanese amateur-radio contests")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
