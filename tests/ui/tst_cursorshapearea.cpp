// The cursor setter: the shape is applied once per change and shown over the area only.
#include "itemscene.h"
#include "testsupport.h"
#include "ui/items/cursorshapearea.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The area covers the right half of the root, from x 100 to 200. The root's two properties bind to
// the area, so the test reads cursorShape as document code sees it.
const QByteArray cursorDocument = R"(
import QtQuick
import CursorShapeArea 1.0
Item {
    width: 200; height: 100
    CursorShapeArea {
        id: area
        objectName: "area"
        x: 100; y: 0; width: 100; height: 100
        Component.onCompleted: area.setCursorShape(Qt.SizeHorCursor)
    }
    property int shownShape: area.cursorShape
    property point shownHotPoint: area.hotPoint
}
)";

} // namespace

class TestCursorShapeArea : public QObject
{
    Q_OBJECT
private slots:
    // Writing the shape the area already has neither emits nor re-applies it. The item's own
    // cursor and hotPoint follow each real change.
    void sameShapeIsAppliedOnce()
    {
        CursorShapeArea area;
        QSignalSpy changed(&area, &CursorShapeArea::cursorShapeChanged);
        area.setCursorShape(Qt::PointingHandCursor);
        area.setCursorShape(Qt::PointingHandCursor);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(area.cursorShape(), Qt::PointingHandCursor);
        QCOMPARE(area.cursor().shape(), Qt::PointingHandCursor);
        area.setCursorShape(Qt::CrossCursor);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(area.cursorShape(), Qt::CrossCursor);
        QCOMPARE(area.hotPoint(), area.cursor().hotSpot());
    }

    void shapeIsShownOverTheAreaOnly()
    {
        zvtest::ItemScene scene(cursorDocument);
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *area = scene.find<CursorShapeArea>("area");
        QVERIFY(area);
        QCOMPARE(scene.root()->property("shownShape").toInt(), int(Qt::SizeHorCursor));

        // x 150 is inside the area and x 40 is outside it. QTRY polls because the view's cursor
        // changes only after the move event is processed.
        QTest::mouseMove(scene.view(), QPoint(150, 50));
        QTRY_COMPARE(scene.view()->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(scene.view(), QPoint(40, 50));
        QTRY_COMPARE(scene.view()->cursor().shape(), Qt::ArrowCursor);

        // A shape written from the document while the pointer is over the area shows at once.
        QTest::mouseMove(scene.view(), QPoint(160, 50));
        QTRY_COMPARE(scene.view()->cursor().shape(), Qt::SizeHorCursor);
        QSignalSpy changed(area, &CursorShapeArea::cursorShapeChanged);
        // The write goes through the property system as a document binding would. The pointer is
        // still over the area, so the new shape must show without another move.
        area->setProperty("cursorShape", int(Qt::ClosedHandCursor));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(scene.root()->property("shownShape").toInt(), int(Qt::ClosedHandCursor));
        QTRY_COMPARE(scene.view()->cursor().shape(), Qt::ClosedHandCursor);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestCursorShapeArea)
#include "tst_cursorshapearea.moc"
