// The preview window and the lightbox on the real main window, on a desktop of two screens: the
// preview copies the main window's picture area on both tabs, takes keys for the main window's
// shortcuts, goes full screen on the screen it is on; the lightbox fills its screen with the
// chosen colour or the reference picture; each closes with Esc, comes back at the next start
// where it was left.
#include "app/subwindow.h"
#include "capturefixture.h"
#include "core/appidentity.h"
#include "preview/picturemirror.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QPainter>
#include <QScreen>
#include <QSettings>

namespace
{

constexpr QRect kFirst(0, 0, 1920, 1080);
constexpr QRect kSecond(1920, 0, 1600, 900);

SubWindow *openSub(MainWindow &w, int kind, const char *group)
{
    w.subWindow(kind);
    SubWindow *found = nullptr;
    QTest::qWaitFor([&] {
        for (SubWindow *s : w.subWindows())
            if (s->groupName() == QLatin1String(group) && s->rootObject())
                found = s;
        return found != nullptr;
    }, 5000);
    if (found && !QTest::qWaitForWindowExposed(found))
        return nullptr;
    return found;
}

void sendKey(QWindow *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(to, &release);
    QCoreApplication::processEvents();
}

double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            sum += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) +
                   std::abs(qBlue(p[c]) - qBlue(q[c]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// What the main window shows of `item`, and what the preview shows, at the preview's size.
// The copied part must lie on the named item.
std::pair<QImage, QImage> mainAndPreview(MainWindow &w, const QString &name, SubWindow *preview,
                                         PictureMirror *mirror)
{
    QQuickItem *item = capfix::find(w, name);
    if (!item)
        return {};
    const QRectF on = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF part = mirror->sourceRect();
    if (!on.adjusted(-1, -1, 1, 1).contains(part) || part.width() < 16)
        return {};
    const QImage main = w.grabWindow().copy(part.toAlignedRect());
    const QRect shown = mirror->mapRectToScene(mirror->shownRect()).toAlignedRect();
    const QImage copy = preview->grabWindow().copy(shown.adjusted(2, 2, -2, -2));
    const QImage scaled = main.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .copy(QRect(QPoint(2, 2), shown.size() - QSize(4, 4)));
    return {scaled, copy};
}

} // namespace

class TestStudioWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QCOMPARE(QGuiApplication::screens().size(), 2);
        // One picture over and over: the main window and the copy show the same one.
        capfix::useFileCamera(m_dir.path() + QStringLiteral("/camera"), QSize(640, 360), 1);
        m_collector = std::make_unique<zvtest::QmlWarningCollector>();
    }

    void previewCopiesThePictureAreaAndTakesKeys()
    {
        auto w = capfix::openWindow(uifix::makeProject(m_dir.path(), "preview", 3, true));
        QVERIFY(w);
        m_collector->watch(w->engine());
        QVERIFY(capfix::connectCamera(*w));
        QCOMPARE(w->screen(), QGuiApplication::screens().at(0));

        // Ctrl+W opens it; asked again, it stays one window.
        uifix::key(*w, Qt::Key_W, Qt::ControlModifier);
        SubWindow *preview = openSub(*w, Ov::PreviewWindow, "subPreviewWindow");
        QVERIFY(preview);
        m_collector->watch(preview->engine());
        QTRY_VERIFY(w->prevWndwVisible());
        uifix::key(*w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(w->subWindows().size(), 1);
        auto *mirror = qobject_cast<PictureMirror *>(
            uifix::findItem(preview->rootObject(), QStringLiteral("previewMirror")));
        QVERIFY(mirror);

        // The capture tab: the live picture, as the main window shows it.
        QTRY_VERIFY_WITH_TIMEOUT(!mirror->picture().isNull(), 10000);
        QQuickItem *live = capfix::find(*w, "webCamera");
        QVERIFY(live);
        QTRY_COMPARE_WITH_TIMEOUT(mirror->pictureSize(), live->size().toSize(), 10000);
        QTest::qWait(200);
        auto [main, copy] = mainAndPreview(*w, QStringLiteral("webCamera"), preview, mirror);
        QVERIFY2(meanDifference(main, copy) <= 2.0,
                 qPrintable(QString::number(meanDifference(main, copy))));

        // Return typed into the preview captures in the main window.
        const int frames = w->framesModel()->framesCount();
        sendKey(preview, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w->framesModel()->framesCount(), frames + 1, 10000);

        // The timing tab: the timing preview.
        QVERIFY(capfix::disconnectCamera(*w));
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTRY_COMPARE(w->global()->currentActiveTab(), int(Ov::TimingTab));
        QQuickItem *ram = capfix::find(*w, "ramPreviewItem");
        QVERIFY(ram);
        // The frame is drawn smaller than its item: the copy is the frame, without the room.
        QTRY_VERIFY_WITH_TIMEOUT(ram->isVisible() && !mirror->picture().isNull() &&
                                     ram->mapRectToScene(QRectF(0, 0, ram->width(), ram->height()))
                                         .contains(mirror->sourceRect()),
                                 10000);
        QTest::qWait(200);
        auto [timing, timingCopy] =
            mainAndPreview(*w, QStringLiteral("ramPreviewItem"), preview, mirror);
        QVERIFY2(meanDifference(timing, timingCopy) <= 2.0,
                 qPrintable(QString::number(meanDifference(timing, timingCopy))));
        // Space typed into the preview plays and stops the main window's playback.
        sendKey(preview, Qt::Key_Space);
        QTRY_VERIFY(w->framesModel()->playing());
        sendKey(preview, Qt::Key_Space);
        QTRY_VERIFY(!w->framesModel()->playing());

        // The main window's resize does not break it.
        w->resize(1024, 600);
        QTRY_VERIFY_WITH_TIMEOUT(
            ram->mapRectToScene(QRectF(0, 0, ram->width(), ram->height())).contains(mirror->sourceRect()),
            10000);

        // On the second screen, full screen there; the main window stays on the first.
        preview->setGeometry(kSecond.adjusted(100, 100, -300, -200));
        QTRY_COMPARE(preview->screen(), QGuiApplication::screens().at(1));
        sendKey(preview, Qt::Key_F11);
        QTRY_VERIFY(preview->isFullscreen());
        QTRY_COMPARE(preview->geometry(), kSecond);
        QCOMPARE(w->screen(), QGuiApplication::screens().at(0));
        sendKey(preview, Qt::Key_F11);
        QTRY_VERIFY(!preview->isFullscreen());
        const QRect placed = preview->geometry();

        // Open at quit: back at the next start, where it was.
        QVERIFY(w->requestClose());
        w.reset();
        QVERIFY(QSettings(QLatin1String(AppIdentity::OrganisationName),
                          QLatin1String(AppIdentity::ApplicationName))
                    .value(QStringLiteral("previewWindowVisible"))
                    .toBool());
        auto again = capfix::openWindow();
        QVERIFY(again);
        QTRY_VERIFY(again->prevWndwVisible());
        SubWindow *back = again->subWindows().value(0);
        QVERIFY(back);
        QTRY_COMPARE(back->geometry(), placed);
        // Esc closes it.
        QVERIFY(QTest::qWaitForWindowExposed(back));
        sendKey(back, Qt::Key_Escape);
        QTRY_VERIFY(!again->prevWndwVisible());
        QVERIFY(again->requestClose());
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
    }

    void lightboxShowsColourOrReference()
    {
        auto w = capfix::openWindow(uifix::makeProject(m_dir.path(), "lightbox", 2, true));
        QVERIFY(w);
        m_collector->watch(w->engine());
        w->setProperty("lightboxColor", QColor(QStringLiteral("#fff1dc")));
        w->setProperty("lightboxMode", int(Ov::LightboxModeColor));
        SubWindow *box = openSub(*w, Ov::LightboxWindow, "subLightboxWindow");
        QVERIFY(box);
        m_collector->watch(box->engine());
        QTRY_VERIFY(box->isFullscreen());
        QTRY_COMPARE(box->geometry(), box->screen()->geometry());
        QTRY_COMPARE(box->grabWindow().pixelColor(box->width() / 2, box->height() / 3),
                     QColor(QStringLiteral("#fff1dc")));
        // Space: the current frame's picture (this project's frames have no reference).
        sendKey(box, Qt::Key_Space);
        QCOMPARE(w->property("lightboxMode").toInt(), int(Ov::LightboxModePicture));
        QQuickItem *picture = uifix::findItem(box->rootObject(), QStringLiteral("lightboxPicture"));
        QVERIFY(picture);
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QVERIFY(picture->isVisible());
        sendKey(box, Qt::Key_Space);
        QCOMPARE(w->property("lightboxMode").toInt(), int(Ov::LightboxModeColor));
        // Esc leaves.
        sendKey(box, Qt::Key_Escape);
        QTRY_VERIFY(!w->lightboxWndwVisible());
        QVERIFY(w->requestClose());
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
    }

    // Each window opens from the Windows panel, closes with Esc and comes back where it was
    // left, on the screen it was on.
    void windowsOpenFromThePanelAndKeepTheirPlace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("flag");
        QTest::newRow("preview") << int(Ov::PreviewWindow) << "subPreviewWindow" << "prevWndwVisible";
        QTest::newRow("main view") << int(Ov::VideoVillageWindow) << "videoVillageWindow"
                                   << "videoVillageWndwVisible";
        QTest::newRow("video player") << int(Ov::VideoPlayerWindow) << "subVideoPlayerWindow"
                                      << "videoPlayerWndwVisible";
        QTest::newRow("user guide") << int(Ov::HelpWindow) << "subHelpWindow" << "helpWndwVisible";
    }
    void windowsOpenFromThePanelAndKeepTheirPlace()
    {
        QFETCH(int, kind);
        QFETCH(QString, group);
        QFETCH(QString, flag);
        auto w = capfix::openWindow(uifix::makeProject(m_dir.path(), "panel" + group, 2, true));
        QVERIFY(w);
        m_collector->watch(w->engine());
        const auto click = [&](const QString &name) {
            QQuickItem *item = capfix::find(*w, name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, timingfix::centreOf(item));
        };
        click(QStringLiteral("windowsButton"));
        QTRY_VERIFY(capfix::find(*w, "windowsPanel")->isVisible());
        click(QStringLiteral("openWindow%1").arg(kind));
        QTRY_VERIFY(w->property(qPrintable(flag)).toBool());
        QVERIFY(!capfix::find(*w, "windowsPanel")->isVisible());
        SubWindow *sub = openSub(*w, kind, qPrintable(group));
        QVERIFY(sub);
        m_collector->watch(sub->engine());
        const QRect placed(kSecond.topLeft() + QPoint(60, 40), QSize(1100, 650));
        sub->setGeometry(placed);
        QTRY_COMPARE(sub->screen(), QGuiApplication::screens().at(1));
        QTRY_COMPARE(sub->geometry(), placed);
        // The main window's resize and tab changes leave it standing.
        w->resize(1024, 600);
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTest::qWait(100);
        QVERIFY(sub->isVisible());
        sendKey(sub, Qt::Key_Escape);
        QTRY_VERIFY(!w->property(qPrintable(flag)).toBool());
        SubWindow *again = openSub(*w, kind, qPrintable(group));
        QVERIFY(again);
        QTRY_COMPARE(again->geometry(), placed);
        QCOMPARE(again->screen(), QGuiApplication::screens().at(1));
        sendKey(again, Qt::Key_Escape);
        QTRY_VERIFY(!w->property(qPrintable(flag)).toBool());
        QVERIFY(w->requestClose());
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
    }

    // The copy's geometry: the named parts held within the area, the picture fitted at aspect.
    void mirrorGeometry_data()
    {
        QTest::addColumn<QList<QRectF>>("parts");
        QTest::addColumn<QRectF>("copied");
        QTest::newRow("one part") << QList<QRectF>{QRectF(10, 20, 300, 200)} << QRectF(10, 20, 300, 200);
        QTest::newRow("two parts united") << QList<QRectF>{QRectF(0, 0, 100, 100), QRectF(200, 50, 100, 100)}
                                          << QRectF(0, 0, 300, 150);
        QTest::newRow("part past the area is cut") << QList<QRectF>{QRectF(-50, -50, 300, 300)}
                                                   << QRectF(0, 0, 250, 250);
        QTest::newRow("nothing named: the whole area") << QList<QRectF>{} << QRectF(0, 0, 640, 480);
        QTest::newRow("a part outside: the whole area") << QList<QRectF>{QRectF(900, 900, 10, 10)}
                                                        << QRectF(0, 0, 640, 480);
    }
    void mirrorGeometry()
    {
        QFETCH(QList<QRectF>, parts);
        QFETCH(QRectF, copied);
        QCOMPARE(PictureMirror::copiedPart(QSizeF(640, 480), parts), copied);
        QCOMPARE(PictureMirror::fitted(QSizeF(1600, 900), QRectF(0, 0, 800, 600)),
                 QRectF(0, 75, 800, 450));
        QCOMPARE(PictureMirror::fitted(QSizeF(0, 0), QRectF(0, 0, 800, 600)), QRectF());
    }
    void drawnPartLeavesTheRoomOut()
    {
        QImage room(100, 80, QImage::Format_ARGB32_Premultiplied);
        room.fill(Qt::transparent);
        QCOMPARE(PictureMirror::drawnPart(room), room.rect()); // nothing drawn: all of it
        QPainter(&room).fillRect(QRect(10, 15, 30, 20), QColor(0, 0, 0, 40));
        QCOMPARE(PictureMirror::drawnPart(room), QRect(10, 15, 30, 20));
        // Drawn pixels on the picture's own edges and corners.
        room.fill(Qt::transparent);
        room.setPixelColor(0, 40, Qt::red);
        room.setPixelColor(99, 79, Qt::red);
        QCOMPARE(PictureMirror::drawnPart(room), QRect(0, 40, 100, 40));
        room.fill(Qt::transparent);
        room.setPixelColor(99, 0, Qt::red);
        QCOMPARE(PictureMirror::drawnPart(room), QRect(99, 0, 1, 1));
        QImage opaque(100, 80, QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QCOMPARE(PictureMirror::drawnPart(opaque), opaque.rect());
    }
};

int main(int argc, char **argv)
{
    zvtest::isolateEnvironment();
    // Two screens side by side, as on a desk with a monitor at the set.
    const QString screens = qEnvironmentVariable("HOME") + QStringLiteral("/screens.json");
    {
        QFile f(screens);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(R"({"screens": [)"
                    R"({"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                    R"({"name": "set", "x": 1920, "y": 0, "width": 1600, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStudioWindows tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_studiowindows.moc"
