# These tests run the real program.
foreach(t tst_settingsrescue tst_commandlineexport tst_commandlinevideo tst_startuplogging
        tst_windowresults)
    if(TARGET ${t})
        add_dependencies(${t} ZoetrixVemble)
        target_compile_definitions(${t} PRIVATE ZV_PROGRAM="$<TARGET_FILE:ZoetrixVemble>")
    endif()
endforeach()

# The root document imports the device-list plug-in: every test that loads it needs it built.
if(TARGET devicewatch)
    foreach(t tst_rootdocument tst_timelinedocument tst_endtoend tst_mainwindow tst_mainwindowproject tst_mainwindowsettings
              tst_mainwindowresize
              tst_videoplayerwindow
              tst_startup tst_shellintegration tst_capturepane tst_capturelayers tst_timelapse
              tst_timingtab tst_renderpane tst_videoexportpane tst_translations tst_autosave tst_featurecontrols tst_windowdetails tst_windowreach tst_capturequeue tst_averagedshots tst_focuscheck tst_studiowindows tst_shortplay tst_exportpreview
              tst_tetheredcapture tst_windowresults tst_referencevideo tst_docswindow tst_villagewindow)
        if(TARGET ${t})
            add_dependencies(${t} devicewatch)
        endif()
    endforeach()
endif()

# The translation check runs lupdate exactly as the update_translations target does.
if(TARGET tst_translations)
    list(JOIN ZV_LUPDATE_JOBS "*" _zv_jobs)
    list(JOIN ZV_LUPDATE_OPTIONS " " _zv_options)
    target_compile_definitions(tst_translations PRIVATE
        ZV_LUPDATE="$<TARGET_FILE:Qt6::lupdate>"
        ZV_LUPDATE_OPTIONS="${_zv_options}"
        ZV_LUPDATE_JOBS="${_zv_jobs}"
        ZV_QML_SOURCE_DIR="${CMAKE_SOURCE_DIR}/ui/qml")
endif()

# Twenty windows, each resized, maximised and put to full screen, four of them on 10,000 frames.
if(TARGET tst_mainwindowresize)
    set_tests_properties(tst_mainwindowresize PROPERTIES TIMEOUT 600)
endif()

# A whole session with a 1080p camera, exports and a reopening: longer than one unit's test.
if(TARGET tst_endtoend)
    set_tests_properties(tst_endtoend PROPERTIES TIMEOUT 300)
endif()

# Opens hostile projects (a million guide points, picture bombs) and 6,000-frame projects besides
# its window tests: about 150 s on an idle machine under the sanitizer.
if(TARGET tst_mainwindowproject)
    set_tests_properties(tst_mainwindowproject PROPERTIES TIMEOUT 600)
endif()

# Stills camera sessions through libgphoto2: a connection per case, a capture that never ends.
if(TARGET tst_tetheredcapture)
    set_tests_properties(tst_tetheredcapture PROPERTIES TIMEOUT 300)
endif()

# The stills camera's settings in the window load the root document too.
if(TARGET devicewatch AND TARGET tst_tetheredsettingswindow)
    add_dependencies(tst_tetheredsettingswindow devicewatch)
endif()

# Every text at the smallest window in two languages, and the guides on both tabs.
if(TARGET tst_windowreach)
    set_tests_properties(tst_windowreach PROPERTIES TIMEOUT 480)
endif()

# Sixty-odd window cases; on a busy machine it needs more than a unit's two minutes.
if(TARGET tst_rootdocument)
    set_tests_properties(tst_rootdocument PROPERTIES TIMEOUT 300)
endif()

# Exports of every video format, hostile outputs and interrupted runs, each a run of the program.
if(TARGET tst_commandlinevideo)
    set_tests_properties(tst_commandlinevideo PROPERTIES TIMEOUT 300)
endif()

# Window tests that play, scrub and drag through many frames: 40-70 s on an idle machine under
# the sanitizer, past two minutes when the machine is busy.
foreach(t tst_soundtrackwindow tst_timelinedocument tst_timingtab)
    if(TARGET ${t})
        set_tests_properties(${t} PROPERTIES TIMEOUT 300)
    endif()
endforeach()

# Reference films extracted and lined up on a connected window at two rates, shots among them.
if(TARGET tst_referencevideo)
    set_tests_properties(tst_referencevideo PROPERTIES TIMEOUT 300)
endif()
