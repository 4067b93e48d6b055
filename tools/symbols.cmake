# An ELF's symbols as numbers, for the build steps that read the linker
# script's and the stub's addresses.
include_guard(GLOBAL)

# Sets <result> to the address (the value) of <symbol> in <elf>, in decimal.
function(SymbolAddress elf symbol result)
    execute_process(COMMAND ${NM} ${elf} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "nm failed on ${elf}")
    endif()
    if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] ${symbol}\n")
        message(FATAL_ERROR "symbol ${symbol} missing from ${elf}")
    endif()
    math(EXPR address "0x${CMAKE_MATCH_1}")
    set(${result} ${address} PARENT_SCOPE)
endfunction()
