// The built plug-in as the interface meets it: "import OsSpecific 1.0" from a document, through
// the engine's import path, with not a single QML warning.
#include "qmlgate.h"
#include "testsupport.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

class TestOsSpecificImport : public QObject
{
    Q_OBJECT

    static QByteArray document()
    {
        return "import QtQuick\n"
               "import OsSpecific 1.0\n"
               "Item {\n"
               "    property int announced: 0\n"
               "    property int inserted: 0\n"
               "    property int removed: 0\n"
               "    property int changed: 0\n"
               "    property var devices: watcher.usbCapturingDevicesList\n"
               "    function refresh() { watcher.getDevices() }\n"
               "    OsSpecific {\n"
               "        id: watcher\n"
               "        onUsbCapturingDevicesListChanged: parent.announced++\n"
               "        onDeviceInserted: parent.inserted++\n"
               "        onDeviceRemoved: parent.removed++\n"
               "        onDeviceChanged: parent.changed++\n"
               "    }\n"
               "}\n";
    }

private slots:
    void importLoadsWithoutWarnings_data()
    {
        QTest::addColumn<QByteArray>("cameraSource");
        QTest::addColumn<int>("fileEntries");
        QTest::newRow("devices only") << QByteArray() << 0;
        QTest::newRow("with a camera source") << QByteArray("/tmp/frames/f_%03d.png") << 1;
    }
    void importLoadsWithoutWarnings()
    {
        QFETCH(QByteArray, cameraSource);
        QFETCH(int, fileEntries);
        if (cameraSource.isEmpty())
            qunsetenv("ZOETRIX_CAMERA_SOURCE");
        else
            qputenv("ZOETRIX_CAMERA_SOURCE", cameraSource);

        zvtest::QmlWarningCollector collector;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(ZV_QML_IMPORT_DIR));
        collector.watch(&engine);
        QQmlComponent component(&engine);
        component.setData(document(), QUrl(QStringLiteral("qrc:/devicewatchcheck.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY(root);
        QVERIFY(root->property("devices").toList().isEmpty());

        QVERIFY(QMetaObject::invokeMethod(root.get(), "refresh"));
        QTRY_COMPARE(root->property("announced").toInt(), 1);
        QVERIFY(QMetaObject::invokeMethod(root.get(), "refresh"));
        QTRY_COMPARE(root->property("announced").toInt(), 2);

        // Whatever this machine has, every entry carries a name and an index, the indexes
        // ascend, and the camera source comes last under its own index.
        const QVariantList list = root->property("devices").toList();
        int last = -1;
        int files = 0;
        for (const QVariant &v : list) {
            const QVariantMap entry = v.toMap();
            QCOMPARE(entry.size(), 2);
            QVERIFY(!entry.value(QStringLiteral("name")).toString().isEmpty());
            const int index = entry.value(QStringLiteral("index")).toInt();
            QVERIFY(index > last);
            last = index;
            if (index == 1000)
                ++files;
        }
        QCOMPARE(files, fileEntries);
        QCOMPARE(root->property("inserted").toInt(), 0);
        QCOMPARE(root->property("removed").toInt(), 0);
        root.reset();
        QCoreApplication::processEvents();
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
        qunsetenv("ZOETRIX_CAMERA_SOURCE");
    }

    void itemDeclaresTheInterface()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(ZV_QML_IMPORT_DIR));
        QQmlComponent component(&engine);
        component.setData("import OsSpecific 1.0\nOsSpecific {}\n",
                          QUrl(QStringLiteral("qrc:/devicewatchitem.qml")));
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QVERIFY(qobject_cast<QQuickItem *>(item.get()));
        const QMetaObject *mo = item->metaObject();
        const int prop = mo->indexOfProperty("usbCapturingDevicesList");
        QVERIFY(prop >= 0);
        QVERIFY(!mo->property(prop).isWritable());
        for (const char *sig : {"deviceInserted()", "deviceChanged()", "deviceRemoved()",
                                "usbCapturingDevicesListChanged()", "message(int,QString)"})
            QVERIFY2(mo->indexOfSignal(sig) >= 0, sig);
        QVERIFY(mo->indexOfMethod("getDevices()") >= 0);
    }
};

ZV_TEST_MAIN(TestOsSpecificImport)
#include "tst_devicewatchimport.moc"
