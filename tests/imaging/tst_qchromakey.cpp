// Blend and grey painting: every blend type drawn over a known background gives the pixels of
// its composition formula; grey replaces colours by weighted bytes and keeps alpha.
#include "core/ov.h"
#include "imaging/qchromakey.h"
#include "testsupport.h"

#include <QPainter>
#include <QtTest>

namespace
{

// Draws the prepared picture over a target filled with the background, and reports the composition
// mode the painter holds after draw, read before the painter ends.
QImage paintOver(const QChromaKey &effect, const QColor &background, const QImage &picture,
                 QPainter::CompositionMode *after = nullptr)
{
    QImage target(picture.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(background);
    QPainter p(&target);
    effect.draw(&p, QRectF(QPointF(0, 0), QSizeF(picture.size())), effect.prepare(picture));
    if (after)
        *after = p.compositionMode();
    p.end();
    return target;
}

QImage solid(const QColor &c, QImage::Format format = QImage::Format_ARGB32)
{
    QImage img(8, 8, format);
    img.fill(c);
    return img;
}

} // namespace

class TestQChromaKey : public QObject
{
    Q_OBJECT

private slots:
    void blendModes_data()
    {
        QTest::addColumn<int>("blend");
        QTest::addColumn<QColor>("expected");
        // Picture (200, 100, 50) over a (128, 128, 128) background.
        QTest::newRow("none") << int(Ov::NoBlend) << QColor(200, 100, 50);
        QTest::newRow("darken") << int(Ov::BlendDarken) << QColor(128, 100, 50);
        // 200 x 128 / 255 is 100.4 and 100 x 128 / 255 is 50.2, giving 100, 50 and 25.
        QTest::newRow("multiply") << int(Ov::BlendMultiply) << QColor(100, 50, 25);
        // Burn gives 255 - 127 x 255 / 200 = 93 for red; green and blue would go below 0 and are
        // held there.
        QTest::newRow("colour burn") << int(Ov::BlendColorBurn) << QColor(93, 0, 0);
        QTest::newRow("lighten") << int(Ov::BlendLighten) << QColor(200, 128, 128);
        // Screen gives a + b - ab / 255: 328 - 100.4 = 228 for red.
        QTest::newRow("screen") << int(Ov::BlendScreen) << QColor(228, 178, 153);
        // Dodge gives 128 x 255 / (255 - a): 593 held at 255 for red, 211 for green, 159 for blue.
        QTest::newRow("colour dodge") << int(Ov::BlendColorDodge) << QColor(255, 211, 159);
        // The background 128 is in the bright half, so overlay screens: 255 - 2 x 127 x 55 / 255 =
        // 200 for red.
        QTest::newRow("overlay") << int(Ov::BlendOverlay) << QColor(200, 101, 51);
        QTest::newRow("soft light draws as lighten")
            << int(Ov::BlendSoftLight) << QColor(200, 128, 128);
        // Here the picture decides: red 200 is screened back to 200, while green and blue are
        // doubled multiplies giving 100 and 50.
        QTest::newRow("hard light") << int(Ov::BlendHardLight) << QColor(200, 100, 50);
        // |200 - 128| = 72, |100 - 128| = 28, |50 - 128| = 78.
        QTest::newRow("difference") << int(Ov::BlendDifference) << QColor(72, 28, 78);
        // a + b - 2ab / 255 gives 127.2, 127.6 and 127.8.
        QTest::newRow("exclusion") << int(Ov::BlendExclusion) << QColor(127, 128, 128);
        // Sums are held at 255: 328 becomes 255, then 228 and 178.
        QTest::newRow("plus") << int(Ov::BlendPlus) << QColor(255, 228, 178);
        QTest::newRow("xor draws as none") << int(Ov::BlendXor) << QColor(200, 100, 50);
        QTest::newRow("unknown draws as none") << 99 << QColor(200, 100, 50);
    }

