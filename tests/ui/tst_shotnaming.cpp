// The file names a shot is asked for under: its number and the picture's and thumbnail's names.
#include "core/ov.h"
#include "testsupport.h"
#include "ui/items/shotnaming.h"

#include <QtTest>

class TestShotNaming : public QObject
{
    Q_OBJECT
private slots:
    void shotNumber_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("awaiting");
        QTest::addColumn<int>("multiple");
        QTest::addColumn<int>("number");
        // The expected numbers fit count + awaiting × (multiple + 1): 5 + 0 = 5, 5 + 2 × 1 = 7,
        // and 5 + 2 × 4 = 13 in the row with copies.
        QTest::newRow("append: the next place")
            << int(Ov::CaptureModeAppend) << 2 << 5 << 0 << 0 << 5;
        QTest::newRow("append past shots waiting for their frames")
            << int(Ov::CaptureModeAppend) << 2 << 5 << 2 << 0 << 7;
        QTest::newRow("append with copies of each shot")
            << int(Ov::CaptureModeAppend) << 2 << 5 << 2 << 3 << 13;
        // Replace ignores shots still waiting: the current frame 2 is kept even with 1 awaiting,
        // and a current of -1 falls back to append's count of 5.
        QTest::newRow("replace: the current frame")
            << int(Ov::CaptureModeReplace) << 2 << 5 << 1 << 0 << 2;
        QTest::newRow("replace without a current frame appends")
            << int(Ov::CaptureModeReplace) << -1 << 5 << 0 << 0 << 5;
    }

    void shotNumber()
    {
        QFETCH(int, mode);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, awaiting);
        QFETCH(int, multiple);
        QFETCH(int, number);
        QCOMPARE(ShotNaming::shotNumber(mode, current, count, awaiting, multiple), number);
    }

    void shotNames_data()
    {
        QTest::addColumn<bool>("useMask");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("full");
        // "tumb" matches the map key "tumbName" that shotNames returns.
        QTest::addColumn<QString>("tumb");
        // Without a mask a name is "frame", the infix, the number padded to six digits, "_", the
        // stamp and the extension.
        QTest::newRow("no mask") << false << "scene"
                                 << "frame_norm_000012_261213210000.png"
                                 << "frame_mini_000012_261213210000.jpg";
        // With a mask the full picture loses the "_norm_" infix and gets a plain "_", while the
        // thumbnail keeps "_mini_".
        QTest::newRow("mask") << true << "scene"
                              << "scene_000012_261213210000.png"
                              << "scene_mini_000012_261213210000.jpg";
        // Slashes are removed from the mask, so "../up/x" becomes "..upx"; the dots stay but can
        // no longer form a directory step.
        QTest::newRow("a mask never makes a path") << true << "../up/x"
                                                   << "..upx_000012_261213210000.png"
                                                   << "..upx_mini_000012_261213210000.jpg";
        // A mask made only of slashes ends up empty, and "frame" takes its place.
        QTest::newRow("an empty mask names frames") << true << "///"
                                                    << "frame_000012_261213210000.png"
                                                    << "frame_mini_000012_261213210000.jpg";
    }

    void shotNames()
    {
        QFETCH(bool, useMask);
        QFETCH(QString, mask);
        QFETCH(QString, full);
        QFETCH(QString, tumb);
        // The number 12 becomes "000012", and the stamp string is copied into both names
        // unchanged.
        const QVariantMap names = ShotNaming::shotNames(12, "261213210000", useMask, mask, "_norm_",
                                                        "_mini_", "png", "jpg");
        QCOMPARE(names.value("fullName").toString(), full);
        QCOMPARE(names.value("tumbName").toString(), tumb);
    }
};

ZV_TEST_MAIN_CORE(TestShotNaming)
#include "tst_shotnaming.moc"
