# The reference host's dependencies for a Windows cross build, from the build
# machine's Debian packages: the header-only JSON and command-line libraries
# through a directory that holds only them (the machine's /usr/include would
# hide the Windows C headers), and GoogleTest built from Debian's sources.
# <windows.h> without its macros that break ordinary C++: min and max, and
# "interface" (a field name of ours) from the COM headers.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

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

# Programs of this build run under Wine (64-bit), in a prefix of the build's
# own, through a wrapper that CTest and test discovery use as the emulator.
# Windows paths on Wine's drive Z: name the machine's files.
find_program(ZORVO_WINE64 wine64 PATHS /usr/lib/wine REQUIRED)
find_program(ZORVO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(ZORVO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(ZORVO_WINE_ENV WINEPREFIX=${ZORVO_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run CONTENT [[#!/bin/sh
# Runs a Windows program of this build under Wine, in the build's own prefix.
export WINEPREFIX='@ZORVO_WINEPREFIX@' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
exec '@ZORVO_WINE64@' "$@"
]] @ONLY)
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
set(ZORVO_PATH_PREFIX "Z:")

# One Wine server for the whole test run: without it every program would
# start and stop its own, seconds each. The server outlives the test that
# starts it, so it must hold none of CTest's output open.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-server CONTENT [[#!/bin/sh
# wine-server start|stop: the Wine server of this build's prefix.
export WINEPREFIX='@ZORVO_WINEPREFIX@' WINEDEBUG=-all
case "$1" in
  # The server, then Wine's own services, started by a first program here,
  # with no output of CTest's open: they live until stop.
  start) '@ZORVO_WINESERVER@' -p </dev/null >/dev/null 2>&1
         exec '@ZORVO_WINE64@' cmd /c exit 0 </dev/null >/dev/null 2>&1 ;;
  stop) '@ZORVO_WINESERVER@' -k >/dev/null 2>&1; exit 0 ;;
esac
]] @ONLY)
file(CHMOD ${CMAKE_BINARY_DIR}/wine-server PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(ZORVO_TEST_FIXTURES wine)
function(zorvo_wine_fixture)
  add_test(NAME wine.start COMMAND ${CMAKE_BINARY_DIR}/wine-server start)
  add_test(NAME wine.stop COMMAND ${CMAKE_BINARY_DIR}/wine-server stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()
