# 32-bit Windows, the production host's platform.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZORVO_MINGW_TRIPLET i686-w64-mingw32)
# The module starts no threads: the win32 model needs no threading library.
set(ZORVO_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
