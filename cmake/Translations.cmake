# Translations. The sources are two files per language under ui/qml/translation:
#   ZoetrixRoot.<locale>.ts  every context of the interface documents (one per document)
#   MainWindow.<locale>.ts   every context of the program's C++ texts
# A compiled file may hold any number of contexts: start-up installs one translator per context
# name, and these two names are among them, so every context inside them is found.
#
# The build compiles the .ts files into :/translation/<name>.qm; it never rewrites them.
# `update_translations` (not part of the normal build) runs lupdate over the sources and adds new
# texts to the .ts files as unfinished, drops texts no longer used and keeps every translation:
#     /work/zvtools/zvbuild update_translations     (or: cmake --build <build> -t update_translations)
# tests/app/tst_translations runs the same lupdate on a copy and fails on any text left untranslated.

set(ZV_TS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/ui/qml/translation)
set(ZV_TS_LOCALES ru_RU)

# The file lists lupdate reads, one file per line; the test reads the same lists.
set(ZV_LUPDATE_DOCUMENTS_LIST ${CMAKE_BINARY_DIR}/translation/lupdate-documents.lst)
set(ZV_LUPDATE_PROGRAM_LIST ${CMAKE_BINARY_DIR}/translation/lupdate-program.lst)
set(ZV_LUPDATE_DOCUMENTS)
foreach(f ${ZV_QML_FILES})
    if(f MATCHES "\\.(qml|js)$")
        list(APPEND ZV_LUPDATE_DOCUMENTS ${CMAKE_CURRENT_SOURCE_DIR}/ui/qml/${f})
    endif()
endforeach()
set(ZV_LUPDATE_PROGRAM ${ZV_CORE_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
list(SORT ZV_LUPDATE_DOCUMENTS)
list(SORT ZV_LUPDATE_PROGRAM)
list(JOIN ZV_LUPDATE_DOCUMENTS "\n" _zv_documents)
list(JOIN ZV_LUPDATE_PROGRAM "\n" _zv_program)
# The include folder lets lupdate resolve the classes that name a context (core/trcontexts.h).
file(GENERATE OUTPUT ${ZV_LUPDATE_DOCUMENTS_LIST} CONTENT "${_zv_documents}\n")
file(GENERATE OUTPUT ${ZV_LUPDATE_PROGRAM_LIST}
    CONTENT "-I${CMAKE_CURRENT_SOURCE_DIR}\n${_zv_program}\n")

# No locations: line numbers would change the .ts files on every edit of a source.
set(ZV_LUPDATE_OPTIONS -locations none -no-obsolete -no-ui-lines -silent)

set(ZV_TS_FILES)
set(ZV_LUPDATE_COMMANDS)
set(ZV_LUPDATE_JOBS) # "<ts file>|<list file>" per run, for the test
foreach(locale ${ZV_TS_LOCALES})
    set(documents_ts ${ZV_TS_DIR}/ZoetrixRoot.${locale}.ts)
    set(program_ts ${ZV_TS_DIR}/MainWindow.${locale}.ts)
    list(APPEND ZV_TS_FILES ${documents_ts} ${program_ts})
    list(APPEND ZV_LUPDATE_JOBS "${documents_ts}|${ZV_LUPDATE_DOCUMENTS_LIST}"
        "${program_ts}|${ZV_LUPDATE_PROGRAM_LIST}")
    list(APPEND ZV_LUPDATE_COMMANDS
        COMMAND Qt6::lupdate ${ZV_LUPDATE_OPTIONS} -target-language ${locale}
            @${ZV_LUPDATE_DOCUMENTS_LIST} -ts ${documents_ts}
        COMMAND Qt6::lupdate ${ZV_LUPDATE_OPTIONS} -target-language ${locale}
            @${ZV_LUPDATE_PROGRAM_LIST} -ts ${program_ts})
endforeach()

add_custom_target(update_translations
    ${ZV_LUPDATE_COMMANDS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Updating the translation sources in ui/qml/translation with lupdate"
    VERBATIM)

set_source_files_properties(${ZV_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translation)
qt_add_lrelease(zoetrix_core TS_FILES ${ZV_TS_FILES} QM_FILES_OUTPUT_VARIABLE ZV_QM_FILES)
qt_add_resources(zoetrix_core "zv_translations" PREFIX "/translation" BASE ${CMAKE_BINARY_DIR}/translation
    FILES ${ZV_QM_FILES})
