// The histogram item: what it accepts, how maxCoeff is kept in range, and the bars it paints.
#include "qmlgate.h"
#include "scopes/histogram.h"
#include "testsupport.h"
#include "ui/itemscene.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace
{

// Paints the item into a transparent ARGB image of the item's size, with the size cut to whole
// pixels, so any pixel whose alpha is not zero was drawn by paint() and nothing else.
QImage render(Histogram &item)
{
    QImage img(int(item.width()), int(item.height()), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    item.paint(&p);
    return img;
}

// Counts the pixels that are not fully transparent, which measures the painted area whatever the
// colours are.
int opaquePixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) != 0;
    return n;
}

// 256 shares and their maximum, with the given shares set.
QVariantList shares(const QList<QPair<int, double>> &set)
{
    QVariantList list;
    for (int i = 0; i < 256; ++i)
        list.append(0.0);
    // Starts at 0, so an empty set yields a maximum of 0. For example, {{10, 0.5}, {20, 0.25}}
    // appends 0.5 as the 257th entry.
    double top = 0;
    for (const auto &[i, v] : set) {
        list[i] = v;
        top = qMax(top, v);
    }
    list.append(top);
    return list;
}

} // namespace

class TestHistogram : public QObject
{
    Q_OBJECT
private slots:
    // A value below 0.05 is raised to 0.05, and one above 1 is lowered to 1. A NaN leaves 1. Only
    // a value that ends away from the default 1.0 emits maxCoeffChanged, so writing 3.0, 1.0 or
    // NaN emits nothing.
    void maxCoeffIsClamped_data()
    {
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("kept");
        QTest::addColumn<int>("notices");
        QTest::newRow("too small") << 0.01 << 0.05 << 1;
        QTest::newRow("lower bound") << 0.05 << 0.05 << 1;
        QTest::newRow("zero") << 0.0 << 0.05 << 1;
        QTest::newRow("negative") << -2.0 << 0.05 << 1;
        QTest::newRow("inside") << 0.5 << 0.5 << 1;
        QTest::newRow("too large") << 3.0 << 1.0 << 0;
        QTest::newRow("one") << 1.0 << 1.0 << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0;
    }

    void maxCoeffIsClamped()
    {
        QFETCH(double, written);
        QFETCH(double, kept);
        QFETCH(int, notices);
        Histogram h;
        // The default is checked first because the expected signal counts are relative to it.
        QCOMPARE(h.maxCoeff(), 1.0);
        QSignalSpy changed(&h, &Histogram::maxCoeffChanged);
        h.setMaxCoeff(written);
        QCOMPARE(h.maxCoeff(), kept);
        QCOMPARE(changed.count(), notices);
    }

    void notRunningIgnoresDataAndShowsNothing()
    {
        Histogram h;
        h.setSize(QSizeF(256, 50));
        QVERIFY(!h.running());
        const QVariantList data = shares({{10, 0.5}, {200, 0.25}});
        h.setHistogramData(data);
        QVERIFY(h.histogramData().isEmpty());
        QCOMPARE(opaquePixels(render(h)), 0);

        QSignalSpy running(&h, &Histogram::runningChanged);
        h.setRunning(true);
        // A second, identical setRunning(true) must not signal again, so the count stays 1.
        h.setRunning(true);
        QCOMPARE(running.count(), 1);
        h.setHistogramData(data);
        QCOMPARE(h.histogramData(), data);
        QVERIFY(opaquePixels(render(h)) > 0);
        // Stopping blanks the painting even though data was accepted while running.
        h.setRunning(false);
        QCOMPARE(running.count(), 2);
        QCOMPARE(opaquePixels(render(h)), 0);
    }

