# Programs of this build run under Wine, in a prefix of the build's own,
# through a wrapper (wine-run) that CTest and test discovery use as the
# emulator. Windows paths on Wine's drive Z: name the machine's files.
#
# 64-bit programs run under wine64. 32-bit programs run under Wine's 32-bit
# loader, served by the same 64-bit Wine server and services: directly where
# the kernel runs 32-bit programs, otherwise through qemu-i386 (the one that
# scripts/setup unpacks into build/tools). ZORVO_WINE32_EMULATED=1 in the
# environment of the configure step takes the emulated path everywhere.
find_program(ZORVO_WINE64 wine64 PATHS /usr/lib/wine REQUIRED)
find_program(ZORVO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(ZORVO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(ZORVO_WINE_ENV "WINEPREFIX='${ZORVO_WINEPREFIX}' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='")

# wine_script(NAME CONTENT): writes an executable script into the build folder.
function(wine_script name content)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name} CONTENT "${content}" @ONLY)
  file(CHMOD ${CMAKE_BINARY_DIR}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZORVO_WINE_PATH "wine64")
  set(ZORVO_WINE_LOADER "'${ZORVO_WINE64}'")
  set(ZORVO_WINE_PREPARE ":")
else()
  find_program(ZORVO_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  find_file(ZORVO_WINE_INF wine.inf PATHS /usr/share/wine NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
  # The loader is itself a small 32-bit program: if it starts, the kernel
  # runs 32-bit programs.
  execute_process(COMMAND ${ZORVO_WINE32} --version RESULT_VARIABLE started
                  OUTPUT_QUIET ERROR_QUIET)
  if(started STREQUAL "0" AND NOT "$ENV{ZORVO_WINE32_EMULATED}" STREQUAL "1")
    set(ZORVO_WINE_PATH "direct (the 32-bit Wine loader)")
    set(ZORVO_WINE_LOADER "'${ZORVO_WINE32}'")
  else()
    # Debian 12's qemu 7.2 loses exit statuses under Wine; scripts/setup
    # unpacks qemu 10 from bookworm-backports here.
    find_program(ZORVO_QEMU10_I386 qemu-i386 PATHS ${CMAKE_SOURCE_DIR}/build/tools/qemu/usr/bin
                 NO_DEFAULT_PATH REQUIRED)
    set(ZORVO_WINE_PATH "emulated (the 32-bit Wine loader through qemu-i386 10)")
    # Without WINELOADERNOEXEC the loader would start itself again outside
    # the emulator.
    set(ZORVO_WINE_LOADER "env WINELOADERNOEXEC=1 '${ZORVO_QEMU10_I386}' -L / '${ZORVO_WINE32}'")
    # Wine would start a Windows program's child with the 32-bit loader
    # outside the emulator, where it cannot run; a program of ours that starts
    # itself again (the validator's checks) starts this script instead, which
    # Wine runs as a Unix program, and finds its child by the id it reports.
    wine_script(wine-child [[#!/bin/sh
# Starts a Windows program of this build under Wine through the emulator.
export @ZORVO_WINE_ENV@
exec @ZORVO_WINE_LOADER@ "$@"
]])
    string(REPLACE "/" "\\" ZORVO_WINE_CHILD_WINDOWS "Z:${CMAKE_BINARY_DIR}/wine-child")
    set(ZORVO_WINE_ENV "${ZORVO_WINE_ENV} ZORVO_WINE_LAUNCHER='${ZORVO_WINE_CHILD_WINDOWS}'")
  endif()
  string(REPLACE "/" "\\" ZORVO_WINE_INF_WINDOWS "Z:${ZORVO_WINE_INF}")
  # The prefix, made once: wine64 makes its 64-bit half, and its 32-bit half
  # only where 32-bit programs can start; otherwise the 32-bit loader installs
  # that half from Wine's own setup file. A lock keeps parallel starts apart.
  wine_script(wine-prefix [[#!/bin/sh
# Makes this build's Wine prefix with its 32-bit half, once.
export @ZORVO_WINE_ENV@
done="$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
[ -f "$done" ] && exit 0
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$done" ] && exit 0
'@ZORVO_WINE64@' wineboot -i </dev/null >/dev/null 2>&1
[ -f "$done" ] && exit 0
WINEBOOTSTRAPMODE=1 @ZORVO_WINE_LOADER@ 'C:\windows\syswow64\rundll32.exe' \
  setupapi,InstallHinfSection DefaultInstall 128 '@ZORVO_WINE_INF_WINDOWS@' </dev/null >/dev/null 2>&1
[ -f "$done" ] || { echo "wine-prefix: the 32-bit half of $WINEPREFIX could not be made" >&2; exit 1; }
]])
  set(ZORVO_WINE_PREPARE "'${CMAKE_BINARY_DIR}/wine-prefix' || exit 1")
endif()
message(STATUS "Windows programs run under Wine: ${ZORVO_WINE_PATH}")
file(WRITE ${CMAKE_BINARY_DIR}/wine-path "${ZORVO_WINE_PATH}\n")

wine_script(wine-run [[#!/bin/sh
# Runs a Windows program of this build under Wine, in the build's own prefix.
export @ZORVO_WINE_ENV@
@ZORVO_WINE_PREPARE@
exec @ZORVO_WINE_LOADER@ "$@"
]])
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
set(ZORVO_PATH_PREFIX "Z:")

# One Wine server for the whole test run: without it every program would
# start and stop its own, seconds each. The server outlives the test that
# starts it, so it must hold none of CTest's output open.
wine_script(wine-server [[#!/bin/sh
# wine-server start|stop: the Wine server of this build's prefix.
export @ZORVO_WINE_ENV@
case "$1" in
  # The server, then Wine's own services, started by a first program here,
  # with no output of CTest's open: they live until stop.
  start) @ZORVO_WINE_PREPARE@
         '@ZORVO_WINESERVER@' -p </dev/null >/dev/null 2>&1
         exec '@ZORVO_WINE64@' cmd /c exit 0 </dev/null >/dev/null 2>&1 ;;
  stop) '@ZORVO_WINESERVER@' -k >/dev/null 2>&1; exit 0 ;;
esac
]])
set(ZORVO_TEST_FIXTURES wine)
function(zorvo_wine_fixture)
  add_test(NAME wine.start COMMAND ${CMAKE_BINARY_DIR}/wine-server start)
  add_test(NAME wine.stop COMMAND ${CMAKE_BINARY_DIR}/wine-server stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()
