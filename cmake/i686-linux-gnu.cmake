# 32-bit Linux on a 64-bit Linux machine: gcc -m32 against Debian's i386
# libraries. Programs run through qemu-i386, because the kernel of the machine
# that builds them may refuse 32-bit programs; CTest and test discovery use it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Floating point in SSE registers, as 64-bit code and Windows compilers do: the
# x87 registers turn a signalling NaN quiet whenever a float is copied through
# them, so a scene's stored floats would not come back bit for bit.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()

find_program(ZORVO_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVO_QEMU_I386})

# pkg-config must see the i386 .pc files only, not the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
