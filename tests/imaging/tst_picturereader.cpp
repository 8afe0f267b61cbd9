// The picture readers (the scaled JPEG decoder, the preview's picture file, the export's frame
// reader): the reducing factor chosen for a wanted size, pictures whose header declares more
// pixels than the program reads, and JPEGs stored in CMYK or YCCK.
#include "imaging/jpegreader.h"
#include "imaging/picturelimits.h"
#include "imaging/picturereader.h"
#include "imaging/scaledjpeg.h"
#include "picturefixtures.h"
#include "testsupport.h"

#include <QImageReader>
#include <QtTest>

namespace
{

// Compares red, green and blue each within the tolerance; alpha is ignored.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Gives a printable colour for failure messages, or 'null' rather than reading a pixel of a null
// image.
QString describe(const QImage &img, QPoint at)
{
    return img.isNull() ? QStringLiteral("null") : img.pixelColor(at).name();
}

} // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the full, wanted and decoded sizes: the decoded size is the smallest eighth of the
    // full size that covers both wanted sides, never above full size; for 4000x3000 and 640x480,
    // 1/8 gives 500x375, which is too small, so 2/8 gives 1000x750.
    void reducingFactorCoversTheWantedSize_data()
    {
        QTest::addColumn<QSize>("full");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("photo for a preview")
            << QSize(4000, 3000) << QSize(640, 480) << QSize(1000, 750);
        QTest::newRow("exactly a factor")
            << QSize(1600, 1200) << QSize(800, 600) << QSize(800, 600);
        // At 1/8, 1920x1080 is already 240x135, over 90x60, so 1/8 is used.
        QTest::newRow("thumbnail") << QSize(1920, 1080) << QSize(90, 60) << QSize(240, 135);
        QTest::newRow("wanted larger: never enlarged")
            << QSize(16, 16) << QSize(100, 100) << QSize(16, 16);
        // A width over 400 cannot be met without enlarging, so full size stays, though the height
        // asked for is tiny.
        QTest::newRow("wider than the picture")
            << QSize(400, 300) << QSize(500, 10) << QSize(400, 300);
        QTest::newRow("nothing wanted: full size") << QSize(400, 300) << QSize() << QSize(400, 300);
        // Areas past 2^31 pixels: a wrapped int product once chose 13/8 (48750 x 48750).
        QTest::newRow("30000 square")
            << QSize(30000, 30000) << QSize(200, 200) << QSize(3750, 3750);
        // 65500/8 is 8187.5 and comes out as 8188, so the scaled size rounds up; 1/8 already
        // covers 8000.
        QTest::newRow("65500 square")
            << QSize(65500, 65500) << QSize(8000, 8000) << QSize(8188, 8188);
    }
    void reducingFactorCoversTheWantedSize()
    {
        QFETCH(QSize, full);
        QFETCH(QSize, wanted);
        QFETCH(QSize, expected);
        QCOMPARE(ScaledJpeg::scaledSize(full, wanted), expected);
    }

    // Each fixture's header declares a size over the pixel limit; every reader must refuse it,
    // reduced or whole, yet still report that size.
    void oversizedPicturesAreRefused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<QSize>("wanted");
        const QSize huge(30000, 30000), large(12000, 12000);
        QTest::newRow("jpeg 30000, at preview size")
            << "jpeg_bomb_30000.jpg" << huge << QSize(200, 200);
        QTest::newRow("jpeg 30000, whole") << "jpeg_bomb_30000.jpg" << huge << QSize();
        QTest::newRow("progressive jpeg 30000, at thumbnail size")
            << "jpeg_bomb_30000_progressive.jpg" << huge << QSize(90, 60);
        QTest::newRow("jpeg 12000, at preview size")
            << "jpeg_bomb_12000.jpg" << large << QSize(640, 480);
        QTest::newRow("jpeg 12000, whole") << "jpeg_bomb_12000.jpg" << large << QSize();
        QTest::newRow("png 30000, at preview size")
            << "png_bomb_30000.png" << huge << QSize(200, 200);
    }
    void oversizedPicturesAreRefused()
    {
        QFETCH(QString, fixture);
        QFETCH(QSize, declared);
        QFETCH(QSize, wanted);
        const QString path = zvtest::pictureFixture(fixture);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QString size =
            QStringLiteral("%1 x %2 pixels").arg(declared.width()).arg(declared.height());

        // The preview's and the import's reader.
        QSize full;
        QString error;
        // full receives the declared size even though nothing is decoded.
        const QImage picture = PictureReader::read(path, wanted, &full, &error);
        QVERIFY2(
            picture.isNull(),
            qPrintable(
                QStringLiteral("decoded at %1 x %2").arg(picture.width()).arg(picture.height())));
        QCOMPARE(full, declared);
        QVERIFY2(error.contains(size), qPrintable(error));

        // The export's frame reader.
        error.clear();
        // The frame reader takes no wanted size, so it is tried at full size only.
        QVERIFY(JpegReader::load(path, &error).isNull());
        QVERIFY2(error.contains(size), qPrintable(error));

        // The same bytes from memory.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // PictureFile::fromData must report the declared size from the bytes alone.
        const PictureFile inMemory = PictureFile::fromData(bytes);
        QCOMPARE(inMemory.size(), declared);
        error.clear();
        QVERIFY(inMemory.read(wanted, &error).isNull());
        QVERIFY2(error.contains(size), qPrintable(error));
        // Only JPEG bytes go to the direct decoder, so the PNG row skips it.
        if (ScaledJpeg::isJpeg(bytes)) {
            error.clear();
            QVERIFY(ScaledJpeg::decode(bytes, wanted, &error).isNull());
            QVERIFY2(error.contains(size), qPrintable(error));
        }
    }

    void limitMatchesTheImagePlugins()
    {
        // Every QImageReader the readers use keeps an allocation limit no looser than ours.
        PictureLimits::guardImageReaders();
        // Qt reads an allocation limit of 0 as no limit, so the limit must be positive, and no
        // larger than kImageReaderLimitMB.
        QVERIFY(QImageReader::allocationLimit() > 0);
        QVERIFY(QImageReader::allocationLimit() <= PictureLimits::kImageReaderLimitMB);
        // The pixel limit falls between 8192x8192, which is allowed, and 8192x8193, which is
        // refused; an empty size is not over it.
        QVERIFY(!PictureLimits::exceeds(QSize(8192, 8192)));
        QVERIFY(PictureLimits::exceeds(QSize(8192, 8193)));
        QVERIFY(PictureLimits::exceeds(QSize(65535, 65535)));
        QVERIFY(!PictureLimits::exceeds(QSize()));
    }

    void inkJpegsAreRead_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("expected");
        // Each ink fixture is 32x16 and is read whole and at the halved size 16x8.
        for (const char *name : {"cmyk.jpg", "ycck.jpg"}) {
            QTest::addRow("%s whole", name) << name << QSize() << QSize(32, 16);
            QTest::addRow("%s halved", name) << name << QSize(16, 8) << QSize(16, 8);
        }
    }
    void inkJpegsAreRead()
    {
        QFETCH(QString, fixture);
        QFETCH(QSize, wanted);
        QFETCH(QSize, expected);
        const QString path = zvtest::pictureFixture(fixture);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // What the image plug-in makes of the file is the reference.
        const QImage reference =
            QImage(path).scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(!reference.isNull());
        // Sample points at a quarter and at three quarters of the width, on the middle row, keep
        // away from the join of the red and blue halves.
        const QPoint left(expected.width() / 4, expected.height() / 2);
        const QPoint right(expected.width() * 3 / 4, expected.height() / 2);
        // The reference itself must be red on the left and blue on the right, within 40 per
        // channel.
        QVERIFY(near(reference.pixel(left), qRgb(255, 0, 0), 40));
        QVERIFY(near(reference.pixel(right), qRgb(0, 0, 255), 40));

        // One error string serves all three readers, so a failure message shows the last text
        // written to it.
        QString error;
        const QImage preview = PictureReader::read(path, wanted, nullptr, &error);
        const QImage frame = JpegReader::load(path, &error);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage decoded = ScaledJpeg::decode(file.readAll(), wanted, &error);
        // The frame reader gives the full 32x16 and is scaled to the expected size for comparison.
        QCOMPARE(frame.size(), QSize(32, 16));
        for (const QImage &img : {preview, decoded, frame.scaled(expected)}) {
            QVERIFY2(!img.isNull(), qPrintable(error));
            QCOMPARE(img.size(), expected);
            // Each reader must match the reference within 24 per channel at both points.
            QVERIFY2(near(img.pixel(left), reference.pixel(left), 24),
                     qPrintable(describe(img, left) + " vs " + describe(reference, left)));
            QVERIFY2(near(img.pixel(right), reference.pixel(right), 24),
                     qPrintable(describe(img, right) + " vs " + describe(reference, right)));
        }
    }
};

ZV_TEST_MAIN_CORE(TestPictureReader)
#include "tst_picturereader.moc"
