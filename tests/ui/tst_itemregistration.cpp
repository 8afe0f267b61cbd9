// Every small item is reachable under its own import name and loads without a QML warning,
// the way the interface documents import them.
#include "itemscene.h"
#include "preview/cyclobar.h"
#include "preview/progress.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "ui/items/aslider.h"
#include "ui/items/cursorshapearea.h"
#include "ui/items/qnumimput.h"
#include "ui/items/wheelarea.h"

#include <QApplication>
#include <QtTest>

// The one test loads every item in a single document and checks the C++ objects behind them.
class TestItemRegistration : public QObject
{
    Q_OBJECT
private slots:
    void allItemsLoadUnderTheirImportNames()
    {
        // It is made before the scene, so it is already collecting while the document loads.
        zvtest::QmlWarningCollector collector;
        // Each element imports its own module name and reads at least one property, signal or enum
        // from it, such as displayedValue, hotPoint, the time parts and Progress.HandlerRangeEnd.
        // An unknown name would surface as an error or warning.
        zvtest::ItemScene scene(R"(
import QtQuick
import Aslider 1.0
import QNumImput 1.0
import WheelArea 1.0
import CursorShapeArea 1.0
import Progress 1.0
import CycloBarC 1.0
Item {
    width: 300; height: 200
    Aslider { objectName: "slider"; width: 100; height: 10; value: 3
        property real shown: displayedValue + shift }
    QNumImput { objectName: "num"; width: 50; height: 10; value: 2.5 }
    WheelArea { objectName: "wheel"; anchors.fill: parent
        onVerticalWheel: (delta) => {}; onHorizontalWheel: (delta) => {} }
    CursorShapeArea { objectName: "cursor"; width: 10; height: 10; cursorShape: Qt.IBeamCursor
        property point hot: hotPoint }
    Progress { objectName: "progress"; width: 100; height: 5; total: 10; current: 4
        property string clock: hours + ":" + minutes + ":" + seconds + "." + mSeconds
        property int handle: Progress.HandlerRangeEnd }
    CycloBarC { objectName: "ring"; value: 40; color: "steelblue" }
}
)");
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        QVERIFY(scene.find<ASlider>("slider"));
        QVERIFY(scene.find<QNumImput>("num"));
        QVERIFY(scene.find<WheelArea>("wheel"));
        // The enum and colour values written in the document must arrive unchanged on the C++
        // objects.
        QCOMPARE(scene.find<CursorShapeArea>("cursor")->cursorShape(), Qt::IBeamCursor);
        QCOMPARE(scene.find<Progress>("progress")->property("handle").toInt(),
                 int(Progress::HandlerRangeEnd));
        QCOMPARE(scene.find<CycloBar>("ring")->color(), QColor("steelblue"));
        // Processing events lets any warnings raised after loading arrive before both lists are
        // checked.
        QCoreApplication::processEvents();
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestItemRegistration)
#include "tst_itemregistration.moc"
