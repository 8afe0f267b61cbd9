// The focus check on the real window: a file camera larger than the picture area shows a test
// pattern of one-pixel lines; holding Z shows it at one camera pixel per screen pixel (Shift+Z:
// two), around the pointer or the middle, and letting go returns the view as it was.
#include "capturefixture.h"
#include "qmlgate.h"
#include "testsupport.h"

namespace
{

constexpr QSize kCamera(1200, 900);
constexpr int kLinePitch = 4;  // a one-pixel line in every kLinePitch columns
constexpr int kRowPitch = 7;   // and one in every kRowPitch rows

// Blue carries the lines; red and green say where in the picture a pixel is (0..255 across).
QImage pattern(int, QSize size)
{
    QImage p(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(p.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool on = x % kLinePitch == 1 || y % kRowPitch == 3;
            line[x] = qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1),
                           on ? 255 : 0);
        }
    }
    return p;
}

void keyEvent(MainWindow &w, QEvent::Type type, int k, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(type, k, mods);
    QCoreApplication::sendEvent(&w, &e);
    QCoreApplication::processEvents();
}

// Runs of lit and dark blue along a screen row: {lit lengths, dark lengths}, the partial runs
// at both ends left out.
std::pair<QList<int>, QList<int>> blueRuns(const QImage &shot, int y, int x0, int x1)
{
    QList<int> lit, dark;
    bool on = qBlue(shot.pixel(x0, y)) > 127;
    int start = x0;
    bool first = true;
    for (int x = x0 + 1; x < x1; ++x) {
        const bool now = qBlue(shot.pixel(x, y)) > 127;
        if (now == on)
            continue;
        if (!first)
            (on ? lit : dark) << x - start;
        first = false;
        on = now;
        start = x;
    }
    return {lit, dark};
}

} // namespace

