# Windows with Debian's MinGW-w64 cross compiler, for the triplet and thread
# model (win32 or posix) that the including toolchain file sets in
# ZORVO_MINGW_TRIPLET and ZORVO_MINGW_THREADS. Libraries and headers
# come from that toolchain's own root only; programs of the build machine are
# still found where they are.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ZORVO_MINGW_TRIPLET}-gcc-${ZORVO_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${ZORVO_MINGW_TRIPLET}-g++-${ZORVO_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${ZORVO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything the C++ runtime needs goes inside each binary, so a DLL or
# program runs with the system DLLs alone.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

# The C runtime's printf family as C99 has it (%zu, %lld, snprintf that always
# terminates), from MinGW-w64's own static code rather than msvcrt's.
set(CMAKE_C_FLAGS_INIT -D__USE_MINGW_ANSI_STDIO=1)
set(CMAKE_CXX_FLAGS_INIT -D__USE_MINGW_ANSI_STDIO=1)
