# Fails when code holds an instruction that a 386 does not have. The code is
# disassembled as 16-bit code, section by section (the code sections only, so
# data is never read as instructions), and every mnemonic must be on the
# allowlist: the integer instructions of the 8086, 80186, 80286 and 80386
# (disassembly.cmake). An allowlist also rejects what was never thought of
# (cmov, bswap, cpuid, x87, SSE, "(bad)").

cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
include(${CMAKE_CURRENT_LIST_DIR}/disassembly.cmake)

set(Allowed386Mnemonics ${Mnemonics8086} ${Added286Mnemonics} ${Added386Mnemonics})

# Sets <report> to an instruction line's address and text when a 386 lacks
# the instruction, else to "".
function(JudgeFor386 line report)
    # " 2e6:\tcalld  0x895"
    string(REGEX MATCH "^ *([0-9a-f]+):\t(.*)$" instruction "${line}")
    set(address ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    SplitInstruction("${text}" mnemonic operands)
    set(found "")
    if(mnemonic STREQUAL "")
        # A prefix objdump could not attach: the processor would read the
        # bytes differently from the disassembly.
        set(found "${address}: ${text} (lone prefix)")
    elseif(NOT mnemonic IN_LIST Allowed386Mnemonics)
        set(found "${address}: ${text}")
    elseif(mnemonic STREQUAL "nop" AND NOT operands STREQUAL "")
        # The multi-byte NOP (0F 1F) came with the Pentium Pro.
        set(found "${address}: ${text}")
    endif()
    set(${report} "${found}" PARENT_SCOPE)
endfunction()

# Sets <result> to the offending lines of <elf>'s code sections, one per list element,
# and <instructions> to the number of instructions read.
macro(FindPost386Instructions elf result instructions)
    FindRejected(${elf} JudgeFor386 ${result} ${instructions} --no-show-raw-insn)
endmacro()

function(Check386Code elf)
    FindPost386Instructions(${elf} offending count)
    FailOnFound("${offending}" "${elf}: instructions newer than the 386")
endfunction()
