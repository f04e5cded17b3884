# `cpack` makes the portable folder's archive, its programs stripped: on Windows a zip of
# Quenlarch.exe and quenlarch-names.exe, to unpack anywhere; on Linux a .tar.gz of the folder
# Quenlarch/, to unpack into the home folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Quenlarch-${PROJECT_VERSION}-win32")
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME "Quenlarch-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /Quenlarch)
endif()
include(CPack)
