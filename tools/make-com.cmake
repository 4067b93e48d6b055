cmake_minimum_required(VERSION 3.25)
# Run at build time: checks the ELF's code, writes the .COM file, padded to
# whole paragraphs, and reports its size and memory footprint.
#   cmake -DELF=... -DCOM=... -DOBJDUMP=... -DOBJCOPY=... -DNM=... [-DREPORT=file]
#         [-DPACKER=pack: KWSHIFT.COM packed, the file as linked beside it as COM.whole]
#         [-DCOM_BUDGET=bytes -DFOOTPRINT_BUDGET=bytes -DBUDGET_FILE=where they are set]
#         -P make-com.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check-386.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check-8086.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/symbols.cmake)

get_filename_component(name ${COM} NAME)
file(REMOVE ${COM} ${COM}.whole ${REPORT})
Check386Code(${ELF})
CheckProcessorCheck(${ELF})

# The file as linked: the stub, the image stored whole and the unpacker, which
# runs as it is; with PACKER it is packed afterwards (README.md in this folder).
set(whole ${COM})
if(DEFINED PACKER)
    set(whole ${COM}.whole)
endif()
execute_process(COMMAND ${OBJCOPY} -O binary -j .startup -j .refusals -j .text -j .rodata -j .data -j .unpack
                        ${ELF} ${whole}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed")
endif()

# The linker script's and the stub's symbols, as addresses: what the packer
# needs to lay out the file and to prove the start-up, and the figures.
set(packer_symbols ImageStart StubEnd ImageEnd BssStart BssEnd StackTop FootprintEnd InterruptRoom
    PackedCopyEnd UnpackerStart UnpackerSize WholeCopyLength CopyLength)
foreach(symbol ${packer_symbols} ImageSize FileEnd StackReserve FootprintParagraphs)
    SymbolAddress(${ELF} ${symbol} ${symbol})
endforeach()

file(SIZE ${whole} whole_size)
math(EXPR expected "${FileEnd} - 0x100")
if(NOT whole_size EQUAL expected)
    get_filename_component(whole_name ${whole} NAME)
    message(FATAL_ERROR "${whole_name} is ${whole_size} bytes, but the linked file ends at ${expected}")
endif()

set(packed "")
if(DEFINED PACKER)
    set(arguments "")
    foreach(symbol ${packer_symbols})
        list(APPEND arguments ${symbol}=${${symbol}})
    endforeach()
    execute_process(COMMAND ${PACKER} ${whole} ${COM} ${arguments} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE ${COM})
        message(FATAL_ERROR "packing ${whole} into ${name} failed")
    endif()
    set(packed ", packed from ${whole_size}")
endif()

# Zeros to a whole paragraph: FreeDOS's loader rounds the size down, overrunning a tight block.
set(files ${COM} ${whole})
list(REMOVE_DUPLICATES files)
foreach(file IN LISTS files)
    file(SIZE ${file} unpadded)
    math(EXPR padded "(${unpadded} + 15) / 16 * 16")
    execute_process(COMMAND ${OBJCOPY} -I binary -O binary --pad-to=${padded} ${file} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objcopy failed to pad ${file}")
    endif()
    # The memory check then also covers the file DOS loads before it runs.
    math(EXPR end "0x100 + ${padded}")
    if(end GREATER FootprintEnd)
        file(REMOVE ${COM})
        message(FATAL_ERROR "${file} ends at ${end}, past the footprint's end at ${FootprintEnd}")
    endif()
endforeach()

file(SIZE ${COM} size)
math(EXPR bss "${BssEnd} - ${ImageEnd}")
math(EXPR footprint "${FootprintEnd} - 0x100")
set(report "${name}: ${size} bytes${packed}; memory footprint ${footprint} bytes (image ${ImageSize} + bss ${bss} + stack reserve ${StackReserve}), plus the 256-byte PSP")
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
    # The image starts in KWSHIFT.COM.whole where the stub ends.
    math(EXPR image_in_whole "${StubEnd} - 0x100")
    file(WRITE ${directory}/kwshift-layout.txt
        "NormalHandle ${normal_handle}\nImageInWhole ${image_in_whole}\nBssEnd ${BssEnd}\nStackTop ${StackTop}\nStackReserve ${StackReserve}\nInterruptRoom ${InterruptRoom}\n")
endif()
