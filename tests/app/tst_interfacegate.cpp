// The interface gate: the real main window loads its root document (and every additional
// window its document) without a single QML warning or error.
#include "app/mainwindow.h"
#include "app/subwindow.h"
#include "core/ov.h"
#include "app/startup.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

class TestInterfaceGate : public QObject
{
    Q_OBJECT
private slots:
    // Registers the QML types once for the whole run, before any window below builds its engine;
    // the documents that import them cannot load without this.
    void initTestCase() { Startup::registerQmlTypes(); }

    // The window is shown and the event loop is run once, so bindings and loaders that only run
    // after exposure can add their warnings before the check.
    void rootDocumentLoadsWithoutWarnings()
    {
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        // Only warnings reaching the engine after this call are collected, so it comes straight
        // after construction.
        collector.watch(window.engine());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // Ready means the root component was compiled and created; Error or Loading would fail
        // here.
        QCOMPARE(window.status(), QQuickView::Ready);
        QVERIFY(window.rootObject());
        // On failure every collected warning is printed, joined one per line, so a single run
        // shows all of them.
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    void messagesReachTheMessageArea()
    {
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        collector.watch(window.engine());
        // An error-level message must become exactly one entry of the list's model; the count is
        // polled because the entry may only appear once events have been processed.
        window.setErrorString(QStringLiteral("disk full"), Ov::Error);
        // findChild returns null when no descendant carries this objectName, which the QVERIFY
        // catches before any property is read.
        auto *list = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("robotMessageList"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    void everyAdditionalWindowLoadsWithoutWarnings()
    {
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        // Relies on the Ov window kinds from PreviewWindow to Oscilloscope being consecutive
        // integers; each call opens the window of one kind.
        for (int kind = Ov::PreviewWindow; kind <= Ov::Oscilloscope; ++kind)
            window.subWindow(kind);
        const auto subs = window.subWindows();
        // Six is the number of kinds in that range; adding a kind between its ends changes this
        // count.
        QCOMPARE(subs.size(), 6);
        for (SubWindow *v : subs) {
            // Each additional window has its own engine, so each needs its own watch before its
            // later warnings are caught.
            collector.watch(v->engine());
            QCOMPARE(v->status(), QQuickView::Ready);
        }
        QCoreApplication::processEvents();
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    // Every layout state and every dialog of the window, with and without a project: not one
    // warning.
    void everyStateAndDialogLoadsWithoutWarnings_data()
    {
        // -1 opens no project, 0 an empty project and 5 a project with five frames; an empty
        // dialog means none is loaded.
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("no project") << -1 << "captureUIisOn" << "";
        QTest::newRow("no project, timing") << -1 << "timingUIisOn" << "";
        QTest::newRow("empty project") << 0 << "captureUIisOn" << "";
        for (const char *state : {"captureUIisOn", "timingUIisOn", "captureUIisOn_compacted",
                                  "timingUIisOn_compacted", "captureUIisOn_maximized",
                                  "timingUIisOn_maximized"})
            QTest::newRow(state) << 5 << state << "";
        for (const char *dialog : {"LoadDialog.qml", "SaveConfirmDialog.qml", "LastProjects.qml",
                                   "About.qml", "ProjectPresets.qml", "FramePropertiesDialog.qml",
                                   "ProjectBrowser.qml", "ImageQualityDialog.qml",
                                   "CamReconnectConfirmDialog.qml", "CamDisconnectConfirmDialog.qml",
                                   "PropertiesDialog.qml", "ConfirmImagesImportDialog.qml"}) {
            QTest::newRow(dialog) << 5 << "captureUIisOn" << dialog;
            // Row names must be unique, so the project-less run of each dialog gets a suffix; it
            // also runs in the timing state rather than the capture state.
            QTest::newRow(qPrintable(QStringLiteral("%1 without project").arg(dialog))) << -1 << "timingUIisOn" << dialog;
        }
    }

    void everyStateAndDialogLoadsWithoutWarnings()
    {
        QFETCH(int, frames);
        QFETCH(QString, state);
        QFETCH(QString, dialog);
        QTemporaryDir dir;
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        collector.watch(window.engine());
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (frames >= 0) {
            // Loading may finish after this call returns, so the loaded flag and the frame count
            // are polled rather than read once.
            QCOMPARE(window.projectFileOpen(uifix::makeProject(dir.path(), "gate", frames)), int(Ov::FileIsOk));
            QTRY_VERIFY(window.projectLoaded());
            QTRY_COMPARE(window.framesModel()->framesCount(), frames);
        }
        // The layout state is set after the project has loaded, so the state's items are built
        // over the loaded frames.
        window.global()->setMainTabsState(state);
        // Turns tooltips on, so bindings that only run when they are shown are checked too.
        window.global()->setProperty("showToolTips", true);
        if (!dialog.isEmpty()) {
            window.setQmlDialogUrl(dialog);
            auto *loader = uifix::item(window, "dialogLoader");
            QVERIFY(loader);
            QTRY_COMPARE(loader->property("status").toInt(), 1); // Loader.Ready
            // A Ready loader with a null item would mean the dialog's root object was not created.
            QVERIFY(loader->property("item").value<QObject *>());
        }
        // Let bindings, timers and thumbnails settle.
        QTest::qWait(300);
        // Grabbing renders the scene, so warnings raised only while drawing also reach the
        // collector; a null image means the grab failed.
        const QImage shot = window.grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    // Russian: the translators of the documents are found and their texts shown.
    void russianTextsAreShown()
    {
        // The translators are installed on the application before the window is built, so the
        // documents load already translated; a count of zero means no Russian translation was
        // found.
        QVERIFY(Startup::installTranslators(qApp, QStringLiteral("ru_RU")) > 0);
        zvtest::QmlWarningCollector collector;
        {
            MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
            collector.watch(window.engine());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto *tab = uifix::item(window, "tabCapture");
            QVERIFY(tab);
            QCOMPARE(tab->property("text").toString(), QStringLiteral("Съёмка"));
            window.setQmlDialogUrl(QStringLiteral("PropertiesDialog.qml"));
            // The dialog loads through the loader, so its items are polled for until they appear.
            QTRY_VERIFY(uifix::item(window, "langRussian"));
            QCOMPARE(uifix::item(window, "saveAndCloseButton")->property("text").toString(),
                     QStringLiteral("Сохранить и закрыть"));
            QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
        }
        // Removes every QTranslator that is a child of the application object, so later test
        // functions see the untranslated texts.
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
    }

    // A bare engine with no window: the Ov enumeration must be importable as module Ov 1.0, and
    // each compared integer must equal the C++ enumerator, so renumbering Ov breaks these values.
    void ovIsUsableFromQml()
    {
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQml\nimport Ov 1.0\nQtObject {"
                  " property int noJob: Ov.NoJob; property int flip: Ov.NoFlipFlop;"
                  " property int xor: Ov.BlendXor; property int bg: Ov.BackgroundFull;"
                  " property int hdmi: Ov.CapturingDeviceHDMITethering }",
                  QUrl());
        // create() returns null on a load error, and errorString() then says why; the scoped
        // pointer deletes the object afterwards.
        QScopedPointer<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        QCOMPARE(o->property("noJob").toInt(), 4);
        QCOMPARE(o->property("flip").toInt(), 2);
        QCOMPARE(o->property("xor").toInt(), 13);
        QCOMPARE(o->property("bg").toInt(), 23);
        QCOMPARE(o->property("hdmi").toInt(), 4);
    }
};

ZV_TEST_MAIN(TestInterfaceGate)
#include "tst_interfacegate.moc"
