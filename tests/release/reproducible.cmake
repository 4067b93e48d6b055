cmake_minimum_required(VERSION 3.25)
# Builds the release twice from fresh clones of the same commit, seconds apart,
# in other folders, time zones and umasks, and fails unless the files match.
# Each folder's path has a blank in it, as a user's may.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P reproducible.cmake

function(Run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${status}): ${command}\n${output}")
    endif()
endfunction()

execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse HEAD OUTPUT_VARIABLE commit
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout")
endif()
message(STATUS "Building commit ${commit} twice (uncommitted changes are not in it)")

# The commit must date the release, not a date from the caller.
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE ${WORK_DIR})
set(outputs KWSHIFT.COM KWSHIFT.ZIP KWSHIFT.IMG KWSHIFT.LSM)
foreach(build first second)
    set(clone "${WORK_DIR}/${build} clone")
    Run(git clone --quiet --no-checkout ${SOURCE_DIR} ${clone})
    Run(git -C ${clone} checkout --quiet --detach ${commit})
    if(build STREQUAL "first")
        set(zone UTC)
        set(mask 022)
    else()
        # DOS times step by two seconds: a leaked clock shows after three.
        execute_process(COMMAND sleep 3)
        set(zone Asia/Kathmandu)
        set(mask 077)
    endif()
    Run(env TZ=${zone} sh -c
        "umask ${mask} && cmake --preset dos && cmake --build --preset dos --target release"
        WORKING_DIRECTORY ${clone})
endforeach()

set(differing "")
foreach(output IN LISTS outputs)
    set(first "${WORK_DIR}/first clone/build/dos/${output}")
    set(second "${WORK_DIR}/second clone/build/dos/${output}")
    file(SHA256 ${first} first_hash)
    file(SHA256 ${second} second_hash)
    file(SIZE ${first} size)
    if(first_hash STREQUAL second_hash)
        message(STATUS "${output}: ${size} bytes, the same in both builds")
    else()
        execute_process(COMMAND cmp ${first} ${second} OUTPUT_VARIABLE where ERROR_QUIET)
        string(STRIP "${where}" where)
        message(STATUS "${output}: DIFFERS (${where})")
        list(APPEND differing ${output})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "not reproducible: ${differing} differ between two builds of ${commit}; "
                        "both builds are kept in ${WORK_DIR}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
