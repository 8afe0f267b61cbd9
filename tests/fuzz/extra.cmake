# Every fuzz/fuzz_<name>.cpp (entry point LLVMFuzzerTestOneInput) becomes a program built with the
# replay-and-mutate driver and a test that runs its seed corpus fuzz/corpus/fuzz_<name>/ plus a
# fixed number of mutated inputs. A dictionary fuzz/fuzz_<name>.dict is used when present.
# The targets build in every configuration; with ZV_SANITIZE the driver also asks the sanitizer
# runtime to save a failing input.
set(ZV_FUZZ_RUNS 4000 CACHE STRING "Mutated inputs each fuzz target runs in the test run")
file(GLOB ZV_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${ZV_FUZZ_TARGETS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${CMAKE_CURRENT_LIST_DIR}/fuzzdriver.cpp)
    target_link_libraries(${name} PRIVATE zoetrix_core)
    if(ZV_SANITIZE)
        target_compile_definitions(${name} PRIVATE ZV_SANITIZER_RUNTIME=1)
    endif()
    set(args -runs=${ZV_FUZZ_RUNS} -max_len=65536)
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/${name}.dict)
        list(APPEND args -dict=${CMAKE_SOURCE_DIR}/fuzz/${name}.dict)
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ZV_TEST_ENV}" TIMEOUT 120)
endforeach()

# The driver as a default build (no sanitizers) compiles and links it: with a stub entry point
# and Qt Core alone, so this stays a few seconds even in a sanitized test build, and a driver
# that needs a sanitizer runtime fails the build here instead of in a packager's plain build.
add_executable(fuzzdriver_plain ${CMAKE_CURRENT_LIST_DIR}/fuzzdriver.cpp
               ${CMAKE_CURRENT_LIST_DIR}/stubtarget.cpp)
target_link_libraries(fuzzdriver_plain PRIVATE Qt6::Core)
# The directory's sanitizer flags are dropped from this target alone.
foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options fuzzdriver_plain ${property})
    if(options)
        list(FILTER options EXCLUDE REGEX "sanitize")
        set_target_properties(fuzzdriver_plain PROPERTIES ${property} "${options}")
    endif()
endforeach()
add_test(NAME fuzzdriver_plain COMMAND fuzzdriver_plain -runs=200 ${CMAKE_SOURCE_DIR}/fuzz/corpus/fuzz_presetlist
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(fuzzdriver_plain PROPERTIES ENVIRONMENT "${ZV_TEST_ENV}" TIMEOUT 60
                     PASS_REGULAR_EXPRESSION "ran cleanly")
