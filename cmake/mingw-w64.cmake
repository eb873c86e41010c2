# Windows with Debian's MinGW-w64 cross compiler, for the triplet that the
# including toolchain file sets in ZORVO_MINGW_TRIPLET. Libraries and headers
# come from that toolchain's own root only; programs of the build machine are
# still found where they are.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ZORVO_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZORVO_MINGW_TRIPLET}-g++)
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
