# Run at build time: the processor check's check must pass every instruction
# of the sample and report every instruction of its LATER form.
#   cmake -DGOOD=good.o -DBAD=bad.o -DOBJDUMP=... -DNM=... -P check-8086-selftest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check-8086.cmake)

FindProcessorCheckFaults(${GOOD} offending count)
if(offending)
    list(JOIN offending "\n  " shown)
    message(FATAL_ERROR "the processor check's check rejects what its processor runs:\n  ${shown}")
endif()

FindProcessorCheckFaults(${BAD} offending count)
list(LENGTH offending reported)
if(NOT reported EQUAL count)
    list(JOIN offending "\n  " shown)
    message(FATAL_ERROR "the processor check's check reports ${reported} of ${count} instructions:\n  ${shown}")
endif()
