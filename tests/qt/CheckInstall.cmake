# Installs the build into a prefix of its own, adds it to the menu of a home folder of its own,
# both in a scratch folder that goes away at the end, and checks that the desktop entry finds the
# installed program and its icon, and that the licence and the notices of others' work came along.
set(scratch_name install)
include("${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cmake")
set(PREFIX "${work}/prefix")
set(home "${work}/home")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("cmake --install failed: ${result}")
endif()
execute_process(COMMAND env -u XDG_DATA_HOME "HOME=${home}" "${PREFIX}/add-to-menu.sh"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("add-to-menu.sh failed: ${result}")
endif()

set(entry "${home}/.local/share/applications/quenlarch.desktop")
if(NOT EXISTS "${entry}")
  fail("no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" exec REGEX "^Exec=")
file(STRINGS "${entry}" icon REGEX "^Icon=")
# The program's path, quoted only where it needs to be.
if(exec MATCHES "^Exec=\"([^\"]*)\"")
  set(program "${CMAKE_MATCH_1}")
elseif(exec MATCHES "^Exec=([^ ]*)")
  set(program "${CMAKE_MATCH_1}")
endif()
string(REPLACE "Icon=" "${home}/.local/share/icons/hicolor/256x256/apps/" picture "${icon}.png")
file(REAL_PATH "${PREFIX}/Quenlarch" installed)
if(NOT program STREQUAL installed)
  fail("the desktop entry runs ${exec}, not the installed program")
endif()
foreach(file IN ITEMS "${program}" "${picture}" "${home}/.local/bin/quenlarch-names"
                     "${PREFIX}/LICENSE" "${PREFIX}/THIRD-PARTY-NOTICES.txt")
  if(NOT EXISTS "${file}")
    fail("the install gave no ${file}")
  endif()
endforeach()

# The command on the PATH is a link; --version names the licence's file and tells where it is by
# that link, as the user knows the command.
set(command "${home}/.local/bin/quenlarch-names")
execute_process(COMMAND "${command}" --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
string(REGEX REPLACE "[ \n]+" " " version "${version}")
file(REAL_PATH "${command}" linked)
cmake_path(GET linked PARENT_PATH folder)
string(REGEX MATCH "[Ss]ee ([^ ]+)" ignored "${version}")
if(NOT result EQUAL 0 OR NOT EXISTS "${folder}/${CMAKE_MATCH_1}"
   OR NOT version MATCHES "~/\\.local/bin/quenlarch-names")
  fail("quenlarch-names --version, from the link, leads to no licence in ${folder}: ${version}")
endif()

file(REMOVE_RECURSE "${work}")
