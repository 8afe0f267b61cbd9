// A session as a user has it, by keys and mouse only: start with a file camera, create a
// project, connect, capture ten frames, undo and redo, move a frame, save, quit, open again.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QtTest>

namespace {
class AnswerDialogs : public FileDialogs
{
public:
    QString answer;
    QString openFileName(const QString &, const QString &, const QString &) override { return answer; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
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
        const QString source = uifix::makeCameraSource(dir.path() + "/camera", 900, QSize(160, 120));
        CommandLine::setActiveCameraSource(source);
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(source));
        const QString path = dir.path() + "/session.zoxx";
        zvtest::QmlWarningCollector collector;
        QStringList expected;
        {
            MainWindow w(nullptr, {QStringLiteral("ZoetrixVemble")});
            collector.watch(w.engine());
            w.setProjectDialogHooks([&](const QString &) { return path; }, [](const QString &, const QString &) {});
            QVERIFY(show(w));
            FramesModel *f = w.framesModel();
            WebcamGlobal *g = w.global();

            uifix::key(w, Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(w.projectLoaded());
            f->setCaptureMode(Ov::CaptureModeAppend);

            QTRY_VERIFY_WITH_TIMEOUT(!w.rootObject()->property("camerasList").toList().isEmpty(), 10000);
            uifix::key(w, Qt::Key_F5);
            QTRY_VERIFY_WITH_TIMEOUT(g->connected(), 15000);
            QTRY_VERIFY(g->ready());
            for (int n = 1; n <= 10; ++n) {
                QTRY_COMPARE(g->capturingInprogress(), -1);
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
            QTRY_COMPARE(order(w.framesModel()), expected);
            uifix::key(w, Qt::Key_Home);
            auto *view = uifix::item(w, "framesView");
            for (int i = 0; i < 5; ++i) {
                QQuickItem *delegate = nullptr;
                QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate), Q_ARG(int, i));
                QVERIFY(delegate);
                auto *thumb = delegate->findChild<QQuickItem *>(QStringLiteral("capThumb"));
                QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
            }
        }
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
