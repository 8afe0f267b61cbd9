// Capturing that never blocks, on the real window with a 1080p file camera: presses made while
// earlier shots are still being written each become a frame, in order, with their own picture;
// the window is never covered by a progress dialog; past the queue's bound a press is refused
// with a message and the Capture button says so; a picture that cannot be written leaves its
// frame marked missing, says so, and keeps it out of the project file.
#include "capturefixture.h"
#include "project/projectfile.h"
#include "qmlgate.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace
{

// The camera's pictures are uifix::picture(1 .. kPictures): each has its own hue, at least 7
// degrees from any other, so a shot tells which camera picture it was taken from.
constexpr int kPictures = 30;

int pictureNumber(const QImage &shot)
{
    const int hue = shot.pixelColor(8, 8).hsvHue();
    int best = -1, bestDistance = 360;
    for (int n = 1; n <= kPictures; ++n) {
        const int d = std::abs(hue - (n * 37) % 360);
        const int distance = std::min(d, 360 - d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = n;
        }
    }
    return bestDistance <= 2 ? best : -1;
}

QStringList savedFrames(const QString &projectPath)
{
    QFile file(projectPath);
    ProjectFile::Document doc;
    if (!file.open(QIODevice::ReadOnly) || !ProjectFile::read(&file, doc).ok)
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (const ProjectFile::Frame &f : std::as_const(doc.frames))
        names << f.capFull;
    return names;
}

} // namespace

