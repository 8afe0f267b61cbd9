// A session as a user has it, by keys and mouse only: start with a 1080p file camera, create a
// project (its frame size is 1280 x 720, cut by the crop policy), connect, capture ten frames,
// delete and undo, move a frame, duplicate one, play, export the frames as pictures and as an
// animated WebP, save, quit, open again. Then what was exported is held against the reopened
// project: as many pictures as the timeline has frames, each of the frame size, each the centre
// of its frame's captured picture and the picture the timing preview shows for it, and the
// animation holding the same frames.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "imaging/exportframing.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {
class AnswerDialogs : public FileDialogs
{
public:
    QString answer, folder;
    QString openFileName(const QString &, const QString &, const QString &) override { return answer; }
    QString existingDirectory(const QString &, const QString &) override { return folder; }
};

QStringList order(FramesModel *f)
{
    QStringList names;
    for (int i = 0; i < f->framesCount(); ++i)
        names << f->get(i).value(QStringLiteral("capFull")).toString();
    return names;
}

bool show(MainWindow &w)
{
    w.resize(1280, 800);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    w.requestActivate();
    (void)QTest::qWaitForWindowActive(&w);
    return true;
}

// A click where the user sees the item.
bool click(MainWindow &w, const char *name)
{
    QTest::qWait(30); // positioners lay out their children when the window polishes
    QQuickItem *i = uifix::item(w, name);
    if (!i || !i->isVisible() || !i->isEnabled() || i->width() <= 0)
        return false;
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, timingfix::centreOf(i));
    QCoreApplication::processEvents();
    return true;
}

// Every camera picture differs from every other one and in every part of itself, so a frame
// shown or exported in the wrong place, order or crop shows in its pixels.
QImage cameraPicture(int n, QSize size)
{
    return exporttest::ramps(size.width(), size.height(), n);
}

const QSize CameraSize(1920, 1080);
const QSize FrameSize(1280, 720); // a new project's frame size

