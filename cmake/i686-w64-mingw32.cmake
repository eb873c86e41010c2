# 32-bit Windows, the production host's platform.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZORVO_MINGW_TRIPLET i686-w64-mingw32)
# GoogleTest needs std::mutex, which the posix thread model has (its
# threading library is linked in statically, so the DLL still needs only
# the DLLs that come with Windows).
set(ZORVO_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# Floating point in SSE registers (the processor needs SSE2), as 64-bit code
# does: the compiler's default, the x87 registers, computes in 80 bits, so
# results differ from every other build, and turns a signalling NaN quiet
# whenever a float is copied through them. tests/platform checks the DLL.
string(APPEND CMAKE_C_FLAGS_INIT " -msse2 -mfpmath=sse")
string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
# No hot and cold parts of functions: where a cold part comes out empty, the
# compiler still leaves an unwind entry for it, of zero length, at the start
# of the next function's entry, and the 32-bit MinGW unwinder's search can
# stop on it: an exception thrown through such a function is never caught.
# ELF links drop such entries; this one keeps them. tests/platform checks
# every program and DLL of the build.
string(APPEND CMAKE_C_FLAGS_INIT " -fno-reorder-blocks-and-partition")
string(APPEND CMAKE_CXX_FLAGS_INIT " -fno-reorder-blocks-and-partition")
