# These tests run the real program.
foreach(t tst_settingsrescue tst_commandlineexport)
    if(TARGET ${t})
        add_dependencies(${t} ZoetrixVemble)
        target_compile_definitions(${t} PRIVATE ZV_PROGRAM="$<TARGET_FILE:ZoetrixVemble>")
    endif()
endforeach()
