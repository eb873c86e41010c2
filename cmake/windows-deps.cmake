# The reference host's dependencies for a Windows cross build, from the build
# machine's Debian packages: the header-only JSON and command-line libraries
# through a directory that holds only them (the machine's /usr/include would
# hide the Windows C headers), and GoogleTest built from Debian's sources.
# <windows.h> without its macros that break ordinary C++: min and max, and
# "interface" (a field name of ours) from the COM headers.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
# GCC 12 at -O3 (the Release build of the shipped DLL) warns falsely that
# std::string's "/" + text copies overlap; the module, defined earlier, keeps
# the warning.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

set(ZORVO_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ZORVO_HOST_HEADERS})
foreach(dir nlohmann CLI)
  file(CREATE_LINK /usr/include/${dir} ${ZORVO_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ZORVO_HOST_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${ZORVO_HOST_HEADERS})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)  # defines GTest::gtest and GTest::gtest_main

include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
