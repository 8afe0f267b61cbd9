// The preview item with its real loader thread: requests made while one is in flight end on the
// newest state, a missing picture shows the empty frame without blocking the next request, and
// the layers (underlay with each blend mode, the picture, onion-skin frames) give the expected
// pixels when the item is painted into a picture.
#include "core/ov.h"
#include "preview/rampreview.h"
#include "preview/rampreviewworker.h"
#include "previewfixture.h"
#include "testsupport.h"

#include "app/startup.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using zvtest::colourNear;
using zvtest::PreviewProject;

namespace
{

// Every loading test places its files with PreviewProject::writeCaptured, so the item is set to
// play captured pictures. Its image size is set to the picture size, so a plain fit needs no
// scaling.
std::unique_ptr<RamPreview> makePreview(int w, int h)
{
    auto p = std::make_unique<RamPreview>();
    p->setPlayingCaptured(true);
    p->setImageWidth(w);
    p->setImageHeight(h);
    return p;
}

// Paints the item off screen into a transparent premultiplied picture the size of the item,
// truncated to whole pixels. Any pixel the item leaves undrawn reads alpha 0, and the empty-frame
// and cleared-area tests depend on that.
QImage paintItem(RamPreview *item)
{
    QImage image(int(item->width()), int(item->height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item->paint(&painter);
    painter.end();
    return image;
}

// Returns an invalid QColor while nothing is shown, so callers never read a pixel of a null
// picture. The default point (2, 2) lies inside the smallest 20x20 pictures used.
QColor shownColour(const RamPreview &item, QPoint at = QPoint(2, 2))
{
    const QImage pic = item.shownPicture();
    return pic.isNull() ? QColor() : pic.pixelColor(at);
}

// Polling checks pair this with the expected content. That way they pass only once the last
// request has settled, and not on a picture from an earlier request that happened to be shown in
// passing.
bool idle(const RamPreview &item)
{
    return !item.requestInFlight();
}

} // namespace

class TestRamPreview : public QObject
{
    Q_OBJECT

private slots:
    // The QML type has to be registered before the component is built. Only imageWidth is set in
    // QML, so every other value read below is the item's default.
    void registeredUnderItsImportName()
    {
        Startup::registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nimport CRamPreview 1.0\nCRamPreview { imageWidth: 320 }",
                  QUrl());
        std::unique_ptr<QObject> obj(c.create());
        QVERIFY2(obj, qPrintable(c.errorString()));
        auto *item = qobject_cast<RamPreview *>(obj.get());
        QVERIFY(item);
        QCOMPARE(item->width(), 540.0);
        QCOMPARE(item->height(), 360.0);
        QCOMPARE(item->imageWidth(), 320);
        QCOMPARE(item->imageHeight(), 100);
        // The mask colour's alpha of 100 is the same alpha that setMaskColor forces in
        // eyedropperAndMaskingExcludeEachOther.
        QCOMPARE(item->cacheMaxInBytes(), 155520000);
        QCOMPARE(item->cameraViewWidth(), 12000);
        QCOMPARE(item->color(), QColor(Qt::white));
        QCOMPARE(item->maskColor(), QColor(0xaa, 0x00, 0xff, 100));
        QVERIFY(item->renderAllowed());
        QVERIFY(item->histogramOn());
        QCOMPARE(item->scalePolicy(), int(Ov::ScaleToFit));
    }

    void steppingWhileLoadingEndsOnTheNewest()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), Qt::red));
        QVERIFY(project.writeCaptured(QStringLiteral("b.png"), QSize(20, 20), Qt::blue));
        QVERIFY(project.writeCaptured(QStringLiteral("c.png"), QSize(20, 20), Qt::green));
        auto item = makePreview(20, 20);
        item->setImageName(QStringLiteral("a.png"));
        // The request for a.png must still be running when b.png is asked for. Otherwise the test
        // would not cover a newer request overtaking one in flight.
        QVERIFY(item->requestInFlight());
        item->setImageName(QStringLiteral("b.png"));
        QTRY_VERIFY(idle(*item) && colourNear(shownColour(*item).rgb(), Qt::blue));
        // Again through the cache: a -> c while a is served.
        item->setImageName(QStringLiteral("a.png"));
        // a.png was loaded before, yet showing it again still goes through a request, so the
        // switch to c.png overtakes it as well.
        QVERIFY(item->requestInFlight());
        item->setImageName(QStringLiteral("c.png"));
        QTRY_VERIFY(idle(*item) && colourNear(shownColour(*item).rgb(), Qt::green));
        QCOMPARE(item->imageName(), QStringLiteral("c.png"));
    }

    // A missing file must end the request, leave nothing shown and turn caching off, and the next
    // name must still load.
    void missingPictureShowsTheEmptyFrameAndTheNextRequestWorks()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(60, 40), Qt::blue));
        QVERIFY(project.writeCaptured(QStringLiteral("b.png"), QSize(60, 40), Qt::green));
        auto item = makePreview(60, 40);
        item->setColor(Qt::red);
        item->setSourceConnected(true);
        item->setImageName(QStringLiteral("a.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        QSignalSpy caching(item.get(), &RamPreview::cachingChanged);
        item->setImageName(QStringLiteral("missing.png"));
        QTRY_VERIFY(idle(*item) && item->shownPicture().isNull());
        QVERIFY(!item->caching());
        const QImage empty = paintItem(item.get());
        // The empty frame is painted in the item's colour: red near (12, 20), with a wide
        // tolerance of 40. The middle and the corner stay transparent.
        QVERIFY(colourNear(empty.pixel(12, 20), Qt::red, 40));
        QCOMPARE(qAlpha(empty.pixel(30, 20)), 0);
        QCOMPARE(qAlpha(empty.pixel(2, 2)), 0);

        item->setImageName(QStringLiteral("b.png"));
        QTRY_VERIFY(idle(*item) && colourNear(shownColour(*item).rgb(), Qt::green));
        QVERIFY(colourNear(paintItem(item.get()).pixel(30, 20), Qt::green));
        // Loading b.png must change caching at least once after the spy was made, and caching must
        // end off.
        QTRY_VERIFY(!caching.isEmpty() && !item->caching());
    }

    // Each expected value is the blend of picture P over underlay U, per channel on 0..255.
    // Multiply is P*U/255: 200*128/255 gives 100, 100 gives 50 and 50 gives 25. Screen is
    // 255-(255-P)*(255-U)/255: 255-55*127/255 gives 228. Difference is |P-U|: 72, 28 and 78. Plus
    // clamps: 200+128 = 328 becomes 255. Soft light is expected to give the lighten result, and
    // xor the unblended picture.
    void blendModesOverTheUnderlay_data()
    {
        QTest::addColumn<int>("blend");
        QTest::addColumn<QColor>("expected");
        // Picture (200, 100, 50) over a (128, 128, 128) underlay.
        QTest::newRow("none") << int(Ov::NoBlend) << QColor(200, 100, 50);
        QTest::newRow("darken") << int(Ov::BlendDarken) << QColor(128, 100, 50);
        QTest::newRow("multiply") << int(Ov::BlendMultiply) << QColor(100, 50, 25);
        QTest::newRow("colour burn") << int(Ov::BlendColorBurn) << QColor(93, 0, 0);
        QTest::newRow("lighten") << int(Ov::BlendLighten) << QColor(200, 128, 128);
        QTest::newRow("screen") << int(Ov::BlendScreen) << QColor(228, 178, 153);
        QTest::newRow("colour dodge") << int(Ov::BlendColorDodge) << QColor(255, 211, 159);
        QTest::newRow("overlay") << int(Ov::BlendOverlay) << QColor(200, 101, 51);
        QTest::newRow("soft light as lighten") << int(Ov::BlendSoftLight) << QColor(200, 128, 128);
        QTest::newRow("hard light") << int(Ov::BlendHardLight) << QColor(200, 100, 50);
        QTest::newRow("difference") << int(Ov::BlendDifference) << QColor(72, 28, 78);
        // Exclusion is P+U-2*P*U/255: 328-200.8 gives 127, while 228-100.4 and 178-50.2 both give
        // 128.
        QTest::newRow("exclusion") << int(Ov::BlendExclusion) << QColor(127, 128, 128);
        QTest::newRow("plus") << int(Ov::BlendPlus) << QColor(255, 228, 178);
        QTest::newRow("xor as none") << int(Ov::BlendXor) << QColor(200, 100, 50);
    }

    void blendModesOverTheUnderlay()
    {
        QFETCH(int, blend);
        QFETCH(QColor, expected);
        PreviewProject project;
        QVERIFY(
            project.writeCaptured(QStringLiteral("pic.png"), QSize(20, 20), QColor(200, 100, 50)));
        QVERIFY(project.writeCaptured(QStringLiteral("grey.png"), QSize(20, 20),
                                      QColor(128, 128, 128)));
        auto item = makePreview(20, 20);
        item->setBlend(blend);
        item->setUnderlayName(QStringLiteral("grey.png"));
        item->setImageName(QStringLiteral("pic.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        const QRgb got = paintItem(item.get()).pixel(10, 10);
        QVERIFY2(colourNear(got, expected, 1), qPrintable(QColor(got).name()));
        // Whatever the mode, the blended result must be fully opaque.
        QCOMPARE(qAlpha(got), 255);
    }

    // An underlay given as a picture in code must blend like one read from a file. Multiply gives
    // the same (100, 50, 25) as the file-based multiply row.
    void liveUnderlayFromCode()
    {
        PreviewProject project;
        QVERIFY(
            project.writeCaptured(QStringLiteral("pic.png"), QSize(20, 20), QColor(200, 100, 50)));
        auto item = makePreview(20, 20);
        item->setBlend(Ov::BlendMultiply);
        QImage live(20, 20, QImage::Format_RGB32);
        live.fill(QColor(128, 128, 128));
        item->setUnderlayPicture(live);
        item->setImageName(QStringLiteral("pic.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 5), QColor(100, 50, 25), 1));
    }

    void onionSkinFramesOverThePicture()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("red.png"), QSize(20, 20), Qt::red));
        QVERIFY(project.writeCaptured(QStringLiteral("blue.png"), QSize(20, 20), Qt::blue));
        QVERIFY(project.writeCaptured(QStringLiteral("green.png"), QSize(20, 20), Qt::green));
        auto item = makePreview(20, 20);
        item->setOnionSkinNames({QStringLiteral("blue.png")});
        item->setImageName(QStringLiteral("red.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        // At the default opacity the blue frame over red gives (127, 0, 128), the same as an
        // opacity of one half.
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 5), QColor(127, 0, 128), 2));
        item->setOnionSkinOpacity(0.25);
        // At 0.25 opacity: red 255*0.75 gives 191, and blue 255*0.25 gives 64.
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 5), QColor(191, 0, 64), 2));
        item->setOnionSkinOpacity(0);
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 5), Qt::red, 0));

        // Two frames: each drawn over the last at the same opacity.
        item->setOnionSkinOpacity(0.5);
        item->setOnionSkinNames({QStringLiteral("blue.png"), QStringLiteral("green.png")});
        // Changing the onion-skin names starts a new load, so painting must wait until it settles.
        QTRY_VERIFY(idle(*item));
        // Blue over red at 0.5 gives (127, 0, 128). Green over that at 0.5 gives (64, 128, 64).
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 5), QColor(64, 128, 64), 2));
    }

    void mirroredPaintsRightToLeft()
    {
        PreviewProject project;
        // The left half is red and the right half green, so a horizontal flip swaps the colours at
        // x = 5 and x = 35.
        QImage halves(40, 20, QImage::Format_RGB32);
        halves.fill(Qt::red);
        for (int y = 0; y < 20; ++y)
            for (int x = 20; x < 40; ++x)
                halves.setPixelColor(x, y, Qt::green);
        QVERIFY(halves.save(project.captured(QStringLiteral("h.png"))));
        auto item = makePreview(40, 20);
        item->setImageName(QStringLiteral("h.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 10), Qt::red, 0));
        item->setMirrored(true);
        QVERIFY(colourNear(paintItem(item.get()).pixel(5, 10), Qt::green, 0));
        QVERIFY(colourNear(paintItem(item.get()).pixel(35, 10), Qt::red, 0));
    }

    void cropChangeWhileLoadingServesTheNewGeometry()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(400, 300), Qt::red));
        auto item = makePreview(400, 300);
        item->setImageName(QStringLiteral("a.png"));
        QVERIFY(item->requestInFlight());
        // A width of 5 is rejected and the default 12000 stays in place. The next, valid width
        // must still replace the geometry of the request already in flight.
        item->setCameraViewWidth(5); // ignored
        QCOMPARE(item->cameraViewWidth(), 12000);
        item->setCameraViewWidth(200);
        QTRY_VERIFY(idle(*item) && item->shownPicture().width() == 200);
        // The worked numbers: the proportion is 300/200 = 1.5, and the cropped coefficient is
        // 200/400 = 0.5.
        QCOMPARE(item->shownPicture().height(), 300);
        QCOMPARE(item->width(), 200.0);
        QCOMPARE(item->proportion(), 1.5);
        QCOMPARE(item->currentCroppedCoefX(), 0.5);
    }

    void sizeChangeServesTheNewSize()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(400, 300), Qt::red));
        auto item = makePreview(400, 300);
        item->setImageName(QStringLiteral("a.png"));
        QVERIFY(item->requestInFlight());
        item->setImageWidth(200);
        item->setImageHeight(150);
        QTRY_VERIFY(idle(*item) && item->shownPicture().size() == QSize(200, 150));
        // The image scale is 200/400. The source size still reads 400x300.
        QCOMPARE(item->imageScale(), 0.5);
        QCOMPARE(item->sourceImageWidth(), 400);
        QCOMPARE(item->sourceImageHeight(), 300);
    }

    // Settings and reload calls made while a load is running must decide the final picture.
    void filtersWrittenWhileLoadingAreApplied()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), QColor(200, 50, 50)));
        auto item = makePreview(20, 20);
        item->setPostProcessing(Ov::NonRealtimeProcessing);
        item->setSettings({{QStringLiteral("saturation"), 0}});
        item->setImageName(QStringLiteral("a.png"));
        QVERIFY(item->requestInFlight());
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        QColor c = shownColour(*item);
        QVERIFY(c.red() == c.green() && c.green() == c.blue());

        QSignalSpy changed(item.get(), &RamPreview::settingsChanged);
        item->setSettings({{QStringLiteral("saturation"), 0}});
        // Writing the same settings again must not emit settingsChanged.
        QCOMPARE(changed.count(), 0);
        item->reload();
        QVERIFY(item->requestInFlight());
        item->setSettings({{QStringLiteral("saturation"), 50}});
        QCOMPARE(changed.count(), 1);
        QVERIFY(item->hasSettings());
        // The final picture equals the written colour again. So the settings written during the
        // reload replace the grey result and are not dropped.
        QTRY_VERIFY(idle(*item) && colourNear(shownColour(*item).rgb(), QColor(200, 50, 50)));
    }

    // The background filter names a file that does not exist. That must give a single Warning
    // naming the file, and the keying must still be applied.
    void filterFailuresReachTheMessageList()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), Qt::green));
        auto item = makePreview(20, 20);
        QSignalSpy messages(item.get(), &RamPreview::message);
        item->setPostProcessing(Ov::NonRealtimeProcessing);
        item->setSettings(
            {{QStringLiteral("chromakey"), QStringLiteral("25;10;#00ff00")},
             {QStringLiteral("background"), QStringLiteral("true;1;gone.png;false")}});
        item->setImageName(QStringLiteral("a.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toInt(), int(Ov::Warning));
        QVERIFY(messages.at(0).at(1).toString().contains(QStringLiteral("gone.png")));
        // Keyed, shown without the background.
        QCOMPARE(qAlpha(item->shownPicture().pixel(3, 3)), 0);
    }

    // Settings are set before post-processing and before the captured source. They must survive
    // those later setters and still apply to the first load.
    void settingsBoundBeforeTheSourceAreKept()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), QColor(200, 50, 50)));
        RamPreview item;
        item.setImageWidth(20);
        item.setImageHeight(20);
        item.setSettings({{QStringLiteral("saturation"), 0}});
        item.setPostProcessing(Ov::NonRealtimeProcessing);
        item.setPlayingCaptured(true);
        QVERIFY(item.hasSettings());
        item.setImageName(QStringLiteral("a.png"));
        QTRY_VERIFY(idle(item) && !item.shownPicture().isNull());
        const QColor c = shownColour(item);
        QVERIFY(c.red() == c.green() && c.green() == c.blue());
    }

    // Clearing the name while a.png loads must discard that result. The last pictureShown emission
    // carries a null picture.
    void nameClearedWhileLoadingStaysClear()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), Qt::red));
        auto item = makePreview(20, 20);
        QSignalSpy shown(item.get(), &RamPreview::pictureShown);
        item->setImageName(QStringLiteral("a.png"));
        QVERIFY(item->requestInFlight());
        item->setImageName(QString());
        QTRY_VERIFY(idle(*item));
        QVERIFY(item->shownPicture().isNull());
        QVERIFY(shown.last().at(0).value<QImage>().isNull());
    }

    void pictureShownAnnouncesWhatIsShown()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(30, 20), Qt::yellow));
        auto item = makePreview(30, 20);
        QSignalSpy shown(item.get(), &RamPreview::pictureShown);
        QSignalSpy rendered(item.get(), &RamPreview::newPicRendered);
        QSignalSpy histograms(item.get(), &RamPreview::histogramDataChanged);
        item->setImageName(QStringLiteral("a.png"));
        // A single load announces itself once on each of the three signals. The red histogram
        // holds 257 entries.
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<QImage>(), item->shownPicture());
        QCOMPARE(rendered.count(), 1);
        QCOMPARE(histograms.count(), 1);
        QCOMPARE(item->histogramDataR().size(), 257);
        item->setImageName(QString());
        // Clearing the name announces the null picture at once, without waiting for a load.
        QCOMPARE(shown.count(), 2);
        QVERIFY(shown.at(1).at(0).value<QImage>().isNull());
    }

    // Unlike a missing file, which paints the red empty frame, a cleared name leaves every sampled
    // point transparent.
    void clearedNameClearsTheArea()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(60, 40), Qt::blue));
        auto item = makePreview(60, 40);
        item->setColor(Qt::red);
        item->setSourceConnected(true);
        item->setImageName(QStringLiteral("a.png"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
        item->setImageName(QString());
        const QImage cleared = paintItem(item.get());
        for (QPoint p : {QPoint(12, 20), QPoint(30, 20), QPoint(1, 1)})
            QCOMPARE(qAlpha(cleared.pixel(p)), 0);
        // Without a name and with the white colour nothing but a transparent fill.
        item->setColor(Qt::white);
        QCOMPARE(qAlpha(paintItem(item.get()).pixel(12, 20)), 0);
    }

    // Masking turned on switches the eyedropper off, and the reverse is also true. setMaskColor
    // keeps its own alpha of 100 whatever alpha it is given.
    void eyedropperAndMaskingExcludeEachOther()
    {
        RamPreview item;
        item.setEyedropperOn(true);
        item.setMaskingOn(true);
        QVERIFY(!item.eyedropperOn());
        item.setEyedropperOn(true);
        QVERIFY(!item.maskingOn());
        item.setMaskColor(QColor(1, 2, 3, 255));
        QCOMPARE(item.maskColor(), QColor(1, 2, 3, 100));
    }

    void pressesAreReported()
    {
        RamPreview item;
        QSignalSpy left(&item, &RamPreview::mousePressed);
        QSignalSpy right(&item, &RamPreview::rightClick);
        // Button 1 must reach mousePressed and button 2 rightClick, each once with its point.
        // Button 3 reaches neither.
        item.evokeMousePressEvent(1, 3, 4);
        item.evokeMousePressEvent(2, 5, 6);
        item.evokeMousePressEvent(3, 7, 8);
        QCOMPARE(left.count(), 1);
        QCOMPARE(left.at(0).at(0).toPoint(), QPoint(3, 4));
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), QPoint(5, 6));
    }

    // Three items are destroyed while each still decodes a 3000x2000 JPEG. After that, a fourth
    // item must still finish its own load of the same file.
    void destroyedWhileLoading()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("big.jpg"), QSize(3000, 2000), Qt::blue));
        for (int i = 0; i < 3; ++i) {
            auto item = makePreview(300, 200);
            item->setImageName(QStringLiteral("big.jpg"));
            QVERIFY(item->requestInFlight());
        }
        auto item = makePreview(300, 200);
        item->setImageName(QStringLiteral("big.jpg"));
        QTRY_VERIFY(idle(*item) && !item->shownPicture().isNull());
    }
};

ZV_TEST_MAIN(TestRamPreview)
#include "tst_rampreview.moc"
