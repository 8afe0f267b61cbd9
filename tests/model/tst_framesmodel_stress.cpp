// A list view attached to the frames model while a long random sequence of single edits, bulk
// actions, undos and redos runs: no crash, no complaint from the model tester or the view, and
// undoing everything gives back the first state exactly (redoing everything the last).
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "framesfixture.h"
#include "testsupport.h"

using zvframes::Fixture;
using zvframes::state;

class TestFramesStress : public QObject
{
    Q_OBJECT
private slots:
    void randomEditsWithAttachedView();
};

// Builds a QML ListView over the fixture's model, then runs ten rounds of random edits, undos,
// redos and bulk actions. A round ends once the history holds 240 steps. Every 25 edits the view
// is checked against the model. At the end of a round, everything is undone and the result is
// compared with the round's first state, then everything is redone and compared with its last.
void TestFramesStress::randomEditsWithAttachedView()
{
    Fixture f(60);
    QTemporaryDir dir;
    const QString qml = dir.filePath(QStringLiteral("Timeline.qml"));
    {
        QFile file(qml);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // cacheBuffer 0 keeps only on-screen delegates alive, so row changes create and destroy
        // delegates often. A role the model lacks for a required property gives a QML warning,
        // which fails the test at the end. The text begins with capFull, which is why viewAgrees
        // checks only a prefix: the group and mirrored suffixes may follow.
        file.write(R"(import QtQuick
ListView {
    width: 300; height: 600
    model: framesModel
    cacheBuffer: 0
    delegate: Text {
        required property int index
        required property string capFull
        required property bool ingroup
        required property bool mirrored
        height: 12
        text: capFull + (ingroup ? "*" : "") + (mirrored ? "m" : "")
    }
})");
    }
    QQuickView view;
    QStringList qmlWarnings;
    // Every engine warning is kept, so the final check can report the whole list at once.
    connect(view.engine(), &QQmlEngine::warnings, this, [&](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors)
            qmlWarnings << e.toString();
    });
    // The context property must exist before setSource, or the model binding would not find
    // framesModel when the file loads.
    view.rootContext()->setContextProperty(QStringLiteral("framesModel"), f.model.get());
    view.setSource(QUrl::fromLocalFile(qml));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.show();
    QQuickItem *list = view.rootObject();
    QVERIFY(list);

    auto viewAgrees = [&] {
        // The view batches model changes until its next frame; apply them now.
        QMetaObject::invokeMethod(list, "forceLayout");
        if (list->property("count").toInt() != f->rowCount()) {
            qWarning() << "count" << list->property("count") << f->rowCount();
            return false;
        }
        // Only the first five rows are compared. A scrolled view may not have created their
        // delegates, which is why a null item is skipped rather than failed.
        for (int row = 0; row < std::min(5, f->rowCount()); ++row) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, row));
            if (!item)
                continue; // not instantiated (scrolled away)
            const QString text = item->property("text").toString();
            if (!text.startsWith(zvframes::capAt(*f.model, row))) {
                qWarning() << "row" << row << text << zvframes::capAt(*f.model, row);
                return false;
            }
        }
        return true;
    };

    // A fixed seed makes the whole random sequence repeat the same way on every run.
    QRandomGenerator rng(20261213);
    // pick(n) gives 0 to n-1, and 0 when n is zero or less. pick(n + 1) - 1 therefore spans -1 to
    // n-1.
    auto pick = [&](int n) { return n > 0 ? int(rng.bounded(n)) : 0; };
    int edits = 0;
    // Captions count up from 1000, so each appended or modified frame gets a caption no other
    // frame has.
    int names = 1000;
    for (int round = 0; round < 10; ++round) {
        // Each round starts from a fresh history, as after opening a project.
        f->setLoaded(false);
        f->setLoaded(true);
        const QStringList first = state(*f.model);
        // The loop counts history steps, not loop passes. An undo or redo moves the current step
        // without adding one, and an edit after undos drops the undone tail. The number of passes
        // per round therefore varies.
        while (f->undoCount() < 240) {
            const int n = f->rowCount();
            const int op = pick(100);
            // Appending is forced below ten rows so that there are always frames to pick from. Out
            // of 100, the shares are: append 14, remove 10, move 16, modify 8, mirror 5, duplicate
            // 4, cleanup 3, hide 3, undo 15, redo 10, bulk action 12.
            if (n < 10 || op < 14) {
                f->appendFrame({{QStringLiteral("capFull"), QString::number(names++)}}, false,
                               pick(n + 1) - 1);
            } else if (op < 24) {
                f->removeSingleFrame(pick(n), true, true);
            } else if (op < 40) {
                f->moveSingleFrame(pick(n), pick(n + 1) - 1, true);
            } else if (op < 48) {
                f->modifyFrame({{QStringLiteral("capFull"), QString::number(names++)},
                                {QStringLiteral("phase"), pick(9)}},
                               pick(n));
            } else if (op < 53) {
                f->switchMirroredOnSingleFrame(pick(n));
            } else if (op < 57) {
                f->duplicateSingleFrame(pick(n), Ov::CaptureModeAppend, pick(n), true, 1 + pick(3));
            } else if (op < 60) {
                f->setCurrentIndex(pick(n));
                f->cleanupCurrentFrame();
            } else if (op < 63) {
                f->setCurrentIndex(pick(n));
                f->hideCurrentFrame();
            } else if (op < 78) {
                for (int k = 0; k < 1 + pick(3); ++k)
                    f->undo();
            } else if (op < 88) {
                for (int k = 0; k < 1 + pick(3); ++k)
                    f->redo();
            } else {
                // A bulk action over a random selection, sometimes stopped half-way.
                f->dismiss();
                // The dismiss must be finished before a new selection is built for the bulk
                // action.
                QVERIFY(zvframes::waitIdle(*f.model));
                // The group spans at most nine frames: for example, a=3 and b=20 give the range 3
                // to 11.
                const int a = pick(n), b = pick(n);
                if (pick(2))
                    f->addRangeToGroup(std::min(a, b),
                                       std::min(std::max(a, b), std::min(a, b) + 8));
                else
                    for (int k = 0; k < 1 + pick(5); ++k)
                        f->switchSelectionOnSingleFrame(pick(n));
                f->setCurrentIndex(pick(n));
                static const int actions[] = {Ov::ActDelete,
                                              Ov::ActMoveFrames,
                                              Ov::ActDuplicateFrames,
                                              Ov::ActDuplicateAndMoveFrames,
                                              -1,
                                              -2};
                // -1 and -2 pick the two selection calls that do not go through
                // actionOnSelectedFrames.
                const int action = actions[pick(6)];
                if (action == -1) {
                    f->setSelectedMirrored();
                } else if (action == -2) {
                    f->cleanSelectedRefFrames();
                } else {
                    f->setDuplicateQuantity(1 + pick(2));
                    if (pick(3) == 0)
                        QTimer::singleShot(0, f.model.get(), [&] { f->stopThreadAction(); });
                    f->actionOnSelectedFrames(action);
                }
                // Each edit must finish before the next one, or the history count and row count
                // read at the top of the loop could be stale.
                QVERIFY(zvframes::waitIdle(*f.model));
                if (pick(2))
                    f->searchStaticness(-1, -1);
            }
            ++edits;
            // The one-millisecond wait lets queued events run before the view is compared.
            if (edits % 25 == 0) {
                QTest::qWait(1);
                QVERIFY2(viewAgrees(), "the list view does not show the model");
            }
        }
        // A running staticness search could still change the model, so states are taken only once
        // it and any other work have ended.
        QTRY_VERIFY(!f->staticnessSearchRunning());
        QVERIFY(zvframes::waitIdle(*f.model));
        // undoCurrent runs from -1, with everything undone, to undoCount - 1 at the newest step.
        // This loop moves to the newest step.
        while (f->undoCurrent() < f->undoCount() - 1)
            f->redo();
        const QStringList last = state(*f.model);
        while (f->undoCurrent() >= 0)
            f->undo();
        // first was taken right after the reload, so undoing every step must give back exactly the
        // state before the round's first edit.
        QCOMPARE(state(*f.model), first);
        QTest::qWait(1);
        QVERIFY(viewAgrees());
        while (f->undoCurrent() < f->undoCount() - 1)
            f->redo();
        QCOMPARE(state(*f.model), last);
    }
    // At least 2000 loop passes must have run over the ten rounds.
    QVERIFY2(edits >= 2000, qPrintable(QString::number(edits)));
    QVERIFY2(qmlWarnings.isEmpty(), qPrintable(qmlWarnings.join(QLatin1Char('\n'))));
}

ZV_TEST_MAIN(TestFramesStress)
#include "tst_framesmodel_stress.moc"
