# What the two instruction checks share: the mnemonics of each processor,
# objdump's 16-bit listing of an ELF's code sections, the loop over its
# instructions, an instruction's mnemonic, the failure that shows what a check
# found, and the proof of a check on its sample.
include_guard(GLOBAL)

# The integer instructions of the 8086, as objdump names them.
set(Mnemonics8086
    aaa aad aam aas adc add and call cbw clc cld cli cmc cmp cmps cmpsb cmpsw cwd daa das
    dec div hlt idiv imul in inc int int3 into iret ja jae jb jbe jcxz je jg jge jl jle
    jmp jne jno jnp jns jo jp js lahf lds lea les lods lodsb lodsw loop loope loopne mov
    movs movsb movsw mul neg nop not or out pop popf push pushf rcl rcr ret retf rol ror
    sahf sar sbb scas scasb scasw shl shr stc std sti stos stosb stosw sub test xchg xlat
    xor)
# Those the 80186 and the 80286 add.
set(Added286Mnemonics
    bound enter ins insb insw leave outs outsb outsw popa pusha
    arpl clts lar lgdt lidt lldt lmsw lsl ltr sgdt sidt sldt smsw str verr verw)
# Those the 80386 adds, and the 32-bit forms objdump names apart.
set(Added386Mnemonics
    bsf bsr bt btc btr bts calld cdq cwde enterd iretd jecxz jmpd leaved lfs lgs lss movsx
    movzx popad popd popfd pushad pushd pushfd retd retfd
    seta setae setb setbe sete setg setge setl setle setne setno setnp setns seto setp sets
    shld shrd)

# Prefixes objdump prints before the mnemonic.
set(InstructionPrefixes
    rep repz repnz repe repne lock data32 addr32 data16 addr16 cs ds es ss fs gs)

# The sections that hold code: the start-up stub, the image's code and the
# unpacker. A caller may set CodeSections to fewer.
set(CodeSections .startup .text .unpack)

# Sets <result> to the instruction lines of objdump's disassembly of <elf>'s
# CodeSections as 16-bit code, one per list element, and fails when there are none;
# the further arguments go to objdump.
function(DisassembleText elf result)
    # Without symbols objdump decodes each section straight through, as the
    # processor does: a label inside an instruction (startup.asm's patched
    # immediates) would split it in two.
    set(unlabelled ${elf}.unlabelled)
    set(sections "")
    foreach(section IN LISTS CodeSections)
        list(APPEND sections -j ${section})
    endforeach()
    execute_process(COMMAND ${OBJCOPY} --strip-all ${elf} ${unlabelled} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objcopy failed on ${elf}")
    endif()
    execute_process(
        COMMAND ${OBJDUMP} -d ${sections} -M intel,i8086 ${ARGN} ${unlabelled}
        OUTPUT_VARIABLE disassembly
        RESULT_VARIABLE status)
    file(REMOVE ${unlabelled})
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objdump failed on ${elf}")
    endif()
    string(REPLACE ";" "\\;" disassembly "${disassembly}")
    string(REPLACE "\n" ";" lines "${disassembly}")
    # " 2e6:\tcalld  0x895", with the bytes before a second tab
    list(FILTER lines INCLUDE REGEX "^ *[0-9a-f]+:\t")
    if(NOT lines)
        message(FATAL_ERROR "no instructions found in ${CodeSections} of ${elf} (objdump ${ARGN})")
    endif()
    set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# Sets <result> to the reports of what <judge> rejects among the instructions
# of <elf>'s CodeSections, one per list element, and <instructions> to the number
# read; the further arguments go to objdump. <judge>(line report) sets <report>
# for an instruction line it rejects, else to "", and sees the caller's variables.
function(FindRejected elf judge result instructions)
    DisassembleText(${elf} lines ${ARGN})
    set(rejected "")
    foreach(line IN LISTS lines)
        cmake_language(CALL ${judge} "${line}" report)
        if(NOT report STREQUAL "")
            list(APPEND rejected "${report}")
        endif()
    endforeach()
    list(LENGTH lines count)
    set(${result} "${rejected}" PARENT_SCOPE)
    set(${instructions} ${count} PARENT_SCOPE)
endfunction()

# Sets <mnemonic> to the first word of an instruction's <text> that is not a
# prefix (empty for a lone prefix), and <operands> to the words after it.
function(SplitInstruction text mnemonic operands)
    string(REGEX REPLACE "[ \t]+" ";" words "${text}")
    list(FILTER words EXCLUDE REGEX "^$")
    set(found "")
    set(rest "")
    foreach(word IN LISTS words)
        if(found STREQUAL "" AND word IN_LIST InstructionPrefixes)
            continue()
        endif()
        if(found STREQUAL "")
            set(found ${word})
        else()
            string(APPEND rest ${word})
        endif()
    endforeach()
    set(${mnemonic} ${found} PARENT_SCOPE)
    set(${operands} "${rest}" PARENT_SCOPE)
endfunction()

# Fails with <message> and the lines of <found>, one a line, when there are any.
function(FailOnFound found message)
    if(found)
        list(JOIN found "\n  " shown)
        message(FATAL_ERROR "${message}:\n  ${shown}")
    endif()
endfunction()

# Run at build time on a check's sample: <find>, called as <find>(elf result
# instructions), must pass every instruction of GOOD and report every one of
# BAD. <check> names it, <good> and <bad> what the two hold, in the failures.
function(ProveCheck find check good bad)
    cmake_language(CALL ${find} ${GOOD} offending count)
    FailOnFound("${offending}" "${check} rejects ${good}")
    cmake_language(CALL ${find} ${BAD} offending count)
    list(LENGTH offending reported)
    if(NOT reported EQUAL count)
        list(JOIN offending "\n  " shown)
        message(FATAL_ERROR "${check} reports ${reported} of ${count} ${bad}:\n  ${shown}")
    endif()
endfunction()
