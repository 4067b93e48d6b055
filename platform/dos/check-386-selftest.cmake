# Run at build time: the 386 check must pass every instruction of the sample
# and report every instruction of its post-386 part.
#   cmake -DGOOD=good.o -DBAD=bad.o -DOBJDUMP=... -P check-386-selftest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check-386.cmake)

FindPost386Instructions(${GOOD} offending count)
if(offending)
    list(JOIN offending "\n  " shown)
    message(FATAL_ERROR "the 386 check rejects 386 instructions:\n  ${shown}")
endif()

FindPost386Instructions(${BAD} offending count)
list(LENGTH offending reported)
if(NOT reported EQUAL count)
    execute_process(COMMAND ${OBJDUMP} -d -j .text -M intel,i8086 --no-show-raw-insn ${BAD})
    message(FATAL_ERROR "the 386 check reports ${reported} of ${count} post-386 instructions")
endif()
