# 64-bit Windows, where the suite runs under Wine (32-bit Windows programs
# cannot run on the machines that build it).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZORVO_MINGW_TRIPLET x86_64-w64-mingw32)
# GoogleTest needs std::mutex, which the posix thread model has (its
# threading library is linked in statically).
set(ZORVO_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
