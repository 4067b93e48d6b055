cmake_minimum_required(VERSION 3.25)
# Run at build time: writes KWSHIFT.LSM, the FreeDOS package KWSHIFT.ZIP and the
# floppy image KWSHIFT.IMG into OUTPUT_DIR, the same bytes for the same commit.
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DSTAGE_DIR=... -DCOM=... -DGIT=... -DZIP=...
#         -DMFORMAT=... -DMCOPY=... -P make-release.cmake

# Every time stamp is the commit's; DOS keeps local time, so UTC is that time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        # 1980-01-01, the first time a FAT or zip entry can hold.
        set(epoch 315532800)
        message(WARNING "no commit to date the release by: dated 1980-01-01")
    endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
# Options from the caller's environment would change the archives.
unset(ENV{ZIPOPT})
unset(ENV{ZIP})
set(ENV{MTOOLSRC} /dev/null)
set(ENV{MTOOLS_NO_VFAT} 1)

# The version lives in the program's banner.
set(banner_source ${SOURCE_DIR}/app/utility.cpp)
file(READ ${banner_source} banner_text)
if(NOT banner_text MATCHES "KWSHIFT Utility V([0-9]+\\.[0-9]+) ")
    message(FATAL_ERROR "no \"KWSHIFT Utility V<version>\" banner in ${banner_source}")
endif()
set(KWSHIFT_VERSION ${CMAKE_MATCH_1})
string(TIMESTAMP KWSHIFT_ENTERED_DATE "%Y-%m-%d" UTC)

set(stage ${STAGE_DIR})
set(package ${stage}/package)
set(sources ${stage}/sources)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${package}/APPINFO ${package}/BIN ${package}/DOC/KWSHIFT
     ${package}/SOURCE/KWSHIFT ${sources})

# Text in the package is CR LF whatever the checkout has.
function(WriteCrLf text to)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${to} "${text}")
endfunction()
function(CopyCrLf from to)
    file(READ ${from} text)
    WriteCrLf("${text}" ${to})
endfunction()

file(READ ${CMAKE_CURRENT_LIST_DIR}/KWSHIFT.LSM.in lsm_template)
string(CONFIGURE "${lsm_template}" lsm_text @ONLY)
WriteCrLf("${lsm_text}" ${package}/APPINFO/KWSHIFT.LSM)
file(COPY_FILE ${COM} ${package}/BIN/KWSHIFT.COM)
CopyCrLf(${SOURCE_DIR}/KWSHIFT.TXT ${package}/DOC/KWSHIFT/KWSHIFT.TXT)
CopyCrLf(${SOURCE_DIR}/LICENSE ${package}/DOC/KWSHIFT/LICENSE.TXT)
CopyCrLf(${CMAKE_CURRENT_LIST_DIR}/LAB.CFG ${package}/DOC/KWSHIFT/LAB.CFG)

# The tracked sources byte for byte, long names and all, with git's file modes.
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} -c core.quotePath=off ls-files -s
                OUTPUT_VARIABLE tracked RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed: the source package needs a git checkout")
endif()
if(tracked MATCHES "[;\"\\\\]")
    message(FATAL_ERROR "a tracked file name has a character this script cannot carry")
endif()
string(REGEX REPLACE "\n$" "" tracked "${tracked}")
string(REPLACE "\n" ";" tracked "${tracked}")
set(source_files "")
foreach(entry IN LISTS tracked)
    if(NOT entry MATCHES "^(100644|100755) [0-9a-f]+ 0\t(.+)$")
        message(FATAL_ERROR "not a plain tracked file: ${entry}")
    endif()
    set(path ${CMAKE_MATCH_2})
    get_filename_component(folder ${sources}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${SOURCE_DIR}/${path} ${sources}/${path})
    if(CMAKE_MATCH_1 STREQUAL "100755")
        file(CHMOD ${sources}/${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
        file(CHMOD ${sources}/${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    list(APPEND source_files ${path})
endforeach()

function(Run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${status}): ${command}")
    endif()
endfunction()

# Called once a tree is complete: adding a file would change its folder's time.
function(SetTimes folder)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true ${folder}/*)
    Run(touch -d @${epoch} ${entries})
endfunction()

# In git's order, files only (unzip makes the folders); -X leaves out the Unix
# owner and time fields.
set(sources_zip ${package}/SOURCE/KWSHIFT/SOURCES.ZIP)
SetTimes(${sources})
execute_process(COMMAND ${ZIP} -X -D -9 -q ${sources_zip} ${source_files}
                WORKING_DIRECTORY ${sources} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zip failed on the sources (${status})")
endif()

# Each folder ahead of what it holds, as installers expect; -k marks the
# entries as made on DOS and keeps only DOS attributes.
set(package_entries
    APPINFO APPINFO/KWSHIFT.LSM
    BIN BIN/KWSHIFT.COM
    DOC DOC/KWSHIFT DOC/KWSHIFT/KWSHIFT.TXT DOC/KWSHIFT/LAB.CFG DOC/KWSHIFT/LICENSE.TXT
    SOURCE SOURCE/KWSHIFT SOURCE/KWSHIFT/SOURCES.ZIP)
file(GLOB_RECURSE staged RELATIVE ${package} LIST_DIRECTORIES true ${package}/*)
list(SORT staged)
set(expected ${package_entries})
list(SORT expected)
if(NOT staged STREQUAL expected)
    message(FATAL_ERROR "the package holds ${staged}, not ${expected}")
endif()
SetTimes(${package})
set(zip_file ${OUTPUT_DIR}/KWSHIFT.ZIP)
# zip would otherwise update the last build's archive.
file(REMOVE ${zip_file})
execute_process(COMMAND ${ZIP} -X -k -9 -q ${zip_file} ${package_entries}
                WORKING_DIRECTORY ${package} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zip failed on the package (${status})")
endif()
file(COPY_FILE ${package}/APPINFO/KWSHIFT.LSM ${OUTPUT_DIR}/KWSHIFT.LSM)

# The volume serial is the commit time, so floppies of two releases differ
# to a DOS that tells disks apart by it.
math(EXPR serial "${epoch} & 0xFFFFFFFF" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" serial ${serial})
string(LENGTH ${serial} length)
while(length LESS 8)
    string(PREPEND serial 0)
    math(EXPR length "${length} + 1")
endwhile()
set(image ${OUTPUT_DIR}/KWSHIFT.IMG)
file(REMOVE ${image})
Run(${MFORMAT} -C -i ${image} -f 1440 -v KWSHIFT -N ${serial} ::)
foreach(name KWSHIFT.COM KWSHIFT.TXT LAB.CFG LICENSE.TXT)
    if(name STREQUAL "KWSHIFT.COM")
        set(from ${package}/BIN/${name})
    else()
        set(from ${package}/DOC/KWSHIFT/${name})
    endif()
    Run(${MCOPY} -m -i ${image} ${from} ::${name})
endforeach()

foreach(output KWSHIFT.ZIP KWSHIFT.LSM KWSHIFT.IMG)
    file(SIZE ${OUTPUT_DIR}/${output} size)
    message(STATUS "${output}: ${size} bytes")
endforeach()