    void blendModes()
    {
        QFETCH(int, blend);
        QFETCH(QColor, expected);
        QChromaKey effect;
        effect.setBlendType(blend);
        effect.setEnabled(true);
        // Starts at Clear so only a real read of the painter can pass the SourceOver check.
        QPainter::CompositionMode after = QPainter::CompositionMode_Clear;
        const QImage out =
            paintOver(effect, QColor(128, 128, 128), solid(QColor(200, 100, 50)), &after);
        const QColor got = out.pixelColor(3, 3);
        auto near = [](int a, int b) { return qAbs(a - b) <= 1; };
        QVERIFY2(
            near(got.red(), expected.red()) && near(got.green(), expected.green()) &&
                near(got.blue(), expected.blue()),
            qPrintable(
                QStringLiteral("got %1,%2,%3").arg(got.red()).arg(got.green()).arg(got.blue())));
        QCOMPARE(got.alpha(), 255);
        // After draw the painter must be back at SourceOver.
        QCOMPARE(after, QPainter::CompositionMode_SourceOver);
    }

    void multiplyHalvesMidGrey()
    {
        QChromaKey effect;
        effect.setBlendType(Ov::BlendMultiply);
        effect.setEnabled(true);
        const QImage out = paintOver(effect, QColor(128, 128, 128), solid(QColor(128, 128, 128)));
        // 128 x 128 / 255 = 64.25.
        QCOMPARE(out.pixelColor(0, 0), QColor(64, 64, 64));
    }

    void disabledEffectDrawsPlainly()
    {
        QChromaKey effect;
        effect.setBlendType(Ov::BlendMultiply);
        effect.setGrayscale(true);
        // Multiply over white would keep red anyway; enabled grey would give 39, so pure red shows
        // the whole effect is off.
        QCOMPARE(paintOver(effect, Qt::white, solid(QColor(255, 0, 0))).pixelColor(1, 1),
                 QColor(255, 0, 0));
    }

    void greyWeightsBytesInMemoryOrder_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("grey");
        QTest::newRow("red") << QColor(255, 0, 0) << 39;
        QTest::newRow("green") << QColor(0, 255, 0) << 127;
        QTest::newRow("blue") << QColor(0, 0, 255) << 87;
        QTest::newRow("white") << QColor(255, 255, 255) << 255;
    }

    void greyWeightsBytesInMemoryOrder()
    {
        QFETCH(QColor, colour);
        QFETCH(int, grey);
        QChromaKey effect;
        effect.setGrayscale(true);
        effect.setBlendType(Ov::BlendMultiply); // ignored in grey mode
        effect.setEnabled(true);
        QPainter::CompositionMode after = QPainter::CompositionMode_Clear;
        // The opaque RGB32 picture covers the dark background fully, so the result is the grey
        // alone.
        const QImage out =
            paintOver(effect, QColor(10, 10, 10), solid(colour, QImage::Format_RGB32), &after);
        QCOMPARE(out.pixelColor(2, 2), QColor(grey, grey, grey));
        QCOMPARE(after, QPainter::CompositionMode_SourceOver);
    }

    void greyKeepsAlpha()
    {
        QImage half(4, 4, QImage::Format_ARGB32);
        half.fill(QColor(255, 0, 0, 128));
        // toGrey works on its own, without a painter.
        const QImage g = QChromaKey::toGrey(half);
        QCOMPARE(qAlpha(g.pixel(1, 1)), 128);
        QCOMPARE(qRed(g.pixel(1, 1)), 39);
        QCOMPARE(qBlue(g.pixel(1, 1)), 39);
        QVERIFY(QChromaKey::toGrey(QImage()).isNull());
    }

    void compositionModeTable()
    {
        // Soft light shares lighten's mode; xor and unknown numbers fall back to SourceOver.
        QCOMPARE(QChromaKey::compositionMode(Ov::BlendSoftLight),
                 QChromaKey::compositionMode(Ov::BlendLighten));
        QCOMPARE(QChromaKey::compositionMode(Ov::BlendXor), QPainter::CompositionMode_SourceOver);
        QCOMPARE(QChromaKey::compositionMode(-1), QPainter::CompositionMode_SourceOver);
        QCOMPARE(QChromaKey::compositionMode(Ov::BlendPlus), QPainter::CompositionMode_Plus);
    }
};

ZV_TEST_MAIN(TestQChromaKey)
#include "tst_qchromakey.moc"
