# The build asks for the oldest Qt that the docs state: each find_package of Qt6, as the project
# is configured, names that version, and the README and docs/using.md state it.
# Usage: cmake -DSOURCE_DIR=... -DMINIMUM=... -DGENERATOR=... -DCXX=... -P CheckQtMinimum.cmake
set(scratch_name qt-minimum)
include("${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake")

foreach(document IN ITEMS README.md docs/using.md)
  file(READ "${SOURCE_DIR}/${document}" text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  if(NOT text MATCHES "needs Qt ${MINIMUM} or later")
    fail("${document} does not say that the window needs Qt ${MINIMUM} or later")
  endif()
endforeach()

# A dependency provider writes down each find_package of Qt6, then lets CMake find it as ever.
set(requests "${work}/requests.txt")
file(WRITE "${work}/provider.cmake" [=[
function(record_qt method name)
  if(name STREQUAL "Qt6")
    list(JOIN ARGN " " arguments)
    file(APPEND "${QUENLARCH_QT_REQUESTS}" "${arguments}\n")
  endif()
endfunction()
cmake_language(SET_DEPENDENCY_PROVIDER record_qt SUPPORTED_METHODS FIND_PACKAGE)
]=])
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${work}/build" -G "${GENERATOR}"
                        "-DCMAKE_CXX_COMPILER=${CXX}" -DQUENLARCH_GUI=ON -DQUENLARCH_TESTS=ON
                        "-DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=${work}/provider.cmake"
                        "-DQUENLARCH_QT_REQUESTS=${requests}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("the project could not be configured: ${output}")
endif()
file(STRINGS "${requests}" asked)
if(asked STREQUAL "")
  fail("the project never looked for Qt6")
endif()
foreach(arguments IN LISTS asked)
  string(REGEX MATCH "^[^ ]*" version "${arguments}")
  if(NOT version VERSION_EQUAL MINIMUM)
    fail("find_package(Qt6 ${arguments}) does not ask for Qt ${MINIMUM}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
