// Where an additional window goes the first time it opens: beside its owner, on a screen, whole.
#include "app/windowgeometry.h"

#include <QtTest>

class TestWindowGeometry : public QObject
{
    Q_OBJECT
private slots:
    void besideTheOwner_data()
    {
        // Each row gives the owner's rectangle, the new window's size, the screens' rectangles and
        // the rectangle expected.
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> one{QRect(0, 0, 1920, 1080)};
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        // 1280 + 640 = 1920 exactly, so the window fits to the owner's right.
        QTest::newRow("room on the right")
            << QRect(0, 0, 1280, 800) << QSize(640, 420) << one << QRect(1280, 0, 640, 420);
        QTest::newRow("room on the left only")
            << QRect(700, 100, 1220, 800) << QSize(640, 420) << one << QRect(60, 100, 640, 420);
        // Below the owner's top, 900 + 420 would pass 1080, so the window is lifted to 1080 − 420
        // = 660.
        QTest::newRow("owner low on the screen: kept on it")
            << QRect(0, 900, 1000, 180) << QSize(640, 420) << one << QRect(1000, 660, 640, 420);
        // The window is centred on the second screen: 1920 + (1280 − 640) / 2 = 2240 and (1024 −
        // 420) / 2 = 302.
        QTest::newRow("no room beside: the other screen")
            << QRect(0, 0, 1920, 1080) << QSize(640, 420) << two << QRect(2240, 302, 640, 420);
        QTest::newRow("owner on the second screen, room on its left")
            << QRect(2500, 0, 700, 900) << QSize(500, 420) << two << QRect(2000, 0, 500, 420);
        // With no room anywhere, the window goes to the corner: 1920 − 640 = 1280 and 1080 − 420 =
        // 660.
        QTest::newRow("no room anywhere: the bottom right corner")
            << QRect(0, 0, 1920, 1080) << QSize(640, 420) << one << QRect(1280, 660, 640, 420);
        QTest::newRow("larger than the screen")
            << QRect(0, 0, 800, 600) << QSize(3000, 2000) << one << QRect(0, 0, 1920, 1080);
    }
    void besideTheOwner()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, size);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, expected);
        const QRect placed = WindowGeometry::beside(owner, size, screens);
        QCOMPARE(placed, expected);
        // Whatever placement is chosen, it must lie whole inside at least one screen.
        bool onAScreen = false;
        for (const QRect &screen : screens)
            onAScreen = onAScreen || screen.contains(placed);
        QVERIFY(onAScreen);
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
