// Short play on the real window: "L" shows the last N frames that are not hidden, in order, on
// the capture tab's frame layer (read from what that layer shows), one period each at the
// timeline's rate, then the live picture again with the current frame back where it was; with
// loop it repeats until a key stops it; Return stops it and captures; the button and the
// capture pane's settings drive the same play.
#include "capturefixture.h"
#include "preview/rampreview.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QElapsedTimer>

namespace
{

constexpr int kFrames = 10;
constexpr double kFps = 10.0; // a period of 100 ms

struct Seen {
    qint64 at;
    QString name; // bare picture name the frame layer showed
    bool playing; // the short play was showing a frame then
};

} // namespace

class TestShortPlay : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w;
    QElapsedTimer m_clock;
    QList<Seen> m_seen;
    QList<QPair<qint64, bool>> m_showsFrame; // when shortPlayShowsFrame changed, to what
    WebcamGlobal *g() { return m_w->global(); }
    FramesModel *f() { return m_w->framesModel(); }
    QQuickItem *item(const char *name) { return capfix::find(*m_w, QLatin1String(name)); }

    // The frames the layer showed during the play, each run of one name once. A picture
    // replaced within one refresh of a 60 Hz screen is never drawn, so it is not counted:
    // a load that ends a few milliseconds before the next is not something a user sees.
    QStringList shownFrames() const
    {
        QStringList out;
        for (int i = 0; i < m_seen.size(); ++i) {
            const Seen &s = m_seen.at(i);
            if (i + 1 < m_seen.size() && m_seen.at(i + 1).at - s.at < 16)
                continue;
            if (s.playing && (out.isEmpty() || out.last() != s.name))
                out << s.name;
        }
        return out;
    }
    QString seenText() const
    {
        QStringList out;
        for (const Seen &s : m_seen)
            out << QStringLiteral("%1:%2:%3").arg(s.at).arg(s.name).arg(s.playing);
        return out.join(u' ');
    }
    // The layer with the highest z among the visible layers of the camera box.
    QString topLayer()
    {
        QString top;
        qreal z = -1e9;
        for (const char *name : {"capturedLayer", "referenceLayer", "cameraLoader"}) {
            QQuickItem *layer = item(name);
            if (layer && layer->isVisible() && layer->opacity() > 0 && layer->z() > z) {
                z = layer->z();
                top = QLatin1String(name);
            }
        }
        return top;
    }
    static QStringList names(const QList<int> &rows)
    {
        QStringList out;
        for (int r : rows)
            out << QStringLiteral("f%1.png").arg(r);
        return out;
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QVERIFY(capfix::openConnected(m_dir.path(), "shortplay", kFrames, true, m_w, m_collector));
        // The timeline goes to the last frame a second after the project loads: a frame chosen
        // ends a short play, so the tests begin after it.
        QTest::qWait(1500);
        f()->setTimelineFps(kFps);
        f()->setCaptureMode(Ov::CaptureModeAppend);
        f()->setShootMultipleFrames(0);
        QCOMPARE(f()->shortPlayFrames(), 6);
        QVERIFY(!f()->shortPlayLoop());
        auto *preview = qobject_cast<RamPreview *>(item("capturedLayerPreview"));
        QVERIFY(preview);
        m_clock.start();
        // What the frame layer shows, whenever that changes: a picture delivered, or the layer
        // raised or lowered. "playing" when it is the top layer then.
        QQuickItem *layer = item("capturedLayer");
        auto record = [this, preview] {
            m_seen.append({m_clock.elapsed(), QFileInfo(preview->shownImageName()).fileName(),
                           topLayer() == QLatin1String("capturedLayer")});
        };
        connect(preview, &RamPreview::pictureShown, this, record);
        connect(layer, &QQuickItem::zChanged, this, record);
        connect(f(), &FramesModel::shortPlayShowsFrameChanged, this, [this] {
            m_showsFrame.append({m_clock.elapsed(), f()->shortPlayShowsFrame()});
        });
    }
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void init()
    {
        f()->stopShortPlay();
        f()->setShortPlayLoop(false);
        for (int i = 0; i < f()->framesCount(); ++i)
            f()->setValue(i, Ov::Hidden, false);
        g()->setCamboxState(QStringLiteral("liveViewPreviewIsOn"));
        f()->setCurrentIndex(f()->last());
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 30000);
        QTest::qWait(200);
        m_seen.clear();
        m_showsFrame.clear();
    }
    void cleanup()
    {
        QVERIFY2(m_collector->warnings().isEmpty(),
                 qPrintable(m_collector->warnings().join(u'\n')));
    }

    void lastFramesInOrderThenLive_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("six") << 6 << QList<int>{} << QList<int>{4, 5, 6, 7, 8, 9};
        QTest::newRow("hidden skipped") << 4 << QList<int>{7, 9} << QList<int>{4, 5, 6, 8};
        QTest::newRow("one") << 1 << QList<int>{} << QList<int>{9};
        QTest::newRow("more than there are")
            << 50 << QList<int>{0} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    void lastFramesInOrderThenLive()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, hidden);
        QFETCH(QList<int>, expected);
        for (int row : hidden)
            f()->setValue(row, Ov::Hidden, true);
        f()->setShortPlayFrames(count);
        const int current = f()->currentIndex();
        QCOMPARE(topLayer(), QStringLiteral("cameraLoader"));

        const qint64 pressed = m_clock.elapsed();
        uifix::key(*m_w, Qt::Key_L);
        QVERIFY(f()->shortPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!f()->shortPlaying(), 20000);
        QTest::qWait(150);

        QCOMPARE(shownFrames(), names(expected));
        // Each frame had its period: the live picture came back no sooner than N periods on.
        QVERIFY(!m_showsFrame.isEmpty() && !m_showsFrame.last().second);
        const double period = 1000.0 / kFps;
        QVERIFY2(m_showsFrame.last().first - pressed >= qint64(expected.size() * period) - 10,
                 qPrintable(QString::number(m_showsFrame.last().first - pressed)));
        // Then the live picture, and the current frame where it was.
        QCOMPARE(m_showsFrame.size(), 2);
        QCOMPARE(topLayer(), QStringLiteral("cameraLoader"));
        QCOMPARE(f()->currentIndex(), current);
    }

    void loopsUntilAKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("L") << int(Qt::Key_L);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void loopsUntilAKey()
    {
        QFETCH(int, key);
        f()->setShortPlayFrames(3);
        f()->setShortPlayLoop(true);
        const int current = f()->currentIndex();
        const QString state = g()->camboxState();
        uifix::key(*m_w, Qt::Key_L);
        const QStringList round = names({7, 8, 9});
        QTRY_VERIFY2_WITH_TIMEOUT(shownFrames().size() >= 7, qPrintable(seenText()), 20000);
        QCOMPARE(shownFrames().mid(0, 7), round + round + round.mid(0, 1));
        // Between the rounds the live picture showed, as long as the frames took.
        QVERIFY(m_showsFrame.size() >= 3);
        QCOMPARE(m_showsFrame.at(1).second, false);
        QCOMPARE(m_showsFrame.at(2).second, true);
        QStringList changes;
        for (const auto &c : std::as_const(m_showsFrame))
            changes << QStringLiteral("%1:%2").arg(c.first).arg(c.second);
        // The second round starts when the frames and the live picture have had 3 periods
        // each (a late change may shorten what it was late for, never shift what follows).
        QVERIFY2(m_showsFrame.at(1).first - m_showsFrame.at(0).first >= 3 * 100 - 10,
                 qPrintable(changes.join(u' ')));
        QVERIFY2(m_showsFrame.at(2).first - m_showsFrame.at(0).first >= 6 * 100 - 10,
                 qPrintable(changes.join(u' ')));
        QVERIFY(f()->shortPlaying());

        uifix::key(*m_w, key);
        QVERIFY(!f()->shortPlaying());
        QVERIFY(!f()->shortPlayShowsFrame());
        // The key only stopped the play.
        QCOMPARE(f()->currentIndex(), current);
        QCOMPARE(g()->camboxState(), state);
        // Nothing of the play shows any more (the layer may still load the current frame).
        const int seen = int(m_seen.size());
        QTest::qWait(400);
        for (int i = seen; i < m_seen.size(); ++i)
            QVERIFY2(!m_seen.at(i).playing, qPrintable(seenText()));
        QCOMPARE(topLayer(), QStringLiteral("cameraLoader"));
    }

    // With onion skin on too: the strip does not follow the play, so nothing it would load
    // holds the shot back.
    void returnStopsAndCaptures()
    {
        g()->setStackDepth(2);
        g()->setStackMode(Ov::StackPast);
        QTest::qWait(300);
        f()->setShortPlayFrames(6);
        f()->setShortPlayLoop(true);
        const int before = f()->framesCount();
        uifix::key(*m_w, Qt::Key_L);
        QTRY_VERIFY_WITH_TIMEOUT(shownFrames().size() >= 2, 10000);
        uifix::key(*m_w, Qt::Key_Return);
        QVERIFY(!f()->shortPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(f()->currentIndex(), before, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 20000);
        g()->setStackMode(Ov::NoStack);
        // The new frame is the last of the next short play.
        f()->setShortPlayLoop(false);
        f()->setShortPlayFrames(2);
        m_seen.clear();
        uifix::key(*m_w, Qt::Key_L);
        QTRY_VERIFY_WITH_TIMEOUT(!f()->shortPlaying(), 10000);
        QTest::qWait(100);
        QVERIFY2(shownFrames() == QStringList({QStringLiteral("f9.png"),
                                               f()->get(before).value("capFull").toString()}),
                 qPrintable(seenText()));
    }

    void buttonAndPaneSettings()
    {
        f()->setShortPlayFrames(6);
        QVERIFY(capfix::click(*m_w, "shortPlayButton"));
        QVERIFY(f()->shortPlaying());
        QVERIFY(capfix::click(*m_w, "shortPlayButton"));
        QVERIFY(!f()->shortPlaying());
        // The pane's check box and slider set the play.
        if (!item("shortPlayLoop")->isVisible())
            QVERIFY(capfix::click(*m_w, "capmodesButton"));
        QVERIFY(capfix::click(*m_w, "shortPlayLoop"));
        QVERIFY(f()->shortPlayLoop());
        QVERIFY(capfix::click(*m_w, "shortPlayLoop"));
        QVERIFY(!f()->shortPlayLoop());
        QQuickItem *slider = item("shortPlayFrames");
        QVERIFY(slider);
        QCOMPARE(slider->property("value").toInt(), 6);
        QVariant at;
        QVERIFY(QMetaObject::invokeMethod(slider, "pointFor", Q_RETURN_ARG(QVariant, at),
                                          Q_ARG(QVariant, 20)));
        QTest::mouseClick(m_w.get(), Qt::LeftButton, Qt::NoModifier, at.toPointF().toPoint());
        QTRY_COMPARE(f()->shortPlayFrames(), 20);
        f()->setShortPlayFrames(0);
        QCOMPARE(f()->shortPlayFrames(), 1);
        f()->setShortPlayFrames(51);
        QCOMPARE(f()->shortPlayFrames(), 50);
        QCOMPARE(slider->property("value").toInt(), 50);
        QVERIFY(capfix::click(*m_w, "capmodesButton"));
    }
};

QTEST_MAIN(TestShortPlay)
#include "tst_shortplay.moc"
