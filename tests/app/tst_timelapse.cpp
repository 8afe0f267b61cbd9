// The "Auto Capture" tab on the real window with the file camera: the rate and its interval,
// the first shot at Start, the unit rule, the mode switch, firings while shots are still being
// written and firings that must skip, stopping, stored settings and a real run that appends
// every shot.
#include "capturefixture.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QSignalSpy>

namespace {
// Returns the object in the "clock" property of the item named zeitRaffer, or null when that item
// is not found. The tests read unit, count, interval, unitLength and running from it, and call its
// fired method so a firing happens at once instead of after the interval.
QObject *clockOf(MainWindow &w)
{
    QQuickItem *lapse = capfix::find(w, "zeitRaffer");
    return lapse ? lapse->property("clock").value<QObject *>() : nullptr;
}

// Enters n in the count field as a user would: the click gives the field focus, the text is
// emptied so the digits replace the old count instead of joining it, each character of
// QString::number(n) goes in as one key press, and Return commits the value.
void typeCount(MainWindow &w, int n)
{
    QQuickItem *input = capfix::find(w, "countInput");
    QVERIFY(capfix::click(w, "countInput"));
    QVERIFY(input->hasActiveFocus());
    input->setProperty("text", QString());
    for (const QChar c : QString::number(n))
        QTest::keyClick(&w, c.toLatin1());
    QTest::keyClick(&w, Qt::Key_Return);
}
} // namespace

// QtTest runs the private slots below in their declaration order, and all but the last two share
// one window; init and cleanup put that window's state back around each test.
class TestTimeLapse : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Gathers QML warnings from the shared window; cleanup fails any test that left one.
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    // Each test must leave this window connected with a project open, since the next test starts
    // from it.
    std::unique_ptr<MainWindow> m_w; // connected, with a project
    WebcamGlobal *g() { return m_w->global(); }

