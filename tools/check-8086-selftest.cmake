# Run at build time: the processor check's check must pass every instruction
# of the sample and report every instruction of its LATER form.
#   cmake -DGOOD=good.o -DBAD=bad.o -DOBJDUMP=... -DOBJCOPY=... -DNM=... -P check-8086-selftest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check-8086.cmake)

ProveCheck(FindProcessorCheckFaults "the processor check's check" "what its processor runs"
    "instructions")
