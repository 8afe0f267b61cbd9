// The timeline overview as one painted item: flags follow the model's changes row by row, and
// a marked frame keeps its mark in the picture even when frames outnumber pixels.
#include "ui/items/overviewstrip.h"
#include "testsupport.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

namespace {
// Each row's flags come from these three roles: a static value of -1 reads as not static, a true
// ingroup as Selected and a true hidden as Hidden.
enum Roles { StaticRole = Qt::UserRole + 1, GroupRole, HiddenRole };

// Builds n rows that all start unflagged (static -1, not in a group, not hidden), so a check
// changes only the rows it names; n of 0 gives an empty model.
std::unique_ptr<QStandardItemModel> framesModel(int n)
{
    auto m = std::make_unique<QStandardItemModel>();
    m->setItemRoleNames({{StaticRole, "static"}, {GroupRole, "ingroup"}, {HiddenRole, "hidden"}});
    for (int i = 0; i < n; ++i) {
        auto *it = new QStandardItem;
        it->setData(-1, StaticRole);
        it->setData(false, GroupRole);
        it->setData(false, HiddenRole);
        m->appendRow(it);
    }
    return m;
}

// Paints the strip into an image of the strip's own size, prefilled black, so any pixel the strip
// does not paint reads black.
QImage render(OverviewStrip &s)
{
    QImage img(int(s.width()), int(s.height()), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    s.paint(&p);
    return img;
}
} // namespace

class TestOverviewStrip : public QObject
{
    Q_OBJECT
private slots:
    void flagsFollowTheModel()
    {
        auto m = framesModel(10);
        OverviewStrip s;
        s.setModel(m.get());
        QCOMPARE(s.count(), 10);
        // A static value of 0, rather than -1, is enough to turn on the Static flag.
        m->item(2)->setData(0, StaticRole);
        m->item(3)->setData(true, GroupRole);
        m->item(4)->setData(true, HiddenRole);
        QCOMPARE(s.flagsAt(2), int(OverviewStrip::Static));
        QCOMPARE(s.flagsAt(3), int(OverviewStrip::Selected));
        QCOMPARE(s.flagsAt(4), int(OverviewStrip::Hidden));
        QCOMPARE(s.flagsAt(5), 0);
        // Rows inserted before and removed: the flags move with their frames.
        auto *front = new QStandardItem;
        front->setData(-1, StaticRole);
        // The new front row shifts every flag down one place, so the group flag set on row 3 is
        // read at row 4; this row sets only the static role.
        m->insertRow(0, front);
        QCOMPARE(s.count(), 11);
        QCOMPARE(s.flagsAt(4), int(OverviewStrip::Selected));
        // Removing rows 0 to 2 of 11 leaves 8, and the group and hidden frames, then at rows 4 and
        // 5, land at rows 1 and 2.
        m->removeRows(0, 3);
        QCOMPARE(s.count(), 8);
        QCOMPARE(s.flagsAt(1), int(OverviewStrip::Selected));
        QCOMPARE(s.flagsAt(2), int(OverviewStrip::Hidden));
        m->clear();
        QCOMPARE(s.count(), 0);
    }

    // indexAt maps a position across the 500-pixel width to a row: 250 px is half way, so row 50
    // of 100 or row 5000 of 10000. Positions past the end stay on the last row, and with no rows
    // the result is -1.
    void indexAtCoversTheWidth_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("index");
        QTest::newRow("start") << 100 << 0.0 << 0;
        QTest::newRow("middle") << 100 << 250.0 << 50;
        QTest::newRow("end") << 100 << 500.0 << 99;
        QTest::newRow("beyond") << 100 << 900.0 << 99;
        QTest::newRow("many") << 10000 << 250.0 << 5000;
        QTest::newRow("none") << 0 << 10.0 << -1;
    }

    void indexAtCoversTheWidth()
    {
        QFETCH(int, frames);
        QFETCH(qreal, x);
        QFETCH(int, index);
        auto m = framesModel(frames);
        OverviewStrip s;
        s.setWidth(500);
        s.setHeight(8);
        s.setModel(m.get());
        QCOMPARE(s.indexAt(x), index);
    }

    void oneMarkedFrameAmongTenThousandIsDrawn()
    {
        auto m = framesModel(10000);
        OverviewStrip s;
        s.setWidth(500);
        s.setHeight(8);
        s.setModel(m.get());
        m->item(7003)->setData(true, GroupRole);
        const QImage img = render(s);
        // 7003 / 10000 * 500 = 350.15, so column 350 must carry the selected colour and column 345
        // must not; y 4 is the middle of the 8-pixel height.
        const int x = int(7003.0 / 10000 * 500);
        QCOMPARE(img.pixelColor(x, 4), QColor(0xff, 0x99, 0x00));
        QVERIFY(img.pixelColor(x - 5, 4) != QColor(0xff, 0x99, 0x00));
    }

    void fewFramesGetCells()
    {
        auto m = framesModel(5);
        OverviewStrip s;
        s.setWidth(500);
        s.setHeight(8);
        s.setModel(m.get());
        // With 5 frames over 500 pixels, each frame gets a 100-pixel cell, so x 150 lies in frame
        // 1's cell, now static, and x 50 lies in frame 0's cell, still plain.
        m->item(1)->setData(3, StaticRole);
        const QImage img = render(s);
        QCOMPARE(img.pixelColor(150, 4), QColor(0x2d, 0x7d, 0xe7));
        QCOMPARE(img.pixelColor(50, 4), QColor(0x55, 0x55, 0x55));
    }

    void modelDeletedLeavesAnEmptyStrip()
    {
        auto m = framesModel(5);
        OverviewStrip s;
        s.setModel(m.get());
        // Deleting the model while the strip still holds it must leave the strip reporting no rows
        // and no index.
        m.reset();
        QCOMPARE(s.count(), 0);
        QCOMPARE(s.indexAt(3), -1);
    }
};

ZV_TEST_MAIN(TestOverviewStrip)
#include "tst_overviewstrip.moc"
