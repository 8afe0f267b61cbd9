# The command-line export test runs the real program.
if(TARGET tst_commandlineexport)
    add_dependencies(tst_commandlineexport ZoetrixVemble)
    target_compile_definitions(tst_commandlineexport PRIVATE
        ZV_PROGRAM="$<TARGET_FILE:ZoetrixVemble>")
endif()