private slots:
    // Opens the shared window with a project and a connected camera, then switches to the tab that
    // holds the Start button; every later test on the shared window assumes that tab is shown.
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        QVERIFY(capfix::openConnected(m_dir.path(), "lapse", 30, false, m_w, m_collector));
        QVERIFY(capfix::click(*m_w, "cameraTab2"));
        QTRY_VERIFY(capfix::find(*m_w, "lapseStartButton")->isVisible());
    }
    // Disconnects only if the window was opened, and before the window is destroyed.
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    // Stops the tool and clears the full-queue mark a previous test may have set, so it cannot
    // block or fire in this one.
    void init()
    {
        g()->setZeitRafferRunning(false);
        g()->setCaptureQueueFull(false);
        // A shot of the test before finishes first (a busy test's marks are cleared).
        QTRY_VERIFY_WITH_TIMEOUT(g()->capturingInprogress() == -1 || g()->capturingInprogress() == 2, 15000);
        // Whichever of the two values it was left at, each test starts with capturingInprogress at
        // -1.
        g()->setCapturingInprogress(-1);
        // Also waits until the camera is ready, no frame is being saved and no dialog covers the
        // window, so only the states a test sets itself are in effect.
        QTRY_VERIFY_WITH_TIMEOUT(g()->ready() && !g()->savingFrame() && m_w->qmlDialogUrl().isEmpty(), 15000);
    }
    void cleanup()
    {
        // Stops the tool even when the test failed midway, so its clock cannot shoot into the next
        // test.
        g()->setZeitRafferRunning(false);
        QVERIFY2(m_collector->warnings().isEmpty(), qPrintable(m_collector->warnings().join(u'\n')));
    }

    // Each row holds the unit button index, the count typed and the interval text expected. For 7
    // per minute, 60 s / 7 is about 8.57 s and the text shows 8 whole seconds; for 120 per hour,
    // 3600 s / 120 is 30 s; once per day is 24 hours.
    void intervalPerUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("7 per minute") << 0 << 7 << "00.00.08";
        QTest::newRow("120 per hour") << 1 << 120 << "00.00.30";
        QTest::newRow("1 per day") << 2 << 1 << "24.00.00";
    }
    void intervalPerUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, count);
        QFETCH(QString, text);
        // The unit is chosen before the count is typed, because choosing a unit can change the
        // count (see unitRuleOnChoosingMin).
        QVERIFY(capfix::click(*m_w, QStringLiteral("unit%1").arg(unit)));
        typeCount(*m_w, count);
        QObject *clock = clockOf(*m_w);
        QCOMPARE(clock->property("unit").toInt(), unit);
        QCOMPARE(clock->property("count").toInt(), count);
        QCOMPARE(capfix::find(*m_w, "intervalText")->property("text").toString(), text);
        // Focus goes back to the keyboard document after typing.
        QVERIFY(!capfix::find(*m_w, "countInput")->hasActiveFocus());
    }

    // 120 per hour is allowed, but after a switch to unit0 the count is brought down to 30, the
    // highest per-minute count the range rows allow, both in the clock and in the field's text.
    void unitRuleOnChoosingMin()
    {
        QVERIFY(capfix::click(*m_w, "unit1"));
        typeCount(*m_w, 120);
        QCOMPARE(clockOf(*m_w)->property("count").toInt(), 120);
        QVERIFY(capfix::click(*m_w, "unit0"));
        QCOMPARE(clockOf(*m_w)->property("count").toInt(), 30);
        QCOMPARE(capfix::find(*m_w, "countInput")->property("text").toString(), QStringLiteral("30"));
    }

    void startShootsAtOnceAndAppends()
    {
        // Replace is set on purpose, so the check after Start shows that Start switches the
        // capture mode to Append.
        QVERIFY(capfix::click(*m_w, "unit0"));
        typeCount(*m_w, 7);
        m_w->framesModel()->setCaptureMode(Ov::CaptureModeReplace);
        // Counts captureFrame emissions; the first one comes at Start, without waiting for the
        // interval.
        QSignalSpy shots(g(), &WebcamGlobal::captureFrame);
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        QVERIFY(g()->zeitRafferRunning());
        QCOMPARE(m_w->framesModel()->captureMode(), int(Ov::CaptureModeAppend));
        QTRY_COMPARE(shots.count(), 1);
        // Waits for this shot to finish before the window is checked and the tool is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(g()->capturingInprogress() == -1, 15000);
        // The shot was written behind: nothing covered the window.
        QVERIFY(m_w->qmlDialogUrl().isEmpty());
        // The same button stops the tool, and the newest message must then be the stop text.
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        QVERIFY(!g()->zeitRafferRunning());
        QCOMPARE(capfix::newestMessage(*m_w), QStringLiteral("Time-Lapse Photography: Time-lapse photography tool stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(g()->capturingInprogress() == -1 && !g()->savingFrame(), 15000);
    }

    // Ticks of the clock at the shortest interval while earlier shots are still being written
    // take their shots: the tool keeps its rate.
    void firingWhileShotsAreWrittenShoots()
    {
        // At 30 per minute a shot is due every 2 s, the shortest interval the count field allows.
        QVERIFY(capfix::click(*m_w, "unit0"));
        typeCount(*m_w, 30);
        // Taken before Start so the end can check that every shot spied on was appended as a
        // frame.
        const int before = m_w->framesModel()->framesCount();
        QSignalSpy shots(g(), &WebcamGlobal::captureFrame);
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        QTRY_COMPARE(shots.count(), 1);
        // Shots in flight that cannot end before the next tick: it comes at once.
        for (int i = 0; i < 3; ++i)
            capfix::keyWithoutWaiting(*m_w, Qt::Key_Return);
        // Three presses of Return sent without waiting leave at least three shots in flight when
        // the firing comes.
        QVERIFY(g()->shotsInProgress() >= 3);
        QVERIFY(g()->capturingInprogress() != -1);
        // Forces a firing now. The expected five are the shot at Start, one per Return press and
        // this firing.
        QVERIFY(QMetaObject::invokeMethod(clockOf(*m_w), "fired"));
        QCOMPARE(shots.count(), 5);
        QVERIFY(g()->zeitRafferRunning());
        // No skip is shown, because a firing while shots are still being written still shoots.
        QVERIFY(!capfix::find(*m_w, "lapseSkipped")->isVisible());
        // Stopping before the wait keeps the number of shots fixed while the frames are appended.
        g()->setZeitRafferRunning(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_w->framesModel()->framesCount(), before + shots.count(), 15000);
    }

    // A firing that cannot shoot skips that shot, says why (in the message list and, to stay on
    // screen, on the tab), and the tool runs on: the next firing shoots.
    void blockedFiringSkipsAndRunsOn_data()
    {
        // busy picks the state that blocks the shot, and why is the reason the tab and the message
        // must give; the saving and not-ready rows share one reason.
        QTest::addColumn<QString>("busy");
        QTest::addColumn<QString>("why");
        QTest::newRow("queue full")
            << "full"
            << "the pictures taken before are still being written (the capture queue is full)";
        QTest::newRow("frame being saved") << "saving"
                                           << "the camera is not ready";
        QTest::newRow("not ready") << "notready"
                                   << "the camera is not ready";
    }
    void blockedFiringSkipsAndRunsOn()
    {
        QFETCH(QString, busy);
        QFETCH(QString, why);
        // Once per day, so no tick of the clock comes during the test; every firing after Start is
        // forced through fired.
        QVERIFY(capfix::click(*m_w, "unit2"));
        typeCount(*m_w, 1);
        QSignalSpy shots(g(), &WebcamGlobal::captureFrame);
        QSignalSpy said(g(), &WebcamGlobal::appendMessage);
        // The block is set before Start, so the shot taken at Start is already the first one
        // skipped.
        if (busy == "full")
            g()->setCaptureQueueFull(true);
        else if (busy == "saving")
            g()->setSavingFrame(true);
        else
            g()->setReady(false);
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        QQuickItem *skipped = capfix::find(*m_w, "lapseSkipped");
        QTRY_VERIFY(skipped->isVisible());
        // A skip takes no shot and leaves the tool running.
        QCOMPARE(shots.count(), 0);
        QVERIFY(g()->zeitRafferRunning());
        QCOMPARE(skipped->property("text").toString(), QStringLiteral("1 shot(s) skipped: ") + why);
        QCOMPARE(capfix::newestMessage(*m_w),
                 QStringLiteral(
                     "Time-Lapse Photography: Shot skipped: %1. Trying again at the next shot")
                     .arg(why));
        // Skipping again says nothing new but counts.
        QVERIFY(QMetaObject::invokeMethod(clockOf(*m_w), "fired"));
        QCOMPARE(skipped->property("text").toString(), QStringLiteral("2 shot(s) skipped: ") + why);
        // Counts the appendMessage emissions whose third argument, the text, starts with "Shot
        // skipped"; the two skips must have produced only one.
        int skipMessages = 0;
        for (const QList<QVariant> &m : std::as_const(said))
            skipMessages += m.at(2).toString().startsWith(QStringLiteral("Shot skipped")) ? 1 : 0;
        QCOMPARE(skipMessages, 1);
        // All three blocks are cleared, whichever one this row set, so the next firing can shoot.
        g()->setCaptureQueueFull(false);
        g()->setSavingFrame(false);
        g()->setReady(true);
        QVERIFY(QMetaObject::invokeMethod(clockOf(*m_w), "fired"));
        QCOMPARE(shots.count(), 1);
        QVERIFY(g()->zeitRafferRunning());
        // Stopping must still give the stop text as the newest message after the skips.
        g()->setZeitRafferRunning(false);
        QCOMPARE(capfix::newestMessage(*m_w),
                 QStringLiteral("Time-Lapse Photography: Time-lapse photography tool stopped"));
    }

    // The count field holds only counts the chosen unit allows: anything else typed is
    // corrected on screen to the count in effect.
    void countOutOfRangeIsCorrected_data()
    {
        // Each row holds the unit, the count typed and the count expected. Taken together, the
        // rows keep counts between 1 and 30 per minute, 120 per hour and 720 per day: 0 becomes 1,
        // and anything above the top becomes the top.
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("count");
        QTest::newRow("50 per minute") << 0 << 50 << 30;
        QTest::newRow("0 per minute") << 0 << 0 << 1;
        QTest::newRow("121 per hour") << 1 << 121 << 120;
        QTest::newRow("100000 per day") << 2 << 100000 << 720;
    }
    void countOutOfRangeIsCorrected()
    {
        QFETCH(int, unit);
        QFETCH(int, typed);
        QFETCH(int, count);
        QVERIFY(capfix::click(*m_w, QStringLiteral("unit%1").arg(unit)));
        typeCount(*m_w, typed);
        QObject *clock = clockOf(*m_w);
        QCOMPARE(clock->property("count").toInt(), count);
        QCOMPARE(capfix::find(*m_w, "countInput")->property("text").toString(),
                 QString::number(count));
        // The interval is unitLength divided by the count with integer division, so for the
        // 121-per-hour row it is the hour's length divided by 120.
        QCOMPARE(clock->property("interval").toInt(),
                 clock->property("unitLength").toInt() / count);
    }

    void thirtyPerMinuteAppendsEveryShot()
    {
        QVERIFY(capfix::click(*m_w, "unit0"));
        typeCount(*m_w, 30);
        const int before = m_w->framesModel()->framesCount();
        QSignalSpy shots(g(), &WebcamGlobal::captureFrame);
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        // With one shot at Start and one every 2 s, 10 s of waiting gives more than the five the
        // check below asks for, which leaves room for timing.
        QTest::qWait(10000);
        // If the tool stopped on its own, the failure message lists the window's messages to show
        // why.
        QVERIFY2(g()->zeitRafferRunning(), qPrintable(capfix::messages(*m_w).join('\n')));
        g()->setZeitRafferRunning(false);
        QVERIFY(shots.count() >= 5);
        // Every shot spied on must have become a new frame.
        QTRY_COMPARE_WITH_TIMEOUT(m_w->framesModel()->framesCount(), before + shots.count(), 15000);
    }

    void disconnectingStops()
    {
        // At once per day, only the shot at Start is taken before the disconnect.
        QVERIFY(capfix::click(*m_w, "unit2"));
        typeCount(*m_w, 1);
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        QVERIFY(g()->zeitRafferRunning());
        // Waits for that shot to be written, so the disconnect does not cut into it.
        QTRY_VERIFY_WITH_TIMEOUT(g()->capturingInprogress() == -1 && !g()->savingFrame()
                                 && m_w->qmlDialogUrl().isEmpty(), 15000);
        QVERIFY(capfix::disconnectCamera(*m_w));
        QVERIFY(!g()->zeitRafferRunning());
        QVERIFY(!clockOf(*m_w)->property("running").toBool());
        // Reconnects, as the tests after this one use the shared window connected.
        QVERIFY(capfix::connectCamera(*m_w));
    }

    // Opening another project in the shared window must stop the tool.
    void closingTheProjectStops()
    {
        QTemporaryDir dir;
        QVERIFY(capfix::click(*m_w, "unit2"));
        typeCount(*m_w, 1);
        QVERIFY(capfix::click(*m_w, "lapseStartButton"));
        QVERIFY(g()->zeitRafferRunning());
        QTRY_VERIFY_WITH_TIMEOUT(g()->capturingInprogress() == -1 && !g()->savingFrame(), 15000);
        // Opens a new two-frame project in place of the current one.
        QCOMPARE(m_w->projectFileOpen(uifix::makeProject(dir.path(), "other", 2)), int(Ov::FileIsOk));
        QTRY_VERIFY_WITH_TIMEOUT(m_w->projectLoaded() && m_w->framesModel()->loaded(), 10000);
        QVERIFY(!g()->zeitRafferRunning());
    }

    // ---- own windows ----

    void startNeedsAProject()
    {
        auto w = capfix::openWindow();
        QVERIFY(w);
        QVERIFY(capfix::connectCamera(*w));
        QVERIFY(capfix::click(*w, "cameraTab2"));
        QQuickItem *start = capfix::find(*w, "lapseStartButton");
        QTRY_VERIFY(start->isVisible());
        // Start stays disabled while no project is open, even though the camera is connected.
        QVERIFY(!start->isEnabled());
        // Emitting the disconnect signal releases the camera, and the wait confirms it is released
        // before the window is destroyed at the end of the test.
        emit w->global()->capturingDeviceDisconnect();
        QTRY_VERIFY_WITH_TIMEOUT(!w->global()->connected(), 10000);
    }

    void storedSettingsAreValidated_data()
    {
        // Each row holds the stored strings for zeitRafferFreq and zeitRafferType, and the count
        // and unit a new window must end up with. "0" gives a count of 1; "abc" for both gives 7
        // at unit 0; a type of 9 falls back to unit 0 and keeps 12; 500 at unit 1 is brought down
        // to 120.
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unit");
        QTest::newRow("0") << "0" << "0" << 1 << 0;
        QTest::newRow("abc") << "abc" << "abc" << 7 << 0;
        QTest::newRow("unit past the list") << "12" << "9" << 12 << 0;
        QTest::newRow("count above hour") << "500" << "1" << 120 << 1;
    }
    void storedSettingsAreValidated()
    {
        QFETCH(QString, freq);
        QFETCH(QString, type);
        QFETCH(int, count);
        QFETCH(int, unit);
        // Written through the shared window before the fresh window opens; the fresh window must
        // read them when it starts.
        m_w->addSetting("zeitRafferFreq", freq);
        m_w->addSetting("zeitRafferType", type);
        auto w = capfix::openWindow();
        QVERIFY(w);
        QObject *clock = clockOf(*w);
        QVERIFY(clock);
        QCOMPARE(clock->property("count").toInt(), count);
        QCOMPARE(clock->property("unit").toInt(), unit);
        QVERIFY(clock->property("interval").toInt() > 0);
        // Saving writes the validated values back.
        emit w->global()->saved();
        QCOMPARE(w->getSetting("zeitRafferFreq", "").toString(), QString::number(count));
        QCOMPARE(w->getSetting("zeitRafferType", "").toString(), QString::number(unit));
    }
};

ZV_TEST_MAIN(TestTimeLapse)
#include "tst_timelapse.moc"
