# These tests run the real program.
foreach(t tst_settingsrescue tst_commandlineexport)
    if(TARGET ${t})
        add_dependencies(${t} ZoetrixVemble)
        target_compile_definitions(${t} PRIVATE ZV_PROGRAM="$<TARGET_FILE:ZoetrixVemble>")
    endif()
endforeach()

# The root document imports the device-list plug-in: every test that loads it needs it built.
if(TARGET devicewatch)
    foreach(t tst_rootdocument tst_timelinedocument tst_endtoend tst_mainwindow tst_mainwindowproject tst_mainwindowsettings
              tst_startup tst_shellintegration tst_capturepane tst_capturelayers tst_timelapse
              tst_timingtab tst_renderpane tst_exportpreview)
        if(TARGET ${t})
            add_dependencies(${t} devicewatch)
        endif()
    endforeach()
endif()

# A whole session with a 1080p camera, exports and a reopening: longer than one unit's test.
if(TARGET tst_endtoend)
    set_tests_properties(tst_endtoend PROPERTIES TIMEOUT 300)
endif()
