// The interface gate: the real main window loads its root document (and every additional
// window its document) without a single QML warning or error.
#include "app/mainwindow.h"
#include "app/subwindow.h"
#include "core/ov.h"
#include "app/startup.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

class TestInterfaceGate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void rootDocumentLoadsWithoutWarnings()
    {
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        collector.watch(window.engine());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(window.status(), QQuickView::Ready);
        QVERIFY(window.rootObject());
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    void messagesReachTheMessageArea()
    {
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        collector.watch(window.engine());
        window.setErrorString(QStringLiteral("disk full"), Ov::Error);
        auto *list = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("robotMessageList"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    void everyAdditionalWindowLoadsWithoutWarnings()
    {
        zvtest::QmlWarningCollector collector;
        MainWindow window(nullptr, {QStringLiteral("ZoetrixVemble")});
        for (int kind = Ov::PreviewWindow; kind <= Ov::Oscilloscope; ++kind)
            window.subWindow(kind);
        const auto subs = window.subWindows();
        QCOMPARE(subs.size(), 6);
        for (SubWindow *v : subs) {
            collector.watch(v->engine());
            QCOMPARE(v->status(), QQuickView::Ready);
        }
        QCoreApplication::processEvents();
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }

    void ovIsUsableFromQml()
    {
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQml\nimport Ov 1.0\nQtObject {"
                  " property int noJob: Ov.NoJob; property int flip: Ov.NoFlipFlop;"
                  " property int xor: Ov.BlendXor; property int bg: Ov.BackgroundFull;"
                  " property int hdmi: Ov.CapturingDeviceHDMITethering }",
                  QUrl());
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
