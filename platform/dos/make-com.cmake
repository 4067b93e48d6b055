cmake_minimum_required(VERSION 3.25)
# Run at build time: checks the ELF's code, writes the flat .COM image and
# reports its size and memory footprint.
#   cmake -DELF=... -DCOM=... -DOBJDUMP=... -DOBJCOPY=... -DNM=... [-DREPORT=file]
#         [-DCOM_BUDGET=bytes -DFOOTPRINT_BUDGET=bytes -DBUDGET_FILE=where they are set]
#         -P make-com.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check-386.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check-8086.cmake)

get_filename_component(name ${COM} NAME)
file(REMOVE ${COM} ${REPORT})
Check386Code(${ELF})
CheckProcessorCheck(${ELF})

execute_process(COMMAND ${OBJCOPY} -O binary -j .text -j .rodata -j .data ${ELF} ${COM}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed")
endif()

# The linker script's symbols, as hexadecimal addresses.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed")
endif()
foreach(name ImageEnd BssStart BssEnd StackReserve StackTop FootprintEnd FootprintParagraphs)
    if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] ${name}\n")
        message(FATAL_ERROR "symbol ${name} missing from ${ELF}")
    endif()
    math(EXPR ${name} "0x${CMAKE_MATCH_1}")
endforeach()

file(SIZE ${COM} size)
math(EXPR expected "${ImageEnd} - 0x100")
if(NOT size EQUAL expected)
    message(FATAL_ERROR "${name} is ${size} bytes, but the image ends at ${expected}")
endif()
math(EXPR bss "${BssEnd} - ${ImageEnd}")
math(EXPR footprint "${FootprintEnd} - 0x100")
set(report "${name}: ${size} bytes; memory footprint ${footprint} bytes (image ${size} + bss ${bss} + stack reserve ${StackReserve}), plus the 256-byte PSP")
# With REPORT, the build's always-run step prints the file.
if(DEFINED REPORT)
    file(WRITE ${REPORT} "${report}\n")
else()
    message("${report}")
endif()

# Over budget, the image is removed so that the next build tries again.
if(DEFINED COM_BUDGET)
    math(EXPR with_psp "${footprint} + 256")
    set(over "")
    if(size GREATER COM_BUDGET)
        math(EXPR excess "${size} - ${COM_BUDGET}")
        string(APPEND over "\n  ${name} is ${size} bytes: ${excess} over its budget of ${COM_BUDGET}")
    endif()
    if(with_psp GREATER FOOTPRINT_BUDGET)
        math(EXPR excess "${with_psp} - ${FOOTPRINT_BUDGET}")
        string(APPEND over "\n  the footprint with the PSP is ${with_psp} bytes: ${excess} over its budget of ${FOOTPRINT_BUDGET}")
    endif()
    if(NOT over STREQUAL "")
        file(REMOVE ${COM} ${REPORT})
        message(FATAL_ERROR "${report}${over}\nThe size budget is set in ${BUDGET_FILE}.")
    endif()
endif()

# The end-to-end harness tests the memory check at this limit.
if(name STREQUAL "KWSHIFT.COM")
    get_filename_component(directory ${COM} DIRECTORY)
    file(WRITE ${directory}/kwshift-footprint.txt "${FootprintParagraphs}\n")
    # And where things lie, for the rows that patch the image or check the stack.
    if(NOT symbols MATCHES "([0-9a-f]+) [Dd] NormalHandle\n")
        message(FATAL_ERROR "symbol NormalHandle missing from ${ELF}")
    endif()
    math(EXPR normal_handle "0x${CMAKE_MATCH_1}")
    file(WRITE ${directory}/kwshift-layout.txt
        "NormalHandle ${normal_handle}\nBssEnd ${BssEnd}\nStackTop ${StackTop}\nStackReserve ${StackReserve}\n")
endif()
