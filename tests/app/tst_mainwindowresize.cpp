// Resizing the main window with a timeline that fits and with one that does not: resized by
// hand, maximised, and full screen on and off (F11, Escape), from the two window sizes people
// use, on the capture and the timing tab. A window that goes down here takes every unsaved edit
// with it.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/appidentity.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace
{

// The offscreen platform's screen is 800 × 600 unless it is told otherwise: give it a desktop's
// screen, so that maximising and full screen make the window larger than it opened.
void useDesktopScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    static QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 2560,
                     "height": 1440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
}

// A project of `frames` frames that all show the same small picture, so that ten thousand
// frames need two picture files rather than twenty thousand.
QString projectOf(const QString &dir, int frames)
{
    const QString path = dir + QStringLiteral("/resize%1.zoxx").arg(frames);
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    uifix::picture(1, QSize(160, 120)).save(l.capturedDir + QStringLiteral("f.png"));
    uifix::picture(1, QSize(90, 68)).save(l.capturedThumbDir + QStringLiteral("f_t.png"));
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f.png");
        f.capTumb = QStringLiteral("f_t.png");
        doc.frames.append(f);
    }
    return ProjectFile::save(path, doc) ? path : QString();
}

} // namespace

class TestMainWindowResize : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QHash<int, QString> m_projects;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;

    // After each change of size the window is drawn once, and then its timeline must be laid
    // out for the new size: the strip spans the window and the frames fill its height.
    static bool laidOut(MainWindow &w, QQuickItem *view, int frames, QString *why)
    {
        if (w.grabWindow().isNull()) {
            *why = QStringLiteral("the window could not be drawn");
            return false;
        }
        if (!QTest::qWaitFor(
                [&] { return qFuzzyCompare(w.rootObject()->width(), qreal(w.width())); }, 2000)) {
            *why = QStringLiteral("root %1 wide in a window of %2")
                       .arg(w.rootObject()->width())
                       .arg(w.width());
            return false;
        }
        if (view->width() <= 0 || view->height() <= 0 || view->width() > w.width()) {
            *why = QStringLiteral("frames view %1 x %2").arg(view->width()).arg(view->height());
            return false;
        }
        if (frames <= 0)
            return true;
        QQuickItem *first = nullptr;
        const bool found = QTest::qWaitFor(
            [&] {
                QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, first),
                                          Q_ARG(qreal, view->property("contentX").toReal() + 1),
                                          Q_ARG(qreal, view->height() / 2));
                return first && qFuzzyCompare(first->height(), view->height());
            },
            2000);
        if (!found) {
            *why = first ? QStringLiteral("a frame %1 high in a strip of %2")
                               .arg(first->height())
                               .arg(view->height())
                         : QStringLiteral("no frame at the strip's left edge");
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        for (int frames : {0, 3, 50, 10000}) {
            m_projects[frames] = projectOf(m_dir.path(), frames);
            QVERIFY(!m_projects[frames].isEmpty());
        }
    }
    void init()
    {
        // Each window starts as on a first run: no stored geometry, no stored maximise.
        QSettings settings(QLatin1String(AppIdentity::OrganisationName),
                           QLatin1String(AppIdentity::ApplicationName));
        settings.clear();
        settings.sync();
        m_collector = std::make_unique<zvtest::QmlWarningCollector>();
    }
    void cleanup() { m_collector.reset(); }

    void resizeMaximiseFullScreen_data()
    {
        QTest::addColumn<int>("frames"); // -1: no project
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("tab");
        for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
            for (const char *tab : {"captureUIisOn", "timingUIisOn"}) {
                const QByteArray at = QByteArray::number(size.width()) + "x" +
                                      QByteArray::number(size.height()) + ", " +
                                      QByteArray(tab).chopped(6) + " tab";
                QTest::newRow(("no project, " + at).constData())
                    << -1 << size << QString::fromLatin1(tab);
                for (int frames : {0, 3, 50, 10000})
                    QTest::newRow((QByteArray::number(frames) + " frames, " + at).constData())
                        << frames << size << QString::fromLatin1(tab);
            }
        }
    }
    void resizeMaximiseFullScreen()
    {
        QFETCH(int, frames);
        QFETCH(QSize, size);
        QFETCH(QString, tab);
        auto w = uifix::openWindow(QString(), size);
        QVERIFY(w);
        m_collector->watch(w->engine());
        if (frames >= 0) {
            // Ten thousand frames come in slices between frames drawn; a debug build with
            // sanitizers takes a while over it.
            QCOMPARE(w->projectFileOpen(m_projects[frames]), int(Ov::FileIsOk));
            QTRY_VERIFY_WITH_TIMEOUT(w->projectLoaded() && w->framesModel()->loaded(), 120000);
        }
        w->global()->setMainTabsState(tab);
        FramesModel *f = w->framesModel();
        QCOMPARE(f->framesCount(), std::max(frames, 0));
        if (frames > 0) {
            // A second after a load the timeline moves to its last frame; that move must be
            // over before the middle is chosen, or it lands during the resizes.
            QTRY_COMPARE_WITH_TIMEOUT(f->currentIndex(), frames - 1, 30000);
            QTest::qWait(1500);
            // Somewhere in the middle, where frames lie on both sides of the visible part.
            f->setCurrentIndex(frames / 2);
        }
        QQuickItem *view = uifix::item(*w, "framesView");
        QVERIFY(view);
        const QScreen *screen = w->screen();
        QVERIFY(screen);
        QString why;

        // A first run opens maximised; the rows start from their own size.
        w->showNormal();
        w->resize(size);
        QTRY_COMPARE(w->size(), size);
        QVERIFY2(laidOut(*w, view, frames, &why), qPrintable(why));

        const QList<QSize> steps{QSize(1100, 700), size + QSize(240, 160), QSize(900, 600),
                                 QSize(size.width(), 640), size};
        for (const QSize step : steps) {
            w->resize(step);
            QTRY_COMPARE(w->size(), step);
            QVERIFY2(
                laidOut(*w, view, frames, &why),
                qPrintable(QStringLiteral("%1x%2: ").arg(step.width()).arg(step.height()) + why));
        }

        w->showMaximized();
        QTRY_VERIFY(w->windowStates() & Qt::WindowMaximized);
        QTRY_COMPARE(w->frameGeometry().size(), screen->availableGeometry().size());
        QVERIFY2(laidOut(*w, view, frames, &why), qPrintable("maximised: " + why));
        w->showNormal();
        QTRY_COMPARE(w->size(), size);
        QVERIFY2(laidOut(*w, view, frames, &why), qPrintable("back from maximised: " + why));

        // Full screen through the window's own keys: F11 on and off, then on and Escape.
        for (int leave : {int(Qt::Key_F11), int(Qt::Key_Escape)}) {
            uifix::key(*w, Qt::Key_F11);
            QTRY_VERIFY(w->isFullscreen());
            QTRY_COMPARE(w->frameGeometry().size(), screen->geometry().size());
            QVERIFY2(laidOut(*w, view, frames, &why), qPrintable("full screen: " + why));
            uifix::key(*w, leave);
            QTRY_VERIFY(!w->isFullscreen());
            QTRY_COMPARE(w->size(), size);
            QVERIFY2(laidOut(*w, view, frames, &why), qPrintable("back from full screen: " + why));
        }

        QCOMPARE(f->framesCount(), std::max(frames, 0));
        if (frames > 0)
            QCOMPARE(f->currentIndex(), frames / 2);
        const QStringList warnings = m_collector->warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

int main(int argc, char **argv)
{
    zvtest::isolateEnvironment();
    useDesktopScreen();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindowResize tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mainwindowresize.moc"
