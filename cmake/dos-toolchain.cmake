# Cross-build for MS-DOS: 16-bit real-mode code for a 386, freestanding, linked
# by platform/dos/CMakeLists.txt into a flat .COM image at origin 100h.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

# clang -Oz makes the smallest working image; g++ can be chosen with
# -DCMAKE_CXX_COMPILER=g++ to compare.
if(NOT CMAKE_CXX_COMPILER)
    set(CMAKE_CXX_COMPILER clang++)
endif()
set(CMAKE_ASM_NASM_COMPILER nasm)
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)

# What every C++ file of the DOS build is compiled with; platform/dos applies
# them to its targets, so a CMAKE_CXX_FLAGS given on the command line adds to
# them instead of replacing them. -march=i386: without it both compilers emit
# cmov or SSE. -fno-pie: Debian's compilers default to position-independent code.
# -ffunction-sections -fdata-sections: the link drops what nothing calls.
# -freg-struct-return: the small result records come back in registers, not
# through a hidden pointer (every C++ file must agree on this).
# -fno-jump-tables: a switch becomes compares, shorter than a table of 32-bit
# addresses.
set(KWSHIFT_DOS_TARGET_OPTIONS
    -m16 -march=i386 -ffunction-sections -fdata-sections -ffreestanding -nostdlib -fno-exceptions -fno-rtti -fno-pie
    -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics -freg-struct-return
    -fno-jump-tables)

# There is no C library to link a test program against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
