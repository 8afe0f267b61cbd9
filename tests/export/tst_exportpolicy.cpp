// Export geometry, the timecode band and the names of exported files, through the pure
// functions the frame loop uses.
#include "core/ov.h"
#include "export/exportpolicy.h"
#include "export/sequenceexporter.h"
#include "exportfixtures.h"
#include "testsupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

using namespace exporttest;

class TestExportPolicy : public QObject
{
    Q_OBJECT
private slots:
    void fitIntoCanvas_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        // Offsets centre the image. top = (canvas height - image height) / 2 and left = (canvas
        // width - image width) / 2; 1280x720 in 640x480 gives (480 - 720) / 2 = -120 and (640 -
        // 1280) / 2 = -320.
        QTest::newRow("1280x720 cropped to 640x480") << QSize(1280, 720) << QSize(640, 480) << -120 << -320;
        QTest::newRow("320x240 padded to 640x480") << QSize(320, 240) << QSize(640, 480) << 120 << 160;
        // (640 - 641) / 2 is -1 / 2, which integer division truncates to 0. One extra column
        // therefore still gives offset 0.
        QTest::newRow("one column more than the canvas") << QSize(641, 480) << QSize(640, 480) << 0 << 0;
        // Here each axis is handled on its own: top (300 - 200) / 2 = 50 pads, while left (400 -
        // 800) / 2 = -200 crops.
        QTest::newRow("wider and lower") << QSize(800, 200) << QSize(400, 300) << 50 << -200;
        QTest::newRow("same size") << QSize(64, 48) << QSize(64, 48) << 0 << 0;
    }
    void fitIntoCanvas()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, canvas);
        QFETCH(int, top);
        QFETCH(int, left);
        const QImage src = quadrants(image.width(), image.height());
        // t and l start at 99, so an offset that is never written fails the comparison.
        int t = 99, l = 99;
        bool ok = false;
        const QImage out = ExportPolicy::fitIntoCanvas(src, canvas.width(), canvas.height(), &t, &l, &ok);
        QVERIFY(ok);
        QCOMPARE(out.size(), canvas);
        QCOMPARE(t, top);
        QCOMPARE(l, left);
        // Every canvas pixel is the source pixel it covers, or fully transparent.
        for (int y = 0; y < canvas.height(); y += 7)
            for (int x = 0; x < canvas.width(); x += 7) {
                const QPoint s(x - left, y - top);
                const QRgb got = out.pixel(x, y);
                if (src.rect().contains(s))
                    QCOMPARE(got, src.pixel(s));
                else
                    QCOMPARE(qAlpha(got), 0);
            }
    }

    void canvasThatCannotBeMadeKeepsThePicture()
    {
        const QImage src = quadrants(32, 32);
        bool ok = true;
        // A 2000000x2000000 image cannot be allocated. fitIntoCanvas then reports ok false and
        // returns the source unchanged, and null offset pointers are accepted.
        const QImage out = ExportPolicy::fitIntoCanvas(src, 2000000, 2000000, nullptr, nullptr, &ok);
        QVERIFY(!ok);
        QCOMPARE(out, src);

        ExportPolicy::Settings s;
        s.policy = Ov::ExportPolicyCropped;
        s.crop = QSize(2000000, 2000000);
        // The braced frame's first value is the image number used in messages (#3 in policies),
        // the third a file path, and the last the mirror flag.
        const ExportPolicy::Prepared p = ExportPolicy::shape(src, {5, 0, {}, false}, s);
        QCOMPARE(p.messages.size(), 1);
        QCOMPARE(p.messages.first().text, QStringLiteral("Failed to create image of size 2000000x2000000"));
        QCOMPARE(p.image.size(), src.size());
    }

    void policies_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("cropped, larger frame") << int(Ov::ExportPolicyCropped) << QSize(1280, 720) << QSize(640, 480) << QSize() << QSize(640, 480) << none;
        // A 320x240 frame in a 640x480 crop is padded by (480 - 240) / 2 = 120 and (640 - 320) / 2
        // = 160. This is reported as one error-level message.
        QTest::newRow("cropped, smaller frame") << int(Ov::ExportPolicyCropped) << QSize(320, 240) << QSize(640, 480) << QSize() << QSize(640, 480)
                                               << QStringLiteral("Image #3: Margins added (top: 120px, left: 160px)");
        // Scaling keeps the aspect ratio: 720 * 640 / 1280 = 360. For the portrait frame, 600 *
        // 640 / 300 = 1280.
        QTest::newRow("fit by width") << int(Ov::ExportPolicyFitByWidth) << QSize(1280, 720) << QSize(640, 480) << QSize() << QSize(640, 360) << none;
        QTest::newRow("fit by width, portrait") << int(Ov::ExportPolicyFitByWidth) << QSize(300, 600) << QSize(640, 480) << QSize() << QSize(640, 1280) << none;
        // 1280 * 480 / 720 = 853.33 becomes 853.
        QTest::newRow("fit by height") << int(Ov::ExportPolicyFitByHeight) << QSize(1280, 720) << QSize(640, 480) << QSize() << QSize(853, 480) << none;
        QTest::newRow("cropped and resized") << int(Ov::ExportPolicyCroppedAndResized) << QSize(1280, 720) << QSize(640, 480) << QSize(320, 240) << QSize(320, 240) << none;
        // 1280x720 at width 300 is 720 * 300 / 1280 = 168.75 rows, which becomes 169. The
        // remaining rows give (300 - 169) / 2 = 65 above the picture.
        QTest::newRow("cropped and resized, other aspect") << int(Ov::ExportPolicyCroppedAndResized) << QSize(1280, 720) << QSize(1280, 720) << QSize(300, 300) << QSize(300, 300)
                                                           << QStringLiteral("Image #3: Margins added (top: 65px, left: 0px)");
        QTest::newRow("cropped and resized, upscaled") << int(Ov::ExportPolicyCroppedAndResized) << QSize(200, 100) << QSize(200, 100) << QSize(400, 200) << QSize(400, 200) << none;
    }
    void policies()
    {
        QFETCH(int, policy);
        QFETCH(QSize, image);
        QFETCH(QSize, crop);
        QFETCH(QSize, target);
        QFETCH(QSize, expected);
        QFETCH(QString, message);
        ExportPolicy::Settings s;
        s.policy = policy;
        s.crop = crop;
        s.target = target;
        const ExportPolicy::Prepared p =
            ExportPolicy::shape(quadrants(image.width(), image.height()), {3, 0, {}, false}, s);
        QVERIFY(!p.empty);
        QCOMPARE(p.image.size(), expected);
        // Every policy must hand back ARGB32, whatever the source format.
        QCOMPARE(p.image.format(), QImage::Format_ARGB32);
        if (message.isEmpty()) {
            QVERIFY(p.messages.isEmpty());
        } else {
            QCOMPARE(p.messages.size(), 1);
            QCOMPARE(p.messages.first().text, message);
            QCOMPARE(p.messages.first().level, int(Ov::Error));
        }
        // The centre marker stays at the centre whatever the geometry.
        QVERIFY(near(p.image.pixel(expected.width() / 2, expected.height() / 2), qRgb(255, 255, 255), 60));
    }

    void croppedShowsTheCentre()
    {
        ExportPolicy::Settings s;
        s.policy = Ov::ExportPolicyCropped;
        s.crop = QSize(640, 480);
        const ExportPolicy::Prepared p = ExportPolicy::shape(quadrants(1280, 720), {0, 0, {}, false}, s);
        // The crop's corners are the four quadrants' inner parts.
        QCOMPARE(p.image.pixel(0, 0), qRgb(220, 20, 20));
        QCOMPARE(p.image.pixel(639, 0), qRgb(20, 200, 20));
        QCOMPARE(p.image.pixel(639, 479), qRgb(20, 20, 220));
        QCOMPARE(p.image.pixel(0, 479), qRgb(230, 230, 20));
    }

    void mirroredFramesSwapLeftAndRight()
    {
        ExportPolicy::Settings s;
        s.policy = Ov::ExportPolicyCropped;
        s.crop = QSize(64, 48);
        const ExportPolicy::Prepared p = ExportPolicy::shape(quadrants(64, 48), {0, 0, {}, true}, s);
        // With the mirror flag set, the left edge shows the top-right green and the right edge the
        // top-left red.
        QCOMPARE(p.image.pixel(2, 10), qRgb(20, 200, 20));
        QCOMPARE(p.image.pixel(61, 10), qRgb(220, 20, 20));
    }

    // The frames leave through the filter chain the user tuned, and only when it is switched on.
    void theFilterChainReachesPreparedFrames_data()
    {
        QTest::addColumn<int>("processing");
        QTest::addColumn<bool>("grey");
        QTest::newRow("off") << int(Ov::NoProcessing) << false;
        QTest::newRow("realtime") << int(Ov::RealtimeProcessing) << true;
        QTest::newRow("non-realtime") << int(Ov::NonRealtimeProcessing) << true;
    }
    void theFilterChainReachesPreparedFrames()
    {
        QFETCH(int, processing);
        QFETCH(bool, grey);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.png");
        QVERIFY(quadrants(64, 48).save(path));
        ExportPolicy::Settings s;
        s.policy = Ov::ExportPolicyCropped;
        s.crop = QSize(64, 48);
        // Saturation 0 makes the red corner grey only when a processing mode is on. Equal channels
        // therefore show the filters ran.
        s.postProcessing = processing;
        s.postProcessSettings = {{QStringLiteral("saturation"), 0}};
        // prepare loads the frame from the path in the third field, where shape takes an image
        // that is already loaded.
        const ExportPolicy::Prepared p = ExportPolicy::prepare({0, 0, path, false}, s);
        QVERIFY(!p.loadFailed && !p.empty);
        const QRgb red = p.image.pixel(2, 2);
        QCOMPARE(qRed(red) == qGreen(red) && qGreen(red) == qBlue(red), grey);
    }

    void emptyGeometryStopsTheJob()
    {
        ExportPolicy::Settings s;
        s.policy = Ov::ExportPolicyFitByWidth;
        // A zero crop width leaves nothing to scale to, so the prepared frame is flagged empty.
        s.crop = QSize(0, 480);
        QVERIFY(ExportPolicy::shape(quadrants(64, 48), {0, 0, {}, false}, s).empty);
    }

    void filterScale_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("preview");
        QTest::addColumn<double>("scale");
        // The scale is height / preview in whole multiples: 1080 / 400 = 2.7 becomes 2. A zero
        // preview height gives 1.
        QTest::newRow("twice the preview") << 720 << 360 << 2.0;
        QTest::newRow("whole times only") << 1080 << 400 << 2.0;
        QTest::newRow("no preview height") << 720 << 0 << 1.0;
        // Smaller than the preview: the settings apply as tuned instead of shrinking to 0.
        QTest::newRow("smaller than the preview") << 200 << 360 << 1.0;
    }
    void filterScale()
    {
        QFETCH(int, height);
        QFETCH(int, preview);
        QFETCH(double, scale);
        QCOMPARE(ExportPolicy::filterScale(height, preview), scale);
    }

    void timecodeText_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("text");
        // The scene name is cut to five characters ("Sc1_long" becomes "Sc1_l") and the frame
        // number padded to seven digits. Frame 37 at 12 fps is 3 s and frame 1; 90013 at 25 fps is
        // 3600 s and frame 13; with no rate, 37 stays whole after the colon.
        QTest::newRow("first frame") << 0 << 25.0 << QStringLiteral("Scene: Sc1_l, Layer: Lay_A  |  0000000  |  00.00.00 :00");
        QTest::newRow("37 at 12 fps") << 37 << 12.0 << QStringLiteral("Scene: Sc1_l, Layer: Lay_A  |  0000037  |  00.00.03 :01");
        QTest::newRow("an hour at 25 fps") << 90013 << 25.0 << QStringLiteral("Scene: Sc1_l, Layer: Lay_A  |  0090013  |  01.00.00 :13");
        QTest::newRow("no rate") << 37 << 0.0 << QStringLiteral("Scene: Sc1_l, Layer: Lay_A  |  0000037  |  00.00.00 :37");
    }
    void timecodeText()
    {
        QFETCH(int, n);
        QFETCH(double, fps);
        QFETCH(QString, text);
        QCOMPARE(ExportPolicy::timecodeText(n, fps, QStringLiteral("Sc1_long"), QStringLiteral("Lay_A")), text);
    }

    void timecodeBand()
    {
        QImage img(640, 480, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(90, 140, 200));
        QFont font;
        // The expected box is measured with an 18-pixel font, so drawTimecode is expected to draw
        // at that size whatever font it is given.
        QVERIFY(ExportPolicy::drawTimecode(img, 0, 25, QStringLiteral("s"), QStringLiteral("l"), font));
        font.setPixelSize(18);
        const int fh = QFontMetrics(font).height();
        const int boxW = QFontMetrics(font).horizontalAdvance(
                             QStringLiteral("Scene: 00000, Layer: 00000    9999999    99:99:99:99")) + 16;
        // The band is three lines plus 24 pixels high at the bottom. The box, fh + 8 tall, is
        // centred in it and sized to a fixed template text plus 16.
        const int bandTop = 480 - (3 * fh + 24);
        const QRect box((640 - boxW) / 2, bandTop + (480 - bandTop - (fh + 8)) / 2, boxW, fh + 8);
        // The box is black at its edges and holds white text; the band around it and the picture
        // above stay as they were.
        QCOMPARE(img.pixel(box.left() + 1, box.top() + 1), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(box.right() - 1, box.bottom() - 1), qRgb(0, 0, 0));
        int white = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                white += qGray(img.pixel(x, y)) > 200 ? 1 : 0;
        // More than 50 bright pixels inside the box show that the text was drawn.
        QVERIFY2(white > 50, qPrintable(QString::number(white)));
        QCOMPARE(img.pixel(box.left() - 3, box.center().y()), qRgb(90, 140, 200));
        QCOMPARE(img.pixel(320, bandTop - 5), qRgb(90, 140, 200));

        // Different frames give different bands.
        QImage other(640, 480, QImage::Format_ARGB32_Premultiplied);
        other.fill(QColor(90, 140, 200));
        QVERIFY(ExportPolicy::drawTimecode(other, 1, 25, QStringLiteral("s"), QStringLiteral("l"), QFont()));
        // Frame 1 must give a band different from frame 0, so the frame number reaches the
        // drawing.
        QVERIFY(other != img);
    }

    void fileNames_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        // A name is the base, an underscore, the index padded to six digits and the format's
        // extension.
        QTest::newRow("png") << 7 << int(Ov::ExportPNG) << QStringLiteral("shot_000007.png");
        QTest::newRow("jpg") << 0 << int(Ov::ExportJPG) << QStringLiteral("shot_000000.jpg");
        QTest::newRow("tif") << 12 << int(Ov::ExportTIFF) << QStringLiteral("shot_000012.tif");
        QTest::newRow("webp") << 999999 << int(Ov::ExportWEBP) << QStringLiteral("shot_999999.webp");
        // 1234567 keeps only its last six digits, 234567.
        QTest::newRow("bmp, seven digits keep the last six") << 1234567 << int(Ov::ExportBMP) << QStringLiteral("shot_234567.bmp");
        // 17 matches no export format, so the jpg extension is used.
        QTest::newRow("unknown format writes jpg") << 3 << 17 << QStringLiteral("shot_000003.jpg");
    }
    void fileNames()
    {
        QFETCH(int, index);
        QFETCH(int, format);
        QFETCH(QString, name);
        QCOMPARE(SequenceExporter::fileName(QStringLiteral("shot"), index,
                                            SequenceExporter::formatFor(format).extension),
                 name);
    }

    void baseNamesCannotLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << QStringLiteral("frame") << QStringLiteral("frame");
        // Slashes and backslashes are dropped rather than replaced, and dots stay, but a name that
        // is only ".." becomes empty. Control characters, spaces and dashes become underscores,
        // and NUL is removed.
        QTest::newRow("parent folders") << QStringLiteral("../../tmp/evil") << QStringLiteral("....tmpevil");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("etcpasswd");
        QTest::newRow("backslashes") << QStringLiteral("..\\x") << QStringLiteral("..x");
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc") << QStringLiteral("a_b_c");
        QTest::newRow("nul") << QString::fromUtf16(u"a\u0000b", 3) << QStringLiteral("ab");
        QTest::newRow("spaces and dashes") << QStringLiteral("my shot-1") << QStringLiteral("my_shot_1");
    }
    void baseNamesCannotLeaveTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        const QString out = SequenceExporter::safeBaseName(name);
        QCOMPARE(out, clean);
        QVERIFY(!out.contains(QLatin1Char('/')) && !out.contains(QLatin1Char('\\')));
    }
};

ZV_TEST_MAIN(TestExportPolicy)
#include "tst_exportpolicy.moc"
