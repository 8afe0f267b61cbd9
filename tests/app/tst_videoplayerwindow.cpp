// The video player window on the real main window: a numbered film opened in it, stepped and
// played with the keys, the pictures read back from the window itself, its rate and frame texts,
// a film dropped on it, a file that is no film, nothing cut at the smallest window, and Esc.
#include "app/startup.h"
#include "app/subwindow.h"
#include "numberedfilm.h"
#include "preview/videoplayer.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QSettings>
#include <QTranslator>

namespace
{

SubWindow *playerWindowOf(const MainWindow &w)
{
    for (SubWindow *s : w.subWindows())
        if (s->groupName() == QLatin1String("subVideoPlayerWindow"))
            return s;
    return nullptr;
}

// The number of the picture the window shows, read from the window's own pixels where the
// player draws it.
int shownInWindow(SubWindow *sub, QQuickItem *player)
{
    const QRectF r = player->mapRectToScene(player->property("pictureRect").toRectF());
    if (r.isEmpty())
        return -1;
    const QImage grab = sub->grabWindow();
    const qreal dpr = grab.devicePixelRatio();
    const QRect px(QPoint(int(r.left() * dpr), int(r.top() * dpr)),
                   QSize(int(r.width() * dpr), int(r.height() * dpr)));
    return zvtest::numberOfPicture(grab.copy(px));
}

QString textOf(QQuickItem *root, const char *name)
{
    QQuickItem *i = uifix::findItem(root, QLatin1String(name));
    return i ? i->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

void dropFile(SubWindow *sub, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPointF at(sub->width() / 2.0, sub->height() / 3.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &drop);
}

} // namespace

class TestVideoPlayerWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_film12; // 24 pictures at 12 a second
    QString m_film25; // 29 pictures at 25 a second

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QString error;
        m_film12 = m_dir.filePath(QStringLiteral("twelve.mp4"));
        m_film25 = m_dir.filePath(QStringLiteral("twenty five.mp4"));
        QVERIFY2(zvtest::writeNumberedFilm(m_film12, 24, 12, &error), qPrintable(error));
        QVERIFY2(zvtest::writeNumberedFilm(m_film25, 29, 25, &error), qPrintable(error));
    }

    void playerWindow_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Russian") << "ru_RU";
    }
    void playerWindow()
    {
        QFETCH(QString, locale);
        {
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.setValue(QStringLiteral("localename"), locale);
            // The window opens at its smallest size, where nothing may be cut.
            s.remove(QStringLiteral("subVideoPlayerWindow"));
        }
        // The interface's language is chosen before its documents are made, as at start-up.
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
        const bool english = locale == QLatin1String("en_US");
        if (!english)
            QVERIFY(Startup::setInterfaceLanguage(qApp, locale) > 0);
        const auto untranslate = qScopeGuard([] {
            for (QTranslator *t : qApp->findChildren<QTranslator *>())
                QCoreApplication::removeTranslator(t);
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        });
        // The rate as the interface's language writes it.
        const auto rateText = [english](int fps) {
            return english ? QStringLiteral("%1 fps").arg(fps) : VideoPlayer::rateTextFor(fps);
        };
        zvtest::QmlWarningCollector collector;
        auto w = uifix::openWindow();
        QVERIFY(w);
        QVERIFY(!w->videoPlayerWndwVisible());
        w->subWindow(Ov::VideoPlayerWindow);
        QVERIFY(w->videoPlayerWndwVisible());
        SubWindow *sub = playerWindowOf(*w);
        QVERIFY(sub);
        collector.watch(sub->engine());
        QTRY_COMPARE(sub->status(), QQuickView::Ready);
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        sub->resize(1024, 600);
        QQuickItem *root = sub->rootObject();
        QQuickItem *player = uifix::findItem(root, QStringLiteral("videoPlayer"));
        QVERIFY(player);
        QTRY_COMPARE(root->width(), 1024.0);
        sub->requestActivate();
        (void)QTest::qWaitForWindowActive(sub);

        // The film is opened as the window's button does once the dialog has answered.
        bool opening = false;
        QVERIFY(QMetaObject::invokeMethod(player, "open", Q_RETURN_ARG(bool, opening),
                                          Q_ARG(QString, m_film12)));
        QVERIFY(opening);
        QTRY_VERIFY(player->property("loaded").toBool());
        QCOMPARE(textOf(root, "videoPlayerRateText"), rateText(12));
        QVERIFY(textOf(root, "videoPlayerRateText").startsWith(QStringLiteral("12 ")));
        QCOMPARE(textOf(root, "videoPlayerSizeText"), QStringLiteral("160 \u00d7 96"));
        QTRY_COMPARE(player->property("shownFrame").toInt(), 0);
        QTRY_COMPARE(shownInWindow(sub, player), 0);
        // The picture fills the window's height at its aspect (160 x 96).
        const QRectF pictureRect = player->property("pictureRect").toRectF();
        QVERIFY(qAbs(pictureRect.height() - player->height()) < 1);
        QVERIFY(qAbs(pictureRect.width() / pictureRect.height() - 160.0 / 96) < 0.01);

        // Right steps forward, Left back, Home to the start: the window shows each picture.
        const auto stepTo = [&](Qt::Key key, int expected) {
            QTest::keyClick(sub, key);
            QTRY_COMPARE(player->property("shownFrame").toInt(), expected);
            QTRY_COMPARE(shownInWindow(sub, player), expected);
        };
        for (int i = 1; i <= 5; ++i)
            stepTo(Qt::Key_Right, i);
        if (english)
            QCOMPARE(textOf(root, "videoPlayerFrameText"), QStringLiteral("frame 6 of 24"));
        else
            QVERIFY(textOf(root, "videoPlayerFrameText").contains(QStringLiteral("6")));
        stepTo(Qt::Key_Left, 4);
        stepTo(Qt::Key_Left, 3);
        stepTo(Qt::Key_Home, 0);

        // Nothing is cut at the smallest window: every button holds its label, the texts stay
        // inside the window and leave the slider room.
        for (const char *name : {"videoPlayerOpen", "videoPlayerPlay", "videoPlayerBack",
                                 "videoPlayerForward", "videoPlayerStart"}) {
            QQuickItem *b = uifix::findItem(root, QLatin1String(name));
            QVERIFY2(b, name);
            QVERIFY2(b->implicitWidth() <= b->width() + 0.5, name);
        }
        QQuickItem *rate = uifix::findItem(root, QStringLiteral("videoPlayerRateText"));
        QQuickItem *slider = uifix::findItem(root, QStringLiteral("videoPlayerSlider"));
        QVERIFY(rate && slider);
        QVERIFY(rate->mapToScene(QPointF(rate->width(), 0)).x() <= root->width());
        QVERIFY2(slider->width() >= 150, qPrintable(QString::number(slider->width())));

        // Space plays at the film's rate to the last picture and stops there.
        QTest::keyClick(sub, Qt::Key_Space);
        QVERIFY(player->property("playing").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!player->property("playing").toBool(), 10000);
        QTRY_COMPARE(player->property("shownFrame").toInt(), 23);
        QTRY_COMPARE(shownInWindow(sub, player), 23);
        if (english)
            QCOMPARE(textOf(root, "videoPlayerFrameText"), QStringLiteral("frame 24 of 24"));
        // Space while playing stops.
        QTest::keyClick(sub, Qt::Key_Space);
        QVERIFY(player->property("playing").toBool());
        QTest::keyClick(sub, Qt::Key_Space);
        QVERIFY(!player->property("playing").toBool());

        // A film dropped on the window opens in it, and its folder is remembered.
        dropFile(sub, m_film25);
        QTRY_COMPARE(textOf(root, "videoPlayerRateText"), rateText(25));
        QTRY_COMPARE(shownInWindow(sub, player), 0);
        QCOMPARE(player->property("frameCount").toInt(), 29);
        QCOMPARE(w->getSetting(QStringLiteral("lastvideodir"), QString()).toString(), m_film25);
        stepTo(Qt::Key_Right, 1);

        // A file that is no film: the window says so, by name, and stays open.
        const QString note = m_dir.filePath(QStringLiteral("note.mp4"));
        {
            QFile f(note);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a film\n");
        }
        QVERIFY(QMetaObject::invokeMethod(player, "open", Q_RETURN_ARG(bool, opening),
                                          Q_ARG(QString, note)));
        QTRY_VERIFY(textOf(root, "videoPlayerMessage").contains(QStringLiteral("note.mp4")));
        QVERIFY(uifix::findItem(root, QStringLiteral("videoPlayerNotice"))->isVisible());
        QVERIFY(textOf(root, "videoPlayerRateText").isEmpty());
        QTest::keyClick(sub, Qt::Key_Space);
        QVERIFY(!player->property("playing").toBool());
        QVERIFY(w->videoPlayerWndwVisible());

        // Esc closes the window, and the main window knows.
        QTest::keyClick(sub, Qt::Key_Escape);
        QTRY_VERIFY(!w->videoPlayerWndwVisible());
        QTRY_VERIFY(playerWindowOf(*w) == nullptr);
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join('\n')));
    }
};

ZV_TEST_MAIN(TestVideoPlayerWindow)
#include "tst_videoplayerwindow.moc"