    // At a width of 256, bar i is column i. Height scales as share / maximum / maxCoeff times the
    // item height: 0.5 / 0.5 fills all 100 rows, and 0.25 / 0.5 fills rows 50 to 99. The top pixel
    // of each bar is the body colour darkened by 200.
    void barsAndCaps()
    {
        Histogram h;
        h.setSize(QSizeF(256, 100)); // one pixel per bar
        h.setBodyColor(QColor(200, 0, 0));
        const QColor body(200, 0, 0);
        const QColor cap = body.darker(200);
        h.setRunning(true);
        h.setHistogramData(shares({{10, 0.5}, {20, 0.25}}));
        QImage img = render(h);
        QCOMPARE(img.pixelColor(10, 0), cap); // the tallest bar reaches the top
        QCOMPARE(img.pixelColor(10, 1), body);
        QCOMPARE(img.pixelColor(10, 99), body);
        QCOMPARE(img.pixelColor(20, 49).alpha(), 0); // half as tall
        QCOMPARE(img.pixelColor(20, 50), cap);
        QCOMPARE(img.pixelColor(20, 99), body);
        QCOMPARE(img.pixelColor(15, 99).alpha(), 0);
        QCOMPARE(opaquePixels(img), 100 + 50);

        // Half the coefficient doubles the bars; the tall one is clipped at the top.
        h.setMaxCoeff(0.5);
        // With maxCoeff 0.5, bar 20 grows to 100 rows and bar 10 would reach 200. Bar 10 is cut at
        // the top edge, so its cap falls outside the image and row 0 shows body colour. Two full
        // columns make 200 pixels.
        img = render(h);
        QCOMPARE(img.pixelColor(20, 0), cap);
        QCOMPARE(img.pixelColor(10, 0), body);
        QCOMPARE(opaquePixels(img), 200);
    }

    void bodyColorSetsBothBrushes()
    {
        Histogram h;
        QCOMPARE(h.bodyColor(), QColor(QStringLiteral("#99ff5544")));
        QSignalSpy changed(&h, &Histogram::bodyColorChanged);
        h.setBodyColor(QColor(0, 0, 180));
        QCOMPARE(changed.count(), 1);
        h.setSize(QSizeF(256, 10));
        h.setRunning(true);
        // One share of 1.0 at index 0, with a maximum of 1.0, fills column 0 over all 10 rows: the
        // cap at row 0 and the body at row 9.
        h.setHistogramData(shares({{0, 1.0}}));
        const QImage img = render(h);
        QCOMPARE(img.pixelColor(0, 0), QColor(0, 0, 180).darker(200));
        QCOMPARE(img.pixelColor(0, 9), QColor(0, 0, 180));
    }

    // The last entry is taken as the maximum. A list with fewer than two entries, or whose last
    // entry is not a positive number, must paint nothing.
    void listsThatPaintNothing_data()
    {
        QTest::addColumn<QVariantList>("data");
        QTest::newRow("empty") << QVariantList();
        QTest::newRow("one entry") << QVariantList{0.5};
        QTest::newRow("maximum zero") << QVariantList{0.5, 0.0};
        QTest::newRow("maximum negative") << QVariantList{0.5, -1.0};
        QTest::newRow("maximum not a number") << QVariantList{0.5, QStringLiteral("top")};
        QTest::newRow("maximum missing") << QVariantList{0.5, QVariant()};
    }

    void listsThatPaintNothing()
    {
        QFETCH(QVariantList, data);
        Histogram h;
        h.setSize(QSizeF(256, 40));
        h.setRunning(true);
        h.setHistogramData(data);
        QCOMPARE(opaquePixels(render(h)), 0);
    }

    void resizingRescalesTheBars()
    {
        Histogram h;
        h.setSize(QSizeF(256, 20));
        h.setBodyColor(Qt::black);
        h.setRunning(true);
        h.setHistogramData(shares({{100, 0.2}}));
        // A share of 0.2 against a maximum of 0.2 fills the full 20 rows of one column. At 512 by
        // 40 the bar spans two columns of 40 rows, which gives 80 pixels.
        QCOMPARE(opaquePixels(render(h)), 20);
        h.setSize(QSizeF(512, 40)); // bars two pixels wide, twice as tall
        QCOMPARE(opaquePixels(render(h)), 80);
    }

    void loadsUnderItsImportName()
    {
        zvtest::QmlWarningCollector collector;
        // maxCoeff: 3 must be clamped to 1. The data is set after running turns true, or it would
        // be dropped. The Text binding reads each property from QML, so a property QML cannot read
        // would raise a warning.
        zvtest::ItemScene scene(R"(
import QtQuick
import Histogram 1.0
Item {
    width: 300; height: 120
    Histogram { id: histo; objectName: "histo"; anchors.fill: parent; maxCoeff: 3
        bodyColor: "white"
        Component.onCompleted: { running = true; histogramData = [0.5, 0.25, 0.5] } }
    Text { text: histo.running + " " + histo.maxCoeff + " " + histo.histogramData.length
        + " " + histo.bodyColor }
}
)");
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *histo = scene.find<Histogram>("histo");
        QVERIFY(histo);
        QCOMPARE(histo->maxCoeff(), 1.0);
        QCOMPARE(histo->histogramData().size(), 3);
        // Lets pending bindings and warnings arrive before both warning lists are checked.
        QCoreApplication::processEvents();
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
