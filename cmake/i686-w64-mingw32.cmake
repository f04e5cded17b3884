# Cross-compiles for 32-bit Windows with mingw-w64. The C and C++ runtimes and winpthread are
# linked statically, so that the program is one file that imports only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# nlohmann/json is header-only. Its host copy is seen through a folder of its own, so that the
# host's other headers and libraries never reach the cross build.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(link IN ITEMS include/nlohmann share/cmake/nlohmann_json)
  if(NOT EXISTS "${host_headers}/${link}")
    get_filename_component(parent "${host_headers}/${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "/usr/${link}" "${host_headers}/${link}" SYMBOLIC)
  endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 "${host_headers}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
