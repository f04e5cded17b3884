# The cross build compiles GoogleTest from the sources that Debian ships; they define the same
# GTest::gtest and GTest::gtest_main that find_package(GTest) gives elsewhere.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # Windows' own threads, not winpthread
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
# Its warnings are its authors' to mend: it keeps its own flags, and they never fail our build.
set_target_properties(gtest gtest_main PROPERTIES QUENLARCH_THIRD_PARTY ON
                      COMPILE_WARNING_AS_ERROR OFF)
