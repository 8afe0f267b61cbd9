# Installation as a desktop program, and its Debian package (cpack -G DEB in a release build).
# Everything is found relative to <prefix>/bin at run time, so the tree installs anywhere.

install(TARGETS ZoetrixVemble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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

set(CPACK_PACKAGE_NAME zoetrix-vemble)
set(CPACK_PACKAGE_VENDOR "Orvalia LTD")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stop-motion animation studio")
set(CPACK_PACKAGE_DESCRIPTION "Capture frames from a webcam or capture device, edit the timeline \
with undo, play it back with onion skin, correct it with filters and export image sequences and \
animated WebP files.")
set(CPACK_PACKAGE_CONTACT "Orvalia LTD")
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
