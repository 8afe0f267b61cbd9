// The sound's outline under the timeline: levels per frame cell in the strip's scale, moved by
// the offset, and only the cells in view painted however long the timeline is.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "preview/waveformstrip.h"
#include "sound/sounddecoder.h"
#include "sound/waveformpeaks.h"
#include "testsupport.h"
#include "tonewav.h"

namespace
{
// Writes the WAV to a file named by its size in a temporary folder, decodes it and computes its
// peaks. A failed write or open gives a null pointer, which callers check.
std::shared_ptr<const WaveformPeaks> peaksOf(const QByteArray &wav)
{
    // Static, so the folder and its files last for the whole run rather than being removed when
    // one call returns.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t%1.wav").arg(wav.size()));
    if (!zvsound::writeFile(path, wav))
        return {};
    SoundDecoder d;
    if (!d.open(path, 0, 0))
        return {};
    return std::make_shared<const WaveformPeaks>(WaveformPeaks::compute(d));
}
} // namespace

class TestWaveformStrip : public QObject
{
    Q_OBJECT
private slots:
    void levelsLandOnTheirFrames_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("silent");
        QTest::addColumn<QList<int>>("loud");
        // One second of silence, one of tone, one of silence.
        QTest::newRow("25 fps") << 25.0 << 0 << QList<int>{0, 24, 50, 74} << QList<int>{25, 37, 49};
        QTest::newRow("25 fps, offset 10")
            << 25.0 << 10 << QList<int>{0, 34, 60} << QList<int>{35, 59};
        QTest::newRow("24 fps, offset -12")
            << 24.0 << -12 << QList<int>{0, 11, 36} << QList<int>{12, 35};
        QTest::newRow("12.5 fps") << 12.5 << 0 << QList<int>{11, 25} << QList<int>{13, 24};
    }
    void levelsLandOnTheirFrames()
    {
        QFETCH(double, fps);
        QFETCH(int, offset);
        QFETCH(QList<int>, silent);
        QFETCH(QList<int>, loud);
        WaveformStrip strip;
        const auto peaks = peaksOf(zvsound::toneWav(1, 1, 1, 48000, 2, 0.8));
        QVERIFY(peaks && !peaks->isEmpty());
        strip.setPeaks(QVariant::fromValue(peaks));
        QVERIFY(strip.hasPeaks());
        strip.setFps(fps);
        strip.setOffset(offset);
        for (int f : silent) {
            const QPointF l = strip.levelAt(f);
            // The checks read y as the upper level and x as the lower, negative one. Silence lies
            // near zero, and the tone goes past 0.7 on both sides.
            QVERIFY2(l.y() < 0.01 && l.x() > -0.01, qPrintable(QString::number(f)));
        }
        for (int f : loud) {
            const QPointF l = strip.levelAt(f);
            QVERIFY2(l.y() > 0.7 && l.x() < -0.7, qPrintable(QString::number(f)));
        }
    }

    void paintsOnlyTheCellsInView_data()
    {
        QTest::addColumn<double>("contentX");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("start") << 0.0 << 0 << 10;
        // With 60 px cells in a 600 px view, 300030/60 = 5000.5 gives first 5000 and 300630/60 =
        // 5010.5 gives last 5011. At the end, 600000/60 = 10000 is held at 9999, the last of 10000
        // frames.
        QTest::newRow("middle, between cells") << 300030.0 << 5000 << 5011;
        QTest::newRow("end") << 599400.0 << 9990 << 9999;
    }
    void paintsOnlyTheCellsInView()
    {
        QFETCH(double, contentX);
        QFETCH(int, first);
        QFETCH(int, last);
        WaveformStrip strip;
        strip.setPeaks(QVariant::fromValue(peaksOf(zvsound::toneWav(0, 3, 0, 8000, 1))));
        strip.setSize(QSizeF(600, 40));
        strip.setFrameCount(10000);
        strip.setCellWidth(60);
        strip.setContentX(contentX);
        // The mark at frame 5003 lies inside the middle row's range and outside the others.
        QVariantMap marks{{QStringLiteral("5003"), QStringLiteral("AH")}};
        strip.setMarks(marks);
        QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        strip.paint(&p);
        p.end();
        QCOMPARE(strip.paintedFrames(), qMakePair(first, last));
        // The strip's left edge maps to the first painted frame.
        QCOMPARE(strip.frameAt(0), first);
    }
};

ZV_TEST_MAIN(TestWaveformStrip)
#include "tst_waveformstrip.moc"