class TestFocusCheck : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w;
    WebcamGlobal *g() { return m_w->global(); }
    QQuickItem *live() { return capfix::find(*m_w, "webCamera"); }
    QQuickItem *flicker() { return capfix::find(*m_w, "flickerBox"); }

    bool liveAt(QSize size)
    {
        return QTest::qWaitFor([&] {
            return live() && qRound(live()->width()) == size.width() &&
                   qRound(live()->height()) == size.height();
        }, 10000);
    }
    // The picture area as the window draws it, once a live picture of the new size is up.
    QImage settledShot()
    {
        QTest::qWait(300);
        return m_w->grabWindow();
    }
    // The camera pixel (in the pattern's 0..255 position code) a screen point shows.
    static QPoint codeAt(const QImage &shot, QPoint p)
    {
        const QRgb c = shot.pixel(p);
        return {qRed(c), qGreen(c)};
    }
    // The position code of the camera pixel at `at` in the fit view (the overlays drawn over the
    // fit view, such as the crop area's shade, keep it from being read off the screen).
    static QPoint expectedCode(const QRectF &fit, QPointF at)
    {
        const double x = (at.x() - fit.left()) / fit.width() * kCamera.width();
        const double y = (at.y() - fit.top()) / fit.height() * kCamera.height();
        return {int(x) * 255 / (kCamera.width() - 1), int(y) * 255 / (kCamera.height() - 1)};
    }
    // Checks a held focus: one-pixel lines `magnification` screen pixels wide at their pitch.
    void verifyPixelExact(const QImage &shot, int magnification)
    {
        const QRectF area = flicker()->mapRectToScene(
            QRectF(0, 0, flicker()->width(), flicker()->height()));
        const int x0 = int(area.left()) + 4, x1 = int(area.right()) - 4;
        int checkedRows = 0;
        for (int y = int(area.top()) + 4; y < int(area.bottom()) - 4 && checkedRows < 3; y += 5) {
            const auto [lit, dark] = blueRuns(shot, y, x0, x1);
            if (lit.size() < 20)
                continue; // a row of a horizontal line, lit all along
            ++checkedRows;
            for (int run : lit)
                QCOMPARE(run, magnification);
            for (int run : dark)
                QCOMPARE(run, (kLinePitch - 1) * magnification);
        }
        QCOMPARE(checkedRows, 3);
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        // Lossless pictures: the lines must reach the screen exactly.
        const QString png = m_dir.path() + QStringLiteral("/png");
        QDir().mkpath(png);
        pattern(1, kCamera).save(png + QStringLiteral("/pattern.png"));
        for (int i = 1; i <= 3000; ++i)
            QFile::link(png + QStringLiteral("/pattern.png"),
                        QStringLiteral("%1/%2.png").arg(png).arg(i, 4, 10, QLatin1Char('0')));
        const QString pngSource = png + QStringLiteral("/%04d.png");
        CommandLine::setActiveCameraSource(pngSource);
        qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(pngSource));
        m_collector = std::make_unique<zvtest::QmlWarningCollector>();
        m_w = capfix::openWindow(uifix::makeProject(m_dir.path(), "focus", 2, true),
                                 QSize(1024, 700));
        QVERIFY(m_w);
        m_collector->watch(m_w->engine());
        QVERIFY(capfix::connectCamera(*m_w));
        QTRY_VERIFY_WITH_TIMEOUT(live() && live()->width() > 0 && live()->width() < kCamera.width(),
                                 10000);
        g()->setGridOn(true); // an overlay drawn for the fit view, which the check sets aside
    }
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void cleanup()
    {
        keyEvent(*m_w, QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
        QVERIFY2(m_collector->warnings().isEmpty(),
                 qPrintable(m_collector->warnings().join(u'\n')));
    }

    void heldKeyShowsCameraPixels_data()
    {
        QTest::addColumn<int>("magnification");
        QTest::addColumn<QPointF>("pointer"); // in the fit picture, as fractions; (-1,-1): none
        QTest::newRow("100 %, middle") << 1 << QPointF(-1, -1);
        QTest::newRow("100 %, upper left") << 1 << QPointF(0.2, 0.25);
        QTest::newRow("200 %, lower right") << 2 << QPointF(0.8, 0.7);
        QTest::newRow("200 %, middle") << 2 << QPointF(-1, -1);
    }
    void heldKeyShowsCameraPixels()
    {
        QFETCH(int, magnification);
        QFETCH(QPointF, pointer);
        QTRY_VERIFY_WITH_TIMEOUT(live()->width() < kCamera.width(), 10000);
        const QSize fitSize = live()->size().toSize();
        const QRectF fit = live()->mapRectToScene(QRectF(QPointF(), live()->size()));
        const QRectF area = flicker()->mapRectToScene(
            QRectF(0, 0, flicker()->width(), flicker()->height()));
        const QPointF at = pointer.x() < 0 ? area.center()
                                           : QPointF(fit.left() + pointer.x() * fit.width(),
                                                     fit.top() + pointer.y() * fit.height());
        QObject *hover = m_w->rootObject()->findChild<QObject *>(QStringLiteral("focusPointer"));
        QVERIFY(hover);
        if (pointer.x() >= 0)
            QTest::mouseMove(m_w.get(), at.toPoint());
        else
            QTest::mouseMove(m_w.get(), QPoint(2, 2)); // off the picture area
        QTRY_COMPARE(hover->property("hovered").toBool(), pointer.x() >= 0);
        const QPoint codeBefore = expectedCode(fit, at);
        const QRectF originBefore(flicker()->property("contentX").toReal(),
                                  flicker()->property("contentY").toReal(), 0, 0);

        keyEvent(*m_w, QEvent::KeyPress, Qt::Key_Z,
                 magnification == 2 ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(g()->focusCheck(), magnification);
        QVERIFY(liveAt(kCamera));
        QVERIFY(capfix::find(*m_w, "focusCheckNote")->isVisible());
        QVERIFY(!capfix::find(*m_w, "gridOverlay")->isVisible());
        const QImage held = settledShot();
        verifyPixelExact(held, magnification);
        // The camera pixel under the pointer (or the middle) stays there, within the position
        // code's step (about five camera pixels) and the fit view's own rounding.
        const QPoint codeHeld = codeAt(held, at.toPoint());
        QVERIFY2(std::abs(codeHeld.x() - codeBefore.x()) <= 2 &&
                     std::abs(codeHeld.y() - codeBefore.y()) <= 2,
                 qPrintable(QStringLiteral("before %1,%2 held %3,%4")
                                .arg(codeBefore.x()).arg(codeBefore.y())
                                .arg(codeHeld.x()).arg(codeHeld.y())));
        // An auto-repeated release (a held key under X11) does not end the check.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(m_w.get(), &repeat);
        QCOMPARE(g()->focusCheck(), magnification);

        keyEvent(*m_w, QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
        QCOMPARE(g()->focusCheck(), 0);
        QVERIFY(liveAt(fitSize));
        QVERIFY(!capfix::find(*m_w, "focusCheckNote")->isVisible());
        QVERIFY(capfix::find(*m_w, "gridOverlay")->isVisible());
        QCOMPARE(flicker()->property("contentX").toReal(), originBefore.x());
        QCOMPARE(flicker()->property("contentY").toReal(), originBefore.y());
    }

    void buttonHeldShowsTheMiddle()
    {
        QQuickItem *button = capfix::find(*m_w, "focusCheckButton");
        QVERIFY(button && button->isVisible());
        const QRectF area = flicker()->mapRectToScene(
            QRectF(0, 0, flicker()->width(), flicker()->height()));
        const QPoint middle = area.center().toPoint();
        QTRY_VERIFY_WITH_TIMEOUT(live()->width() < kCamera.width(), 10000);
        const QPoint codeBefore =
            expectedCode(live()->mapRectToScene(QRectF(QPointF(), live()->size())), middle);
        const QPoint press = button->mapToScene(QPointF(button->width() / 2,
                                                        button->height() / 2)).toPoint();
        QTest::mousePress(m_w.get(), Qt::LeftButton, Qt::NoModifier, press);
        QTRY_COMPARE(g()->focusCheck(), 1);
        QVERIFY(liveAt(kCamera));
        const QImage held = settledShot();
        verifyPixelExact(held, 1);
        const QPoint codeHeld = codeAt(held, middle);
        QVERIFY(std::abs(codeHeld.x() - codeBefore.x()) <= 2);
        QVERIFY(std::abs(codeHeld.y() - codeBefore.y()) <= 2);
        QTest::mouseRelease(m_w.get(), Qt::LeftButton, Qt::NoModifier, press);
        QTRY_COMPARE(g()->focusCheck(), 0);
        QTRY_VERIFY(live()->width() < kCamera.width());
    }

    // The window resized while the key is held: still one camera pixel per screen pixel.
    void resizeWhileHeldKeepsCameraPixels()
    {
        QTRY_VERIFY_WITH_TIMEOUT(live()->width() < kCamera.width(), 10000);
        keyEvent(*m_w, QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
        QVERIFY(liveAt(kCamera));
        // Smaller: the area zoomed for the larger view would no longer hold the whole picture.
        m_w->resize(1024, 600);
        QTRY_COMPARE(m_w->height(), 600);
        QVERIFY(liveAt(kCamera));
        verifyPixelExact(settledShot(), 1);
        keyEvent(*m_w, QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(live()->width() < kCamera.width(), 10000);
        m_w->resize(1024, 700);
    }

    // Only the capture tab with a camera takes the key; elsewhere Z does nothing.
    void keyIgnoredOffTheCaptureTab()
    {
        const QString captureState = g()->mainTabsState();
        g()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTRY_COMPARE(m_w->rootObject()->property("tabBase").toString(),
                     QStringLiteral("timingUIisOn"));
        keyEvent(*m_w, QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
        QCOMPARE(g()->focusCheck(), 0);
        keyEvent(*m_w, QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
        g()->setMainTabsState(captureState);
        QTRY_COMPARE(m_w->rootObject()->property("tabBase").toString(),
                     QStringLiteral("captureUIisOn"));
    }
};

QTEST_MAIN(TestFocusCheck)
#include "tst_focuscheck.moc"
