// Developing camera RAW files: a generated DNG through the RAW library, with the developing
// choices changing the picture, and clear failures for what is no RAW file.
#include "dngfixture.h"
#include "imaging/rawdecoder.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Mean grey of a rectangle.
double meanGrey(const QImage &img, const QRect &r)
{
    // QRect's right and bottom are inclusive, hence the <= loops; the sum is divided by the
    // rectangle's pixel count.
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(img.pixel(x, y));
    return sum / (r.width() * r.height());
}
} // namespace

class TestRawDecoder : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before every test, so each one is skipped when the RAW library is missing.
        if (!RawDecoder::available())
            QSKIP("built without the RAW library");
    }

    void developsABayerPicture()
    {
        QTemporaryDir dir;
        // The DNG carries a .cr2 name; decoding is expected to succeed all the same.
        const QString path = dir.filePath("IMG_0001.cr2");
        QVERIFY(zvtest::writeDng(path, 64, 48));
        QImage img;
        QString error;
        QVERIFY2(RawDecoder::decode(path, {}, &img, &error), qPrintable(error));
        QCOMPARE(img.size(), QSize(64, 48));
        const double left = meanGrey(img, QRect(4, 4, 20, 40));
        const double right = meanGrey(img, QRect(40, 4, 20, 40));
        // The left block is expected brighter than the right one by more than 60 grey levels.
        QVERIFY2(left > right + 60, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        // Equal signal in every colour develops neutral.
        const QColor c = img.pixelColor(48, 24);
        QVERIFY2(qAbs(c.red() - c.green()) < 30 && qAbs(c.blue() - c.green()) < 30,
                 qPrintable(c.name()));
    }

    void exposureBrightens()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.cr2");
        QVERIFY(zvtest::writeDng(path, 64, 48, 2000, 300));
        QImage plain, bright, dark;
        QVERIFY(RawDecoder::decode(path, {}, &plain, nullptr));
        RawDecoder::Options o;
        o.applyExposure = true;
        o.exposure = 30;
        // With exposure applied, 30 is expected to lighten the right-hand block and 4 to darken
        // it, against a decode without options.
        QVERIFY(RawDecoder::decode(path, o, &bright, nullptr));
        o.exposure = 4;
        QVERIFY(RawDecoder::decode(path, o, &dark, nullptr));
        const QRect shadow(40, 4, 20, 40);
        QVERIFY2(meanGrey(bright, shadow) > meanGrey(plain, shadow) + 20,
                 qPrintable(QStringLiteral("%1 %2")
                                .arg(meanGrey(bright, shadow))
                                .arg(meanGrey(plain, shadow))));
        QVERIFY(meanGrey(dark, shadow) < meanGrey(plain, shadow));
        // Exposure off: the value is not used.
        o.applyExposure = false;
        o.exposure = 80;
        QImage off;
        QVERIFY(RawDecoder::decode(path, o, &off, nullptr));
        // With applyExposure false even 80 leaves the result identical to the plain decode.
        QCOMPARE(off, plain);
    }

    void whatIsNoRawFileFails()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.cr2");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no camera wrote this");
        f.close();
        QImage img;
        QString error;
        // A text file with a RAW name must fail with an error and leave the picture null.
        QVERIFY(!RawDecoder::decode(text, {}, &img, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(img.isNull());
        error.clear();
        // A path that does not exist also fails with an error.
        QVERIFY(!RawDecoder::decode(dir.filePath("missing.cr2"), {}, &img, &error));
        QVERIFY(!error.isEmpty());
    }
};

ZV_TEST_MAIN_CORE(TestRawDecoder)
#include "tst_rawdecoder.moc"
