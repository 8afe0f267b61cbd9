# Installation as a desktop program, and its Debian package (cpack -G DEB in a release build).
# Everything is found relative to <prefix>/bin at run time, so the tree installs anywhere.

install(TARGETS ZoetrixVemble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zoetrix-camera-helper RUNTIME DESTINATION ${ZV_HELPER_INSTALL_DIR})
if(ZV_SHARED_CORE)
    # A shared core goes in the program's own library folder, found relative to the program.
    set(ZV_CORE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/zoetrix-vemble)
    install(TARGETS zoetrix_core LIBRARY DESTINATION ${ZV_CORE_INSTALL_DIR})
    file(RELATIVE_PATH _zv_core_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
        ${CMAKE_INSTALL_PREFIX}/${ZV_CORE_INSTALL_DIR})
    set_target_properties(ZoetrixVemble PROPERTIES INSTALL_RPATH "$ORIGIN/${_zv_core_from_bin}")
    file(RELATIVE_PATH _zv_core_from_helper ${CMAKE_INSTALL_PREFIX}/${ZV_HELPER_INSTALL_DIR}
        ${CMAKE_INSTALL_PREFIX}/${ZV_CORE_INSTALL_DIR})
    set_target_properties(zoetrix-camera-helper PROPERTIES
        INSTALL_RPATH "$ORIGIN/${_zv_core_from_helper}")
endif()

set(ZV_DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)
install(FILES ${ZV_DIST}/${ZV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZV_DIST}/${ZV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Registers the .zoxx project type, so that opening a project from a file manager starts us.
install(FILES ${ZV_DIST}/${ZV_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME ${ZV_APP_ID}.xml)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${ZV_DIST}/icons/zoetrixvemble_${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZV_APP_ID}.png)
endforeach()
install(FILES ${ZV_DIST}/icons/zoetrixvemble.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZV_APP_ID}.svg)

# The manual page, the change log and the copyright notice, as a distribution expects them:
# the page and the log compressed with gzip -9 and no time stamp (so a rebuild gives the same
# bytes), the notice in the machine-readable form, all three under the package's own name.
set(ZV_PACKAGE_NAME zoetrix-vemble)
set(ZV_MAINTAINER_EMAIL packages@orvalia.example)
set(ZV_RELEASE_DATE 2025-07-10)
set(ZV_RELEASE_DATE_RFC2822 "Thu, 10 Jul 2025 00:00:00 +0000")
set(ZV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${ZV_PACKAGE_NAME})
find_program(ZV_GZIP gzip REQUIRED)
set(ZV_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
set(ZV_GZIPPED)
foreach(pair "ZoetrixVemble.1.in|ZoetrixVemble.1" "changelog.in|changelog")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 in)
    list(GET pair 1 out)
    configure_file(${ZV_DIST}/${in} ${ZV_DIST_OUT}/${out} @ONLY)
    add_custom_command(OUTPUT ${ZV_DIST_OUT}/${out}.gz
        COMMAND ${ZV_GZIP} -9 -n -f -k ${ZV_DIST_OUT}/${out}
        DEPENDS ${ZV_DIST_OUT}/${out}
        COMMENT "Compressing ${out}")
    list(APPEND ZV_GZIPPED ${ZV_DIST_OUT}/${out}.gz)
endforeach()
add_custom_target(zv_dist_docs ALL DEPENDS ${ZV_GZIPPED})
add_dependencies(ZoetrixVemble zv_dist_docs)
install(FILES ${ZV_DIST_OUT}/ZoetrixVemble.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZV_DIST_OUT}/changelog.gz ${ZV_DIST}/copyright DESTINATION ${ZV_DOC_DIR})

set(CPACK_PACKAGE_NAME ${ZV_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Orvalia LTD")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stop-motion animation studio")
# The extended description is shown as it stands: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Zoetrix Vemble turns a webcam or a capture device into a stop-motion studio.
Capture frames one at a time or on a time-lapse timer, edit the timeline with
undo, play it back with onion skin and blend overlays, correct it with filters
and guide paths, and export image sequences and animated WebP files, from the
window or from the command line.")
set(CPACK_PACKAGE_CONTACT "Orvalia LTD <${ZV_MAINTAINER_EMAIL}>")
# The program and the plug-in ship without their symbols (the package's size, and the rule).
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Shared libraries are found by dpkg-shlibdeps; what Qt loads at run time (QML modules, the
# window-system and image-format plug-ins) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, \
qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-window, \
qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-dialogs, \
qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
qml6-module-qt-labs-folderlistmodel, shared-mime-info, desktop-file-utils")
# Qt's own texts (file and message dialogs) in the interface language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
