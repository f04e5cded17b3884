# Installs the build into PREFIX and checks that the desktop entry finds the program and its icon.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry "${PREFIX}/share/applications/quenlarch.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" exec REGEX "^Exec=")
file(STRINGS "${entry}" icon REGEX "^Icon=")
# The program's name, before the field code that hands it the file opened with it.
string(REGEX REPLACE "^Exec=([^ ]+) %f$" "${PREFIX}/bin/\\1" program "${exec}")
string(REPLACE "Icon=" "${PREFIX}/share/icons/hicolor/256x256/apps/" picture "${icon}.png")
foreach(file IN ITEMS "${program}" "${picture}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the desktop entry names ${file}, which was not installed")
  endif()
endforeach()