class TestCaptureQueue : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w; // connected to the 1080p camera, with a project
    WebcamGlobal *g() { return m_w->global(); }
    FramesModel *f() { return m_w->framesModel(); }

    QString field(int row, const char *name)
    {
        return f()->get(row).value(QLatin1String(name)).toString();
    }
    QStringList capturedNames()
    {
        QStringList names;
        for (int i = 0; i < f()->framesCount(); ++i)
            names << field(i, "capFull");
        return names;
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QVERIFY(capfix::openConnected(m_dir.path(), "queue", 0, false, m_w, m_collector,
                                      QSize(1920, 1080), kPictures));
        f()->setCaptureMode(Ov::CaptureModeAppend);
        f()->setShootMultipleFrames(0);
        // The slowest pace: every picture a shot takes is read for it, and few others pass.
        QObject *item = m_w->capturingDeviceObject().value<QObject *>();
        QVERIFY(item);
        item->setProperty("powerFactor", 300);
    }
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void init() { QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 30000); }
    void cleanup()
    {
        QVERIFY2(m_collector->warnings().isEmpty(),
                 qPrintable(m_collector->warnings().join(u'\n')));
    }

    void tenPressesGiveTenFramesInOrder()
    {
        const int before = f()->framesCount();
        QSignalSpy dialogs(m_w.get(), &MainWindow::qmlDialogUrlChanged);
        QSignalSpy progress(m_w.get(), &MainWindow::progressTotalChanged);
        int mostInFlight = 0;
        for (int i = 0; i < 10; ++i) {
            uifix::key(*m_w, Qt::Key_Return);
            mostInFlight = std::max(mostInFlight, g()->shotsInProgress());
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 10, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(g()->shotsInProgress(), 0, 30000);
        QCOMPARE(g()->capturingInprogress(), -1);
        // Nothing covered the window while the shots were written.
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(progress.count(), 0);
        QVERIFY(mostInFlight >= 1);

        const QStringList names = capturedNames().mid(before);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 10);
        QList<int> pictures;
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(field(before + i, "capfullmiss"), QStringLiteral("false"));
            const QImage shot(m_w->capFullDirPath() + names.at(i));
            QCOMPARE(shot.size(), QSize(1920, 1080));
            QVERIFY(QFileInfo::exists(m_w->capTumbDirPath() + field(before + i, "capTumb")));
            pictures << pictureNumber(shot);
            QVERIFY2(pictures.last() > 0, qPrintable(names.at(i)));
        }
        // Each shot is a later camera picture than the one before: distinct, and in order.
        QStringList taken;
        for (int p : std::as_const(pictures))
            taken << QString::number(p);
        for (int i = 1; i < 10; ++i) {
            const int step = (pictures.at(i) - pictures.at(i - 1) + kPictures) % kPictures;
            QVERIFY2(step >= 1 && step < kPictures / 2, qPrintable(taken.join(' ')));
        }
        // Once the pictures are on disk, the project file names every frame.
        QTRY_COMPARE_WITH_TIMEOUT(savedFrames(m_w->projPath()), capturedNames(), 10000);
    }

    void fullQueueRefusesWithACue()
    {
        const int before = f()->framesCount();
        QQuickItem *button = capfix::find(*m_w, "captureButton");
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), QStringLiteral("Capture"));
        // The presses come faster than any shot can end: the queue fills.
        for (int i = 0; i < 16; ++i)
            capfix::keyWithoutWaiting(*m_w, Qt::Key_Return);
        QCOMPARE(g()->shotsInProgress(), 16);
        QVERIFY(g()->captureQueueFull());
        QCOMPARE(button->property("text").toString(), QStringLiteral("Queue full"));
        // The progress of the shots shows beside the button, not over the window.
        QCOMPARE(capfix::find(*m_w, "shotsWriting")->property("text").toString(),
                 QStringLiteral("Writing 16 picture(s)..."));
        QVERIFY(m_w->qmlDialogUrl().isEmpty());
        capfix::keyWithoutWaiting(*m_w, Qt::Key_Return);
        QCOMPARE(g()->shotsInProgress(), 16);
        QCOMPARE(capfix::newestMessage(*m_w),
                 QStringLiteral("Camera: Shot refused: 16 pictures are still being written. "
                                "Capture again in a moment"));
        QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 16, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(g()->shotsInProgress(), 0, 60000);
        QVERIFY(!g()->captureQueueFull());
        QCOMPARE(button->property("text").toString(), QStringLiteral("Capture"));
        QCOMPARE(capfix::find(*m_w, "shotsWriting")->property("text").toString(), QString());
        for (int i = before; i < before + 16; ++i)
            QVERIFY(QFileInfo::exists(m_w->capFullDirPath() + field(i, "capFull")));
    }

    // Runs after the others that use the shared window: it leaves frames whose pictures are
    // missing.
    void unwritableFolderMarksFramesMissing()
    {
        const int before = f()->framesCount();
        QTRY_COMPARE_WITH_TIMEOUT(savedFrames(m_w->projPath()), capturedNames(), 10000);
        QStringList missing;
        {
            zvtest::ReadOnlyDir readOnly(m_w->capFullDirPath());
            if (readOnly.writable())
                QSKIP("the captured folder cannot be made read-only here");
            uifix::key(*m_w, Qt::Key_Return);
            QTest::qWait(100);
            uifix::key(*m_w, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 2, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(g()->shotsInProgress(), 0, 30000);
            for (int i = before; i < before + 2; ++i) {
                QCOMPARE(field(i, "capfullmiss"), QStringLiteral("true"));
                missing << field(i, "capFull");
                QVERIFY(!QFileInfo::exists(m_w->capFullDirPath() + missing.last()));
            }
            const QStringList list = capfix::messages(*m_w);
            for (const QString &name : std::as_const(missing)) {
                const QString said =
                    QStringLiteral("Camera: The picture %1 could not be written").arg(name);
                QVERIFY2(
                    std::any_of(list.begin(), list.end(),
                                [&](const QString &m) {
                                    return m.startsWith(said) &&
                                           m.endsWith(QStringLiteral(
                                               "Its frame is marked as missing and is left out "
                                               "of the project file"));
                                }),
                    qPrintable(list.join('\n')));
            }
        }
        // Saving leaves them out: the file never names a picture that is not there.
        uifix::key(*m_w, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!g()->projectChanged());
        QStringList expected = capturedNames();
        for (const QString &name : std::as_const(missing))
            expected.removeAll(name);
        QCOMPARE(expected.size(), before);
        QTRY_COMPARE_WITH_TIMEOUT(savedFrames(m_w->projPath()), expected, 10000);
        // With the folder writable again, the next shot is written.
        uifix::key(*m_w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(g()->shotsInProgress(), 0, 30000);
        QCOMPARE(field(before + 2, "capfullmiss"), QStringLiteral("false"));
        QVERIFY(QFileInfo::exists(m_w->capFullDirPath() + field(before + 2, "capFull")));
    }

    // Leaving the project (quitting, or opening another) with shots in flight: they land first,
    // in the project they were taken for, whose file names every one. Own windows, last (the
    // shared one is no longer the active window afterwards).
    void leavingWaitsForTheShotsInFlight_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("quitting") << true;
        QTest::newRow("opening another project") << false;
    }
    void leavingWaitsForTheShotsInFlight()
    {
        QFETCH(bool, quit);
        QTemporaryDir dir;
        capfix::useFileCamera(dir.filePath("camera"));
        std::unique_ptr<MainWindow> w =
            capfix::openWindow(uifix::makeProject(dir.path(), "left", 0, false));
        QVERIFY(w);
        m_collector->watch(w->engine());
        QVERIFY(capfix::connectCamera(*w));
        w->framesModel()->setCaptureMode(Ov::CaptureModeAppend);
        const QString path = w->projPath();
        const QString pictures = w->capFullDirPath();
        for (int i = 0; i < 5; ++i)
            capfix::keyWithoutWaiting(*w, Qt::Key_Return);
        QCOMPARE(w->global()->shotsInProgress(), 5);
        if (quit) {
            uifix::key(*w, Qt::Key_Q, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(w->isClosing(), 20000);
        } else {
            const QString other = uifix::makeProject(dir.path(), "other", 0, false);
            QCOMPARE(w->projectFileOpen(other), int(Ov::FileIsOk));
            QTRY_VERIFY_WITH_TIMEOUT(w->projectLoaded() && w->framesModel()->loaded(), 10000);
            QCOMPARE(w->global()->shotsInProgress(), 0);
            QTest::qWait(200);
            QCOMPARE(w->framesModel()->framesCount(), 0);
            QVERIFY(capfix::disconnectCamera(*w));
            QCOMPARE(savedFrames(other), QStringList());
        }
        w.reset(); // the program ends here
        const QStringList names = savedFrames(path);
        QCOMPARE(names.size(), 5);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 5);
        for (const QString &name : names)
            QVERIFY2(QFileInfo::exists(pictures + name), qPrintable(name));
        QCOMPARE(QDir(pictures).entryList(QDir::Files).size(), 5);
    }

    // Save & Cleanup while shots are still being written: the cleanup removes what the project
    // does not use, but never a picture or thumbnail of a shot in flight, and every shot becomes
    // its frame, named by the project file. Own window (the cleanup's report stays with it).
    void cleanupKeepsShotsInFlight()
    {
        QTemporaryDir dir;
        capfix::useFileCamera(dir.filePath("camera"));
        std::unique_ptr<MainWindow> w =
            capfix::openWindow(uifix::makeProject(dir.path(), "clean", 0, false));
        QVERIFY(w);
        m_collector->watch(w->engine());
        QVERIFY(capfix::connectCamera(*w));
        w->framesModel()->setCaptureMode(Ov::CaptureModeAppend);
        const QString pictures = w->capFullDirPath();
        QVERIFY(QDir().mkpath(pictures));
        const QString stray = pictures + QStringLiteral("stray.png");
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(stray));
        {
            // Older than the save: the cleanup keeps files written while it runs.
            QFile old(stray);
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
        }
        for (int i = 0; i < 6; ++i)
            capfix::keyWithoutWaiting(*w, Qt::Key_Return);
        QVERIFY(w->global()->shotsInProgress() > 0);
        QVERIFY(w->saveProjectXmlFile(Ov::SaveProjectAndCleanup));
        QTRY_COMPARE_WITH_TIMEOUT(w->currentThreadOperation(), int(Ov::ONoOperation), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(w->global()->shotsInProgress(), 0, 60000);
        QVERIFY(!QFileInfo::exists(stray)); // the cleanup did run
        FramesModel *m = w->framesModel();
        QCOMPARE(m->framesCount(), 6);
        QStringList names;
        for (int i = 0; i < 6; ++i) {
            const QVariantMap frame = m->get(i);
            names << frame.value(QStringLiteral("capFull")).toString();
            QCOMPARE(frame.value(QStringLiteral("capfullmiss")).toString(),
                     QStringLiteral("false"));
            QVERIFY2(QFileInfo::exists(pictures + names.last()), qPrintable(names.last()));
            const QString thumb = frame.value(QStringLiteral("capTumb")).toString();
            QVERIFY2(QFileInfo::exists(w->capTumbDirPath() + thumb), qPrintable(thumb));
        }
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(savedFrames(w->projPath()), names, 10000);
        QVERIFY(capfix::disconnectCamera(*w));
    }
};

ZV_TEST_MAIN(TestCaptureQueue)
#include "tst_capturequeue.moc"
