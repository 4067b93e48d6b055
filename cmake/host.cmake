# The host build: the program over POSIX, the unit tests over the fake
# platform, and the end-to-end tests that run the real binaries.
add_library(kwshift_logic OBJECT ${KWSHIFT_LOGIC_SOURCES})
target_include_directories(kwshift_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kwshift_logic PUBLIC ${KWSHIFT_WARNINGS} -fno-exceptions -fno-rtti)

add_executable(kwshift platform/host/main.cpp platform/host/services.cpp
    platform/host/terminal.cpp)
target_link_libraries(kwshift PRIVATE kwshift_logic)

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(fake_platform STATIC platform/fake/fake_platform.cpp)
target_include_directories(fake_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(fake_platform PRIVATE ${KWSHIFT_WARNINGS})

file(GLOB KWSHIFT_UNIT_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/app/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/console/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/switches/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/host/tests/*.cpp)
add_executable(unit_tests ${KWSHIFT_UNIT_TEST_SOURCES} $<TARGET_OBJECTS:kwshift_logic>)
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(unit_tests PRIVATE ${KWSHIFT_WARNINGS})
target_link_libraries(unit_tests PRIVATE fake_platform GTest::gtest GTest::gtest_main)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
    add_subdirectory(tests/e2e)
endif()

option(KWSHIFT_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(KWSHIFT_FUZZ)
    add_subdirectory(tests/fuzz)
endif()
