# `cpack` makes the portable folder's archive, its programs stripped: on Windows a zip that
# unpacks anywhere into the folder Quenlarch-<version>-win32, which holds Quenlarch.exe,
# quenlarch-names.exe and a README.txt; on Linux a .tar.gz of the folder Quenlarch/, to unpack
# into the home folder, with a README.txt of its own. Both hold the licence and the notices of
# what the programs carry of others, as the install does.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # Named and with line ends as Windows' own editors expect.
  set(texts LICENSE THIRD-PARTY-NOTICES.txt)
  set(windows_names ${QUENLARCH_LICENCE_FILE} THIRD-PARTY-NOTICES.txt)
  foreach(text windows_name IN ZIP_LISTS texts windows_names)
    file(READ "${PROJECT_SOURCE_DIR}/${text}" content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE "${PROJECT_BINARY_DIR}/${windows_name}" "${content}")
    install(FILES "${PROJECT_BINARY_DIR}/${windows_name}" DESTINATION .)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Quenlarch-${PROJECT_VERSION}-win32")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # With Windows' own line ends and a byte-order mark (in the source), so that Notepad of any age
  # shows its lines, and the status texts in Russian.
  configure_file(app/res/README-win32.txt "${PROJECT_BINARY_DIR}/README.txt" @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/README.txt" DESTINATION .)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME "Quenlarch-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /Quenlarch)
  configure_file(app/res/README-linux.txt "${PROJECT_BINARY_DIR}/README.txt" @ONLY
                 NEWLINE_STYLE UNIX)
  install(FILES "${PROJECT_BINARY_DIR}/README.txt" DESTINATION .)
  install(FILES LICENSE RENAME ${QUENLARCH_LICENCE_FILE} DESTINATION .)
  install(FILES THIRD-PARTY-NOTICES.txt DESTINATION .)
endif()
include(CPack)
