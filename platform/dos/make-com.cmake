cmake_minimum_required(VERSION 3.25)
# Run at build time: checks the ELF's code, writes the flat .COM image and
# reports its size and memory footprint.
#   cmake -DELF=... -DCOM=... -DOBJDUMP=... -DOBJCOPY=... -DNM=... [-DREPORT=file]
#         [-DPACKER=pack: KWSHIFT.COM packed, the whole image beside it as COM.whole]
#         [-DCOM_BUDGET=bytes -DFOOTPRINT_BUDGET=bytes -DBUDGET_FILE=where they are set]
#         -P make-com.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check-386.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check-8086.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/symbols.cmake)

get_filename_component(name ${COM} NAME)
file(REMOVE ${COM} ${COM}.whole ${REPORT})
Check386Code(${ELF})
CheckProcessorCheck(${ELF})

# The image as linked, stored whole; with PACKER it is packed afterwards.
set(image ${COM})
if(DEFINED PACKER)
    set(image ${COM}.whole)
endif()
execute_process(COMMAND ${OBJCOPY} -O binary -j .startup -j .refusals -j .text -j .rodata -j .data ${ELF} ${image}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed")
endif()

# The linker script's and the stub's symbols, as addresses.
foreach(symbol ImageEnd BssStart BssEnd StackReserve StackTop FootprintEnd FootprintParagraphs
        PackedStart PackedLength PackedLast PackedCopyEnd)
    SymbolAddress(${ELF} ${symbol} ${symbol})
endforeach()

file(SIZE ${image} image_size)
math(EXPR expected "${ImageEnd} - 0x100")
if(NOT image_size EQUAL expected)
    get_filename_component(image_name ${image} NAME)
    message(FATAL_ERROR "${image_name} is ${image_size} bytes, but the image ends at ${expected}")
endif()

set(packed "")
if(DEFINED PACKER)
    execute_process(COMMAND ${PACKER} ${image} ${COM} ${PackedStart} ${PackedLength} ${PackedLast}
                        ${PackedCopyEnd}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE ${COM})
        message(FATAL_ERROR "packing ${name} failed")
    endif()
    set(packed ", packed from ${image_size}")
endif()

file(SIZE ${COM} size)
math(EXPR bss "${BssEnd} - ${ImageEnd}")
math(EXPR footprint "${FootprintEnd} - 0x100")
set(report "${name}: ${size} bytes${packed}; memory footprint ${footprint} bytes (image ${image_size} + bss ${bss} + stack reserve ${StackReserve}), plus the 256-byte PSP")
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
    SymbolAddress(${ELF} NormalHandle normal_handle)
    file(WRITE ${directory}/kwshift-layout.txt
        "NormalHandle ${normal_handle}\nBssEnd ${BssEnd}\nStackTop ${StackTop}\nStackReserve ${StackReserve}\n")
endif()
