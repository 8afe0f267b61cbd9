# The start-up tests run the real program.
if(TARGET tst_settingsrescue)
    add_dependencies(tst_settingsrescue ZoetrixVemble)
    target_compile_definitions(tst_settingsrescue PRIVATE
        ZV_PROGRAM="$<TARGET_FILE:ZoetrixVemble>")
endif()
