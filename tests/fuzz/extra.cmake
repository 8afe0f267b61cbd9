# Every fuzz/fuzz_<name>.cpp (entry point LLVMFuzzerTestOneInput) becomes a program built with the
# replay-and-mutate driver and a test that runs its seed corpus fuzz/corpus/fuzz_<name>/ plus a
# fixed number of mutated inputs. A dictionary fuzz/fuzz_<name>.dict is used when present.
set(ZV_FUZZ_RUNS 4000 CACHE STRING "Mutated inputs each fuzz target runs in the test run")
file(GLOB ZV_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${ZV_FUZZ_TARGETS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${CMAKE_CURRENT_LIST_DIR}/fuzzdriver.cpp)
    target_link_libraries(${name} PRIVATE zoetrix_core)
    set(args -runs=${ZV_FUZZ_RUNS} -max_len=65536)
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/${name}.dict)
        list(APPEND args -dict=${CMAKE_SOURCE_DIR}/fuzz/${name}.dict)
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ZV_TEST_ENV}" TIMEOUT 120)
endforeach()
