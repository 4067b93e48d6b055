# Fails when the processor check could run an instruction that the processor
# it refuses lacks. From Start to Start286 every instruction must be one an
# 8086 runs, read from its bytes (the mnemonic alone hides the 80186's
# "shl ax, 4" and "push 1"); from Start286 to Start386 one a 286 runs in real
# mode. No jump of the 8086 part may leave it but by falling into Start286,
# none of the 286 part leave the two but for Start386, and neither has an
# indirect jump or call, whose target the check cannot follow.

cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
include(${CMAKE_CURRENT_LIST_DIR}/disassembly.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/symbols.cmake)

# 8086 prefixes: segment overrides, LOCK, REPNE, REP.
set(Prefixes8086 26 2e 36 3e f0 f2 f3)
# Later ones: FS, GS, operand and address size (386).
set(Prefixes386 64 65 66 67)
# One-byte opcodes an 8086 lacks: 0F (two-byte opcodes, 286 on), 60-6F and
# C0, C1, C8, C9 (80186), and the x87 escapes D8-DF, which need an 8087.
set(OpcodesAfter8086 0f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f c0 c1 c8 c9
    d8 d9 da db dc dd de df)
# The two-byte opcodes of the 286 in real mode: its descriptor-table and
# machine-status-word groups, LAR, LSL, CLTS.
set(TwoByteOpcodes286 00 01 02 03 06)

set(Jumps call jmp ja jae jb jbe jcxz je jg jge jl jle jne jno jnp jns jo jp js loop loope
    loopne)

# Sets <report> to an instruction line's address, text and why, when the part
# of the processor check read may not run the instruction, else to "". Sees
# FindInstructionsAfter's processor, allowed, low and high.
function(JudgeProcessorCheckLine line report)
    set(${report} "" PARENT_SCOPE)
    # " 107:\t73 42                \tjae    0x14b"
    if(NOT line MATCHES "^ *([0-9a-f]+):\t([0-9a-f ]+)\t(.*)$")
        return()
    endif()
    set(address ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_3}" text)
    string(REGEX REPLACE " +" ";" bytes "${CMAKE_MATCH_2}")
    list(FILTER bytes EXCLUDE REGEX "^$")
    set(why "")
    # The bytes: prefixes, then the opcode.
    set(opcode "")
    set(second "")
    foreach(byte IN LISTS bytes)
        if(NOT opcode STREQUAL "")
            set(second ${byte})
            break()
        elseif(byte IN_LIST Prefixes386)
            set(why "a 386 prefix")
        elseif(NOT byte IN_LIST Prefixes8086)
            set(opcode ${byte})
        endif()
    endforeach()
    if(opcode STREQUAL "")
        set(why "no opcode")
    elseif(processor STREQUAL "8086" AND opcode IN_LIST OpcodesAfter8086)
        set(why "not an 8086 opcode")
    elseif(processor STREQUAL "286" AND opcode STREQUAL "0f"
           AND NOT second IN_LIST TwoByteOpcodes286)
        set(why "not a 286 opcode")
    elseif(processor STREQUAL "286" AND opcode MATCHES "^d[89a-f]$")
        set(why "an x87 opcode")
    endif()
    # The text: the mnemonic, then a jump's target.
    SplitInstruction("${text}" mnemonic operands)
    if(why STREQUAL "" AND NOT mnemonic IN_LIST allowed)
        set(why "not a ${processor} instruction")
    endif()
    if(why STREQUAL "" AND mnemonic IN_LIST Jumps)
        if(NOT text MATCHES "^[a-z]+ +0x([0-9a-f]+)$")
            set(why "an indirect or far jump")
        else()
            math(EXPR target "0x${CMAKE_MATCH_1}")
            if(target LESS low OR target GREATER high)
                set(why "a jump out of the checked code")
            endif()
        endif()
    endif()
    if(NOT why STREQUAL "")
        set(${report} "${address}: ${text} (${why})" PARENT_SCOPE)
    endif()
endfunction()

# Sets <result> to the offending instructions of [from, to) of <elf>, and
# <instructions> to the number read. <processor> is 8086 or 286; jumps may
# land in [low, high].
function(FindInstructionsAfter elf processor from to low high result instructions)
    math(EXPR start "${from}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR stop "${to}" OUTPUT_FORMAT HEXADECIMAL)
    # The stub alone: the image's code is linked at the same addresses.
    set(CodeSections .startup)
    set(allowed ${Mnemonics8086})
    if(processor STREQUAL "286")
        list(APPEND allowed ${Added286Mnemonics})
    endif()
    FindRejected(${elf} JudgeProcessorCheckLine offending count
        --insn-width=16 --start-address=${start} --stop-address=${stop})
    set(${result} "${offending}" PARENT_SCOPE)
    set(${instructions} ${count} PARENT_SCOPE)
endfunction()

# Both parts of <elf>'s processor check: <result> the offending instructions,
# <instructions> the number read.
function(FindProcessorCheckFaults elf result instructions)
    SymbolAddress(${elf} Start start)
    SymbolAddress(${elf} Start286 start286)
    SymbolAddress(${elf} Start386 start386)
    FindInstructionsAfter(${elf} 8086 ${start} ${start286} ${start} ${start286} old old_count)
    FindInstructionsAfter(${elf} 286 ${start286} ${start386} ${start} ${start386} newer newer_count)
    math(EXPR count "${old_count} + ${newer_count}")
    set(${result} ${old} ${newer} PARENT_SCOPE)
    set(${instructions} ${count} PARENT_SCOPE)
endfunction()

function(CheckProcessorCheck elf)
    FindProcessorCheckFaults(${elf} offending count)
    FailOnFound("${offending}" "${elf}: the processor check could run what its processor lacks")
endfunction()