bool idle(MainWindow &w)
{
    return w.currentRobotJob() == Ov::NoJob && w.progressTotal() == 0;
}
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void captureSessionSurvivesReopening()
    {
        QTemporaryDir dir;
        // The file camera reads about 30 pictures a second and ends (as if unplugged) after the
        // last: enough pictures for the whole session on a slow machine.
        const QString source = uifix::makeLoopedCameraSource(dir.path() + "/camera", CameraSize, 20,
                                                             6000, cameraPicture);
        CommandLine::setActiveCameraSource(source);
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(source));
        const QString path = dir.path() + "/session.zoxx";
        const QString out = dir.path() + "/frames";
        QVERIFY(QDir().mkpath(out));
        zvtest::QmlWarningCollector collector;
        QStringList expected;
        QString animation;
        {
            MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
            collector.watch(w.engine());
            w.setProjectDialogHooks([&](const QString &) { return path; }, [](const QString &, const QString &) {});
            auto dialogs = std::make_unique<AnswerDialogs>();
            dialogs->folder = out;
            w.setFileDialogs(std::move(dialogs));
            QVERIFY(show(w));
            FramesModel *f = w.framesModel();
            WebcamGlobal *g = w.global();

            uifix::key(w, Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(w.projectLoaded());
            QCOMPARE(QSize(g->cropAreaW(), g->cropAreaH()), FrameSize);
            QCOMPARE(g->videoExportPolicy(), int(Ov::ExportPolicyCropped));
            f->setCaptureMode(Ov::CaptureModeAppend);

            QTRY_VERIFY_WITH_TIMEOUT(!w.rootObject()->property("camerasList").toList().isEmpty(), 10000);
            uifix::key(w, Qt::Key_F5);
            QTRY_VERIFY_WITH_TIMEOUT(g->connected(), 15000);
            QTRY_VERIFY(g->ready());
            QTRY_COMPARE_WITH_TIMEOUT(QSize(g->width(), g->height()), CameraSize, 10000);
            // The live view marks the part of the picture the exports will keep.
            QTRY_VERIFY(uifix::item(w, "cropAreaOverlay")->isVisible());
            for (int n = 1; n <= 10; ++n) {
                // A shot asked for while the last one is still being written is refused, as a
                // user sees by the busy state: wait for it.
                QTRY_VERIFY_WITH_TIMEOUT(
                    g->capturingInprogress() == -1 && g->ready() && !g->savingFrame(), 15000);
                uifix::key(w, Qt::Key_Return);
                QTRY_COMPARE_WITH_TIMEOUT(f->framesCount(), n, 15000);
            }
            const QStringList shot = order(f);
            QCOMPARE(QSet<QString>(shot.begin(), shot.end()).size(), 10);

            // A shot itself records no undo step; deleting one does. Delete twice removes the
            // current frame; undo brings it back in place, redo removes it again.
            // Every shot starts a staticness search whose end drops the selection and disarms a
            // pending deletion (so a second Delete cannot hit other frames than the armed ones):
            // wait for the window to be idle before arming.
            QTRY_COMPARE(g->capturingInprogress(), -1);
            QTRY_VERIFY(!f->staticnessSearchRunning());
            QTRY_COMPARE(w.progressTotal(), 0);
            QTRY_COMPARE(f->currentAction(), 0);
            QVERIFY(f->currentIndex() >= 0);
            uifix::key(w, Qt::Key_Delete);
            QVERIFY(f->deletionConfirmed());
            uifix::key(w, Qt::Key_Delete);
            QTRY_COMPARE(f->framesCount(), 9);
            uifix::key(w, Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(f->framesCount(), 10);
            QCOMPARE(order(f), shot);
            uifix::key(w, Qt::Key_Y, Qt::ControlModifier);
            QTRY_COMPARE(f->framesCount(), 9);
            uifix::key(w, Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(f->framesCount(), 10);
            const QStringList captured = order(f);
            QCOMPARE(captured, shot);

            // Move the first frame behind the fourth with an Alt drag.
            uifix::key(w, Qt::Key_Home);
            QTest::qWait(50);
            const QPoint from = uifix::frameCentre(w, 0);
            const QPoint to = uifix::frameCentre(w, 3);
            QVERIFY(!from.isNull() && !to.isNull());
            QTest::mousePress(&w, Qt::LeftButton, Qt::AltModifier, from);
            for (int i = 1; i <= 5; ++i)
                QTest::mouseMove(&w, from + (to - from) * i / 5);
            QTest::mouseRelease(&w, Qt::LeftButton, Qt::AltModifier, to);
            expected = captured;
            expected.move(0, 3);
            QTRY_COMPARE(order(f), expected);

            // Duplicate the current frame: its copy follows it.
            uifix::key(w, Qt::Key_Escape);
            QTRY_COMPARE(f->currentAction(), 0);
            const int current = f->currentIndex();
            QVERIFY(current >= 0);
            uifix::key(w, Qt::Key_D, Qt::ControlModifier);
            QTRY_COMPARE(f->framesCount(), 11);
            expected.insert(current + 1, expected.at(current));
            QCOMPARE(order(f), expected);

            // Play on the timing tab, and stop.
            QVERIFY(click(w, "tabTiming"));
            QTRY_COMPARE(g->currentActiveTab(), int(Ov::TimingTab));
            QVERIFY(click(w, "rangeMenuButton"));
            QVERIFY(click(w, "rangeAll"));
            QTRY_COMPARE(f->timelineRangeSize(), 11);
            QSignalSpy stepped(f, &FramesModel::currentIndexChanged);
            uifix::key(w, Qt::Key_Space);
            QTRY_VERIFY(f->playing());
            QTRY_VERIFY_WITH_TIMEOUT(stepped.count() >= 3, 10000);
            uifix::key(w, Qt::Key_Space);
            QTRY_VERIFY(!f->playing());

            // The frames as PNG pictures into a folder chosen in the dialog.
            QVERIFY(click(w, "paneTab1"));
            QVERIFY(click(w, "exportAllFrames"));
            QVERIFY(click(w, "formatPNG"));
            QVERIFY(click(w, "selectOutputFolder"));
            QCOMPARE(g->exportPath(), out + "/");
            QVERIFY(click(w, "startExport"));
            QTRY_VERIFY_WITH_TIMEOUT(w.currentRobotJob() == Ov::ExportFrames || idle(w), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(idle(w) && QDir(out).entryList(QDir::Files).size() == 11,
                                     60000);

            // The range as an animation (lossy settings, as the settings box writes them, keep
            // the encoding short).
            g->setWebpSetting(QStringLiteral("lossless"), 0);
            g->setWebpSetting(QStringLiteral("quality"), 90);
            g->setWebpSetting(QStringLiteral("method"), 2);
            QVERIFY(click(w, "paneTab0"));
            QVERIFY(click(w, "createAnimation"));
            QTRY_VERIFY_WITH_TIMEOUT(w.currentRobotJob() == Ov::RenderVideo, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(idle(w), 120000);
            const QStringList animations =
                QDir(w.videoDirPath()).entryList({"*.webp"}, QDir::Files);
            QCOMPARE(animations.size(), 1);
            animation = QDir(w.videoDirPath()).filePath(animations.first());
            QCOMPARE(w.robotErrorCount(), 0);

            uifix::key(w, Qt::Key_S, Qt::ControlModifier);
            QTRY_VERIFY(!g->projectChanged());

            uifix::key(w, Qt::Key_Q, Qt::ControlModifier);
            // The camera is disconnected first, then the window closes.
            QTRY_VERIFY_WITH_TIMEOUT(w.isClosing(), 15000);
            QVERIFY(!g->connected());
        }
        {
            MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
            collector.watch(w.engine());
            auto dialogs = std::make_unique<AnswerDialogs>();
            dialogs->answer = path;
            w.setFileDialogs(std::move(dialogs));
            QVERIFY(show(w));
            uifix::key(w, Qt::Key_O, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(w.projectLoaded() && w.framesModel()->loaded(), 15000);
            FramesModel *f = w.framesModel();
            QTRY_COMPARE(order(f), expected);
            uifix::key(w, Qt::Key_Home);
            auto *view = uifix::item(w, "framesView");
            for (int i = 0; i < 5; ++i) {
                QQuickItem *delegate = nullptr;
                QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(int, i));
                QVERIFY(delegate);
                auto *thumb = delegate->findChild<QQuickItem *>(QStringLiteral("capThumb"));
                QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
            }

            // One exported picture per frame of the timeline, in its order, of the frame size,
            // each the part of its captured picture that the crop policy keeps.
            const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
            QCOMPARE(files.size(), f->framesCount());
            QList<QImage> exported;
            for (int i = 0; i < files.size(); ++i) {
                QCOMPARE(files.at(i),
                         QStringLiteral("session_%1.png").arg(i, 6, 10, QLatin1Char('0')));
                exported << QImage(QDir(out).filePath(files.at(i)));
                QCOMPARE(exported.last().size(), FrameSize);
                const QImage capture(w.capFullDirPath() + expected.at(i));
                QCOMPARE(capture.size(), CameraSize);
                const QImage kept =
                    capture.copy(ExportFraming::keptRect(capture.size(), FrameSize));
                const double d = exporttest::meanDifference(exported.last(), kept);
                QVERIFY2(d >= 0 && d <= 1.0,
                         qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(d)));
            }

            // The animation holds the same frames (encoded lossy, so a little apart). The encoder
            // keeps a frame that repeats the one before as one longer frame: each decoded frame
            // stands for as many timeline frames as its duration holds.
            const exporttest::Decoded webp = exporttest::decode(animation);
            QVERIFY(webp.ok);
            QCOMPARE(webp.canvas, FrameSize);
            const int frameMs = qRound(1000.0 / f->timelineFps());
            QList<QImage> shown;
            for (int k = 0, start = 0; k < webp.frames.size(); start = webp.timestamps.at(k++))
                for (int n = qRound(double(webp.timestamps.at(k) - start) / frameMs); n > 0; --n)
                    shown << webp.frames.at(k);
            QCOMPARE(shown.size(), f->framesCount());
            for (int i = 0; i < shown.size(); ++i) {
                const double d = exporttest::meanDifference(shown.at(i), exported.at(i));
                QVERIFY2(d >= 0 && d <= 3.0,
                         qPrintable(QStringLiteral("animation frame %1: %2").arg(i).arg(d)));
            }

            // The timing preview shows each frame as it was exported.
            QVERIFY(click(w, "tabTiming"));
            QTRY_COMPARE(w.global()->currentActiveTab(), int(Ov::TimingTab));
            // From the last frame back to the first, with the arrow keys.
            for (int n = 0; n < exported.size() && f->currentIndex() < exported.size() - 1; ++n)
                uifix::key(w, Qt::Key_Right);
            for (int i = exported.size() - 1; i >= 0; --i) {
                if (i < exported.size() - 1)
                    uifix::key(w, Qt::Key_Left);
                QTRY_COMPARE(f->currentIndex(), i);
                double d = -1;
                QColor around;
                QTRY_VERIFY2_WITH_TIMEOUT(
                    (d = timingfix::differenceFromPreview(
                         exported.at(i), timingfix::shownPreview(w, &around), around)) >= 0 &&
                        d <= 2.0,
                    qPrintable(QStringLiteral("preview of frame %1: %2").arg(i).arg(d)), 10000);
            }
        }
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
