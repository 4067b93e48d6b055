# Fails when code holds an instruction that a 386 does not have. The code is
# disassembled as 16-bit code, section by section (the code sections only, so data is
# never read as instructions), and every mnemonic must be on the allowlist below:
# the integer instructions of the 8086, 80186, 80286 and 80386. An allowlist
# also rejects what was never thought of (cmov, bswap, cpuid, x87, SSE, "(bad)").

cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
include(${CMAKE_CURRENT_LIST_DIR}/disassembly.cmake)

set(Allowed386Mnemonics
    # 8086
    aaa aad aam aas adc add and call cbw clc cld cli cmc cmp cmps cwd daa das dec div
    hlt idiv imul in inc int int3 into iret ja jae jb jbe jcxz je jg jge jl jle jmp jne
    jno jnp jns jo jp js lahf lds lea les lods loop loope loopne mov movs mul neg nop not
    or out pop popf push pushf rcl rcr ret retf rol ror sahf sar sbb scas shl shr stc std
    sti stos sub test xchg xlat xor
    # 80186
    bound enter ins leave outs popa pusha
    # 80286
    arpl clts lar lgdt lidt lldt lmsw lsl ltr sgdt sidt sldt smsw str verr verw
    # 80386, and the 32-bit forms objdump names apart
    bsf bsr bt btc btr bts calld cdq cwde enterd iretd jecxz jmpd leaved lfs lgs lss movsx
    movzx popad popd popfd pushad pushd pushfd retd retfd
    seta setae setb setbe sete setg setge setl setle setne setno setnp setns seto setp sets
    shld shrd)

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
