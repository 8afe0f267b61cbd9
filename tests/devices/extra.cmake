# Device tests. The plug-in is not part of zoetrix_core, so the test of its logic compiles the
# plug-in's sources itself; the other tests load or inspect the built plug-in.
if(TARGET devicewatch)
    target_sources(tst_devicewatch PRIVATE ${ZV_DEVICEWATCH_SOURCES})
    target_include_directories(tst_devicewatch PRIVATE ${CMAKE_SOURCE_DIR}/plugins/devicewatch)
    if(UDEV_FOUND)
        target_link_libraries(tst_devicewatch PRIVATE PkgConfig::UDEV)
        target_compile_definitions(tst_devicewatch PRIVATE ZV_HAVE_UDEV=1)
    endif()

    add_dependencies(tst_devicewatchimport devicewatch)
    # The interface gate loads the root document, which may import the module.
    if(TARGET tst_interfacegate)
        add_dependencies(tst_interfacegate devicewatch)
    endif()
    add_dependencies(tst_pluginlinks devicewatch)
    target_compile_definitions(tst_pluginlinks PRIVATE
        ZV_DEVICEWATCH_PLUGIN="$<TARGET_FILE:devicewatch>")
endif()
