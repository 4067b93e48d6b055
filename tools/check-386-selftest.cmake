# Run at build time: the 386 check must pass every instruction of the sample
# and report every instruction of its post-386 part.
#   cmake -DGOOD=good.o -DBAD=bad.o -DOBJDUMP=... -DOBJCOPY=... -P check-386-selftest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check-386.cmake)

ProveCheck(FindPost386Instructions "the 386 check" "386 instructions" "post-386 instructions")
