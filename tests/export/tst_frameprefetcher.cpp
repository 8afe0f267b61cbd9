// How many frames an export prepares ahead: enough to keep the cores busy, never more than its
// memory budget holds, whatever the number of cores.
#include "core/ov.h"
#include "export/frameprefetcher.h"
#include "exportfixtures.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace exporttest;

class TestFramePrefetcher : public QObject
{
    Q_OBJECT
private slots:
    void lookAheadStaysWithinTheBudget_data()
    {
        QTest::addColumn<qint64>("frameBytes");
        // In the expected column, -1 stands for defaultLookAhead(), which depends on the machine;
        // the other values are fixed counts.
        QTest::addColumn<int>("expected"); // -1: the machine's default
        const qint64 budget = FramePrefetcher::MemoryBudget;
        // Zero frame bytes means the size is unknown, and 1080p frames are small enough, so both
        // keep the default. A third of the budget allows at most 3 frames, capped by the default.
        // Just over half allows 1. 16383² frames do not fit even once, so the look-ahead is 0.
        QTest::newRow("unknown size") << qint64(0) << -1;
        QTest::newRow("1080p frames") << qint64(4) * 2 * 1920 * 1080 << -1;
        QTest::newRow("a third of the budget") << budget / 3 << std::min(3, FramePrefetcher::defaultLookAhead());
        QTest::newRow("just over half") << budget / 2 + 1 << 1;
        QTest::newRow("16383 x 16383 frames") << qint64(4) * 2 * 16383 * 16383 << 0;
    }
    void lookAheadStaysWithinTheBudget()
    {
        QFETCH(qint64, frameBytes);
        QFETCH(int, expected);
        const int n = FramePrefetcher::lookAheadFor(frameBytes);
        QCOMPARE(n, expected < 0 ? FramePrefetcher::defaultLookAhead() : expected);
        // Whatever the default, the frames prepared ahead never together exceed the memory budget.
        if (frameBytes > 0)
            QVERIFY(qint64(n) * frameBytes <= FramePrefetcher::MemoryBudget);
    }

    void aFrameHoldsItsPictureAndItsCanvases_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<qint64>("pixels"); // held at once, 4 bytes each
        // The source picture is 400 x 300 and the crop is 200 x 100. The canvas held besides the
        // picture depends on the policy: the crop itself; crop plus the full target when resizing;
        // 200 x 150 when fitting the width 200 (300 · 200 / 400); and 133 x 100 when fitting the
        // height 100 (400 · 100 / 300 = 133.3).
        const qint64 source = 400 * 300, crop = 200 * 100;
        QTest::newRow("cropped") << int(Ov::ExportPolicyCropped) << QSize() << source + crop;
        QTest::newRow("cropped and resized to 16383 x 16383")
            << int(Ov::ExportPolicyCroppedAndResized) << QSize(16383, 16383)
            << source + crop + qint64(16383) * 16383;
        QTest::newRow("fit by width") << int(Ov::ExportPolicyFitByWidth) << QSize() << source + 200 * 150;
        QTest::newRow("fit by height") << int(Ov::ExportPolicyFitByHeight) << QSize() << source + 133 * 100;
    }
    void aFrameHoldsItsPictureAndItsCanvases()
    {
        QFETCH(int, policy);
        QFETCH(QSize, target);
        QFETCH(qint64, pixels);
        QTemporaryDir dir;
        const QString picture = dir.path() + "/f.png";
        QVERIFY(quadrants(400, 300).save(picture));
        ExportPolicy::Settings s;
        s.policy = policy;
        s.crop = QSize(200, 100);
        s.target = target;
        const qint64 bytes = FramePrefetcher::frameBytes({{0, 0, picture, false}}, s);
        // Allows 300 pixels (4 bytes each) of slack for rounding in the scaled sizes.
        QVERIFY2(std::abs(bytes - 4 * pixels) <= 4 * 300, qPrintable(QString::number(bytes)));
    }
};

ZV_TEST_MAIN(TestFramePrefetcher)
#include "tst_frameprefetcher.moc"
