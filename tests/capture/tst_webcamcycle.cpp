// Connect, shoot and disconnect many times in a row: every shot is written, every connection
// ends, and no thread is left behind.
#include "core/commandline.h"
#include "capture/webcamwindow.h"
#include "capturefixtures.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace capturetest;

class TestWebCamCycle : public QObject
{
    Q_OBJECT

private slots:
    void connectShootDisconnectCycles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CommandLine::setActiveCameraSource(writeSequence(dir.filePath("seq"), 30, 640, 480));
        const QString shots = dir.filePath("shots");
        QVERIFY(QDir().mkpath(shots));
        // Counts threads by listing the per-thread directories under /proc/self/task, so the final
        // check depends on that Linux procfs path being present.
        const auto threads = [] {
            return QDir(QStringLiteral("/proc/self/task"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .size();
        };
        // decltype gives the count the same type QStringList::size returns; it stays 0 until the
        // first cycle has finished.
        decltype(threads()) before = 0;

        constexpr int kCycles = 200;
        WebCamWindow w;
        // Points the window at the file source index, so it reads the generated 30-frame 640x480
        // sequence installed just above rather than a device.
        w.global()->setProperty("camindex", CommandLine::FileSourceDeviceIndex);
        w.setAvailWidth(320);
        w.setAvailHeight(240);
        QSignalSpy saved(&w, &WebCamWindow::frameSaved);
        QSignalSpy failed(&w, &WebCamWindow::frameSaveError);
        for (int i = 0; i < kCycles; ++i) {
            w.connects();
            QTRY_VERIFY_WITH_TIMEOUT(w.isConnected(), 10000);
            const QString name = QStringLiteral("%1/shot_%2").arg(shots).arg(i);
            // The last two flags follow i % 2 and i % 3, so the cycles cover all four
            // combinations: for example, i = 0 or 6 sets both, i = 1 sets neither, and i = 3 sets
            // only the second.
            w.captureFrame("jpg", name + ".jpg", name + "_t.jpg", 0, 0, false, i % 2 == 0,
                           i % 3 == 0);
            // saved counts across all cycles, so cycle i must bring it to exactly i + 1 before
            // disconnecting: one new save per cycle.
            QTRY_COMPARE_WITH_TIMEOUT(saved.count(), i + 1, 10000);
            w.disconnects();
            QTRY_VERIFY_WITH_TIMEOUT(!w.threadIsRunning(), 10000);
            // Worker pools of the image libraries stay once started; count from here.
            if (i == 0)
                before = threads();
        }
        QCOMPARE(failed.count(), 0);
        for (int i = 0; i < kCycles; ++i) {
            const QString name = QStringLiteral("%1/shot_%2").arg(shots).arg(i);
            // Each shot keeps the sequence's full 640x480 size, even though the window's available
            // area is only 320x240.
            QVERIFY2(QImage(name + ".jpg").size() == QSize(640, 480), qPrintable(name));
            QVERIFY(QFileInfo::exists(name + "_t.jpg"));
        }
        // QTRY polls so that threads still winding down can exit; the count may equal or fall
        // below the one taken after the first cycle, never exceed it.
        QTRY_VERIFY(threads() <= before);
    }
};

ZV_TEST_MAIN(TestWebCamCycle)
#include "tst_webcamcycle.moc"
