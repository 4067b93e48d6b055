# The tools KWSHIFT.COM's build runs on this machine, included by
# platform/dos/CMakeLists.txt after it has found the binutils: the instruction
# checks, each proven on its sample first, the packer, and make-com.cmake,
# which checks the ELF and writes the .COM. Programs that run on DOS are not
# here.
set(KWSHIFT_TOOLS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KWSHIFT_MAKE_COM ${KWSHIFT_TOOLS_DIR}/make-com.cmake)
# make-com.cmake and what it includes, for the rules that run it.
set(KWSHIFT_MAKE_COM_SCRIPTS ${KWSHIFT_MAKE_COM} ${KWSHIFT_TOOLS_DIR}/check-386.cmake
    ${KWSHIFT_TOOLS_DIR}/check-8086.cmake ${KWSHIFT_TOOLS_DIR}/disassembly.cmake
    ${KWSHIFT_TOOLS_DIR}/symbols.cmake)

# Each instruction check, <check>.cmake, proves itself on <check>-sample.asm
# before it judges the program: through <check>-selftest.cmake, the sample
# must pass and its form with <define> be reported instruction by instruction.
# Sets <check>_stamp to what the proof leaves.
function(add_check_selftest check define comment)
    set(sample ${KWSHIFT_TOOLS_DIR}/${check}-sample.asm)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${check}-selftest.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_ASM_NASM_COMPILER} -f elf32 -o ${check}-good.o ${sample}
        COMMAND ${CMAKE_ASM_NASM_COMPILER} -f elf32 -D${define} -o ${check}-bad.o ${sample}
        COMMAND ${CMAKE_COMMAND} -DGOOD=${check}-good.o -DBAD=${check}-bad.o
            -DOBJDUMP=${KWSHIFT_DOS_OBJDUMP} -DOBJCOPY=${KWSHIFT_DOS_OBJCOPY} -DNM=${KWSHIFT_DOS_NM}
            -P ${KWSHIFT_TOOLS_DIR}/${check}-selftest.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sample} ${KWSHIFT_TOOLS_DIR}/${check}.cmake
            ${KWSHIFT_TOOLS_DIR}/${check}-selftest.cmake
            ${KWSHIFT_TOOLS_DIR}/disassembly.cmake ${KWSHIFT_TOOLS_DIR}/symbols.cmake
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        COMMENT "${comment}"
        VERBATIM)
    set(${check}_stamp ${stamp} PARENT_SCOPE)
endfunction()

add_check_selftest(check-386 POST386 "Testing the 386 check on its sample")
# The check that the processor check runs nothing its processor lacks.
add_check_selftest(check-8086 LATER "Testing the processor check's check on its sample")

# The packer runs at build time, so it is built for this machine, not for DOS.
find_program(KWSHIFT_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(KWSHIFT_PACKER ${CMAKE_CURRENT_BINARY_DIR}/pack)
set(packer_sources ${KWSHIFT_TOOLS_DIR}/pack/pack.cpp ${KWSHIFT_TOOLS_DIR}/pack/lz.cpp)
add_custom_command(
    OUTPUT ${KWSHIFT_PACKER}
    COMMAND ${KWSHIFT_HOST_CXX} -std=c++20 -O2 ${KWSHIFT_WARNING_OPTIONS} -I${PROJECT_SOURCE_DIR}
        ${packer_sources} -o ${KWSHIFT_PACKER}
    DEPENDS ${packer_sources} ${KWSHIFT_TOOLS_DIR}/pack/lz.h
    COMMENT "Building the packer for this machine"
    VERBATIM COMMAND_EXPAND_LISTS)
