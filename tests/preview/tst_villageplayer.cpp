// The main view's own playback: which row comes next (hidden frames skipped, held frames one
// period per row, loop), when, stepping, following edits of the timeline, and that the frames
// model it reads is never moved.
#include "model/framesfixture.h"
#include "preview/villageplayer.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace
{

// A timeline written as tokens: "a" a frame whose picture is a, "-a" the same frame hidden.
// Held frames are the same name on neighbouring rows ("a a").
void fillTimeline(FramesModel &m, const QString &timeline)
{
    // Tokens are split on single spaces with empty parts skipped, so extra spaces add no rows.
    // Each token is appended at the current frame count, so the rows keep the token order.
    for (QString token : timeline.split(u' ', Qt::SkipEmptyParts)) {
        // A leading '-' marks the frame hidden and is then stripped, so "-a" gives a hidden row
        // whose picture is a.
        const bool hidden = token.startsWith(u'-');
        if (hidden)
            token.remove(0, 1);
        m.appendFrame({{QStringLiteral("capFull"), token}, {QStringLiteral("hidden"), hidden}},
                      false, m.framesCount(), false);
    }
}

// Turns a pattern into one flag per character: 'h' is hidden and any other character, '.' in the
// rows below, is visible. For example ".hh." gives false, true, true, false.
QList<bool> hiddenFlags(const QString &pattern)
{
    QList<bool> out;
    for (QChar c : pattern)
        out << (c == u'h');
    return out;
}

// Every frame the player puts up until it stops, or until `limit` frames.
QStringList playedNames(VillagePlayer &p, int limit)
{
    // The frame already on show before the play is the first entry, so every expected list starts
    // with it.
    QStringList seen{p.imageName()};
    QObject context;
    QObject::connect(&p, &VillagePlayer::frameChanged, &context,
                     [&] { seen << (p.row() < 0 ? QStringLiteral("<none>") : p.imageName()); });
    p.play();
    // A player that refuses to start gives an empty list, not the one frame it shows.
    if (!p.playing())
        return {};
    (void)QTest::qWaitFor([&] { return !p.playing() || seen.size() >= limit; }, 20000);
    // Ends a looping play, which would otherwise run on after the list is full.
    p.stop();
    // Drops frames that arrived between reaching the limit and the stop.
    return seen.mid(0, limit);
}

} // namespace

class TestVillagePlayer : public QObject
{
    Q_OBJECT

private slots:
    // stepFrom is tested on its own with a row count, a hidden predicate, a start row, a direction
    // and the loop flag. An expected -1 means there is no row to go to.
    void stepFrom_data()
    {
        QTest::addColumn<QString>("hidden"); // one character per row, 'h' hidden
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("expected");
        QTest::newRow("next") << "...." << 1 << 1 << false << 2;
        QTest::newRow("back") << "...." << 2 << -1 << false << 1;
        // A start of -1 going forward gives row 0, and 4 going back on four rows gives row 3.
        // Positions outside the rows act as just before the first row or just after the last.
        QTest::newRow("first from before the start") << "...." << -1 << 1 << false << 0;
        QTest::newRow("last from past the end") << "...." << 4 << -1 << false << 3;
        // Going forward from row 0 of ".hh.", rows 1 and 2 are hidden, so the next visible row is
        // 3.
        QTest::newRow("skips hidden") << ".hh." << 0 << 1 << false << 3;
        QTest::newRow("skips hidden backward") << ".hh." << 3 << -1 << false << 0;
        QTest::newRow("end without loop") << "...." << 3 << 1 << false << -1;
        QTest::newRow("start without loop") << "...." << 0 << -1 << false << -1;
        QTest::newRow("end with loop") << "...." << 3 << 1 << true << 0;
        QTest::newRow("start with loop") << "...." << 0 << -1 << true << 3;
        // Looping from row 3 of "hh.." wraps to row 0, then passes hidden rows 0 and 1 to land on
        // row 2.
        QTest::newRow("loop skips hidden at the start") << "hh.." << 3 << 1 << true << 2;
        QTest::newRow("loop skips hidden at the end") << "..hh" << 0 << -1 << true << 1;
        // From row 1 of "..hh" the rest is hidden, so without loop this counts as the end (-1).
        // With loop it wraps to row 0.
        QTest::newRow("hidden tail ends a play") << "..hh" << 1 << 1 << false << -1;
        QTest::newRow("hidden tail loops") << "..hh" << 1 << 1 << true << 0;
        // In "h.hh" only row 1 is visible, so a looping step from it comes back to row 1 rather
        // than giving -1.
        QTest::newRow("one visible loops on itself") << "h.hh" << 1 << 1 << true << 1;
        // With no visible row the answer is -1, loop or not, from before the start or from a row.
        QTest::newRow("all hidden") << "hhhh" << -1 << 1 << true << -1;
        QTest::newRow("all hidden from a row") << "hhhh" << 2 << 1 << true << -1;
        QTest::newRow("empty") << "" << -1 << 1 << true << -1;
        // A start on a hidden row still steps on to the next visible row, 2.
        QTest::newRow("from a hidden row") << ".h.." << 1 << 1 << false << 2;
        // A start of 99 going back on four rows gives row 3, the same as the "last from past the
        // end" row.
        QTest::newRow("out of range clamps") << "...." << 99 << -1 << false << 3;
    }
    void stepFrom()
    {
        QFETCH(QString, hidden);
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(bool, loop);
        QFETCH(int, expected);
        const QList<bool> flags = hiddenFlags(hidden);
        // The predicate reads flags with at(), so stepFrom is expected to ask only about rows 0 to
        // size-1.
        const auto isHidden = [&](int r) { return flags.at(r); };
        QCOMPARE(VillagePlayer::stepFrom(int(flags.size()), isHidden, from, direction, loop),
                 expected);
    }

    // nextDue takes the due time of the frame just shown, the clock now and the period, and gives
    // the due time of the next frame.
    void nextDue_data()
    {
        QTest::addColumn<double>("due");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<double>("period");
        QTest::addColumn<double>("expected");
        QTest::newRow("on time") << 40.0 << qint64(40) << 40.0 << 80.0;
        // At a 40 ms period, being 15 ms late still gives 40 + 40 = 80, not 55 + 40. A slightly
        // late timer does not push the rest of the play later.
        QTest::newRow("a little late keeps the schedule") << 40.0 << qint64(55) << 40.0 << 80.0;
        // The period is added to the due time, 83.333 + 83.333 = 166.666. Nothing is rounded to
        // the whole millisecond of now, so fractional periods do not add up to drift.
        QTest::newRow("fractional periods do not drift")
            << 83.333 << qint64(84) << 83.333 << 166.666;
        // Being 90 ms late is more than a period, so the schedule starts again from now: 130 + 40
        // = 170.
        QTest::newRow("more than a period late starts again")
            << 40.0 << qint64(130) << 40.0 << 170.0;
    }
    void nextDue()
    {
        QFETCH(double, due);
        QFETCH(qint64, now);
        QFETCH(double, period);
        QFETCH(double, expected);
        QVERIFY(qAbs(VillagePlayer::nextDue(due, now, period) - expected) < 1e-6);
    }

    void periodFollowsTheRate()
    {
        // periodMs is 1000 over the rate: 25 fps gives 40 ms and 12.5 fps gives 80 ms. A zero or
        // negative rate falls back to 40 ms, the 25 fps period.
        QCOMPARE(VillagePlayer::periodMs(25), 40.0);
        QCOMPARE(VillagePlayer::periodMs(12.5), 80.0);
        QCOMPARE(VillagePlayer::periodMs(0), 40.0);
        QCOMPARE(VillagePlayer::periodMs(-3), 40.0);
    }

    // A whole play on a real frames model, at a quick rate.
    void plays_data()
    {
        QTest::addColumn<QString>("timeline");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected"); // from what shows before the play
        QTest::newRow("in order") << "a b c d" << false << 20 << "a b c d";
        // Hidden rows never come up in a play: "a -b c -d e" shows only a, c and e.
        QTest::newRow("hidden skipped") << "a -b c -d e" << false << 20 << "a c e";
        // Each row is shown for one period, so three rows of a give three entries.
        QTest::newRow("held frames hold") << "a a a b c c" << false << 20 << "a a a b c c";
        // With the first row hidden, the frame on show before the play is b.
        QTest::newRow("hidden first frame") << "-a b c" << false << 20 << "b c";
        QTest::newRow("loop") << "a b c" << true << 9 << "a b c a b c a b c";
        // The play wraps from c past hidden d and hidden a back to b. The limit of 7 cuts off the
        // endless loop.
        QTest::newRow("loop skips hidden at both ends")
            << "-a b c -d" << true << 7 << "b c b c b c b";
        // A single frame without loop ends the play at once, leaving only the frame already up.
        QTest::newRow("one frame") << "a" << false << 20 << "a";
    }
    void plays()
    {
        QFETCH(QString, timeline);
        QFETCH(bool, loop);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        zvframes::Fixture f;
        fillTimeline(*f.model, timeline);
        // At 100 fps the period is 10 ms, which keeps each play short.
        f->setTimelineFps(100);
        // The model's current index is set to b, yet each expected list begins at the first
        // visible row. The player's start therefore does not follow the model's current index.
        f->setCurrentIndex(1);
        const int current = f->currentIndex();
        // Counts any move of the model's current index during the whole play.
        QSignalSpy moved(f.model.get(), &FramesModel::currentIndexChanged);
        VillagePlayer p;
        p.setLoop(loop);
        p.setFramesModel(f.model.get());
        QCOMPARE(playedNames(p, limit).join(u' '), expected);
        QVERIFY(!p.playing());
        // The player reads the model and never moves it.
        QCOMPARE(f->currentIndex(), current);
        QCOMPARE(moved.count(), 0);
        QVERIFY(!f->playing());
    }

    // Without loop, a play started on the last visible frame starts over from the first visible
    // frame instead of ending at once.
    void playingAtTheLastFrameStartsOver()
    {
        zvframes::Fixture f;
        fillTimeline(*f.model, QStringLiteral("a b c -d"));
        f->setTimelineFps(100);
        VillagePlayer p;
        p.setLoop(false);
        p.setFramesModel(f.model.get());
        // Without loop, a step back from the first row has nowhere to go and leaves a on show.
        p.stepBack(); // from a to the end: nothing without loop
        QCOMPARE(p.imageName(), QStringLiteral("a"));
        p.stepForward();
        p.stepForward();
        QCOMPARE(p.imageName(), QStringLiteral("c"));
        // The entries are c (already up), then a, b and c. The play ends there because d is
        // hidden.
        QCOMPARE(playedNames(p, 10).join(u' '), QStringLiteral("c a b c"));
    }

    void steps_data()
    {
        QTest::addColumn<QString>("timeline");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QString>("keys"); // f forward, b back
        QTest::addColumn<QString>("expected");
        QTest::newRow("forward") << "a b c" << false << "ff"
                                 << "b c";
        // Without loop, a step forward on the last row leaves c on show, so c is recorded twice.
        QTest::newRow("stops at the end") << "a b c" << false << "fff"
                                          << "b c c";
        QTest::newRow("wraps with loop") << "a b c" << true << "fff"
                                         << "b c a";
        QTest::newRow("back wraps with loop") << "a b c" << true << "b"
                                              << "c";
        QTest::newRow("back stays at the start") << "a b c" << false << "b"
                                                 << "a";
        // The steps go a to c to e, then stay on e at the end. Back goes to c, then to a, passing
        // hidden b and d.
        QTest::newRow("skips hidden") << "a -b c -d e" << false << "fffbb"
                                      << "c e e c a";
        // Held frames are separate rows: the first step goes from row 0 to row 1, still a, and the
        // next goes to b.
        QTest::newRow("held frames step one row at a time") << "a a b" << false << "ff"
                                                            << "a b";
    }
    void steps()
    {
        QFETCH(QString, timeline);
        QFETCH(bool, loop);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        zvframes::Fixture f;
        fillTimeline(*f.model, timeline);
        // Kept to check that steps, like plays, leave the model's current index where it was.
        const int current = f->currentIndex();
        VillagePlayer p;
        p.setLoop(loop);
        p.setFramesModel(f.model.get());
        QStringList seen;
        for (QChar k : keys) {
            if (k == u'f')
                p.stepForward();
            else
                p.stepBack();
            seen << p.imageName();
        }
        QCOMPARE(seen.join(u' '), expected);
        // frameNumber is one-based, the row plus one.
        QCOMPARE(p.frameNumber(), p.row() + 1);
        // frameCount matches the model's row count, hidden rows included in these timelines.
        QCOMPARE(p.frameCount(), f->framesCount());
        QCOMPARE(f->currentIndex(), current);
    }

    void stepStopsAPlay()
    {
        zvframes::Fixture f;
        fillTimeline(*f.model, QStringLiteral("a b c d"));
        // At 2 fps the period is 500 ms, so the play is still on its first frame when the step
        // comes.
        f->setTimelineFps(2);
        VillagePlayer p;
        p.setFramesModel(f.model.get());
        p.play();
        QVERIFY(p.playing());
        // A step during a play stops the play and moves one row from the frame on show, from a to
        // b.
        p.stepForward();
        QVERIFY(!p.playing());
        QCOMPARE(p.imageName(), QStringLiteral("b"));
    }

    void inactiveDoesNotPlay()
    {
        zvframes::Fixture f;
        fillTimeline(*f.model, QStringLiteral("a b c"));
        VillagePlayer p;
        p.setFramesModel(f.model.get());
        p.play();
        QVERIFY(p.playing());
        // Turning the player inactive stops a running play, and play() does nothing while it stays
        // inactive.
        p.setActive(false);
        QVERIFY(!p.playing());
        p.play();
        QVERIFY(!p.playing());
        p.setActive(true);
        // playOrStop starts a stopped player and stops a playing one.
        p.playOrStop();
        QVERIFY(p.playing());
        p.playOrStop();
        QVERIFY(!p.playing());
    }

    void nothingToPlay_data()
    {
        QTest::addColumn<QString>("timeline");
        QTest::newRow("empty") << "";
        QTest::newRow("all hidden") << "-a -b";
    }
    void nothingToPlay()
    {
        QFETCH(QString, timeline);
        zvframes::Fixture f;
        fillTimeline(*f.model, timeline);
        VillagePlayer p;
        p.setFramesModel(f.model.get());
        // With no visible row the player reports no frames, row -1, frameNumber 0 and an empty
        // image name. Play and steps then leave it that way.
        QVERIFY(!p.hasFrames());
        QCOMPARE(p.row(), -1);
        QCOMPARE(p.frameNumber(), 0);
        QCOMPARE(p.imageName(), QString());
        p.play();
        QVERIFY(!p.playing());
        p.stepForward();
        p.stepBack();
        QCOMPARE(p.row(), -1);
    }

    // The frame on show is followed through edits of the timeline by its identity.
    void followsEdits()
    {
        zvframes::Fixture f;
        fillTimeline(*f.model, QStringLiteral("a b c d"));
        VillagePlayer p;
        p.setFramesModel(f.model.get());
        QSignalSpy frames(&p, &VillagePlayer::framesChanged);
        // One step forward from a puts up b on row 1.
        p.stepForward(); // b
        QCOMPARE(p.row(), 1);
        // A frame put in before it: the same picture, one row further.
        f->appendFrame({{QStringLiteral("capFull"), QStringLiteral("x")}}, false, 0, false);
        QCOMPARE(p.imageName(), QStringLiteral("b"));
        QCOMPARE(p.row(), 2);
        QCOMPARE(p.frameCount(), 5);
        // The insertion emits framesChanged at least once.
        QVERIFY(frames.count() > 0);
        // Moved to the front.
        f->moveSingleFrame(2, -1, false, false);
        QCOMPARE(p.imageName(), QStringLiteral("b"));
        QCOMPARE(p.row(), 0);
        // Hidden: the next frame shown takes its place.
        f->setData(f->index(0), true, Ov::Hidden);
        // The order is now b x a c d, so hiding b on row 0 puts up x from row 1.
        QCOMPARE(p.imageName(), QStringLiteral("x"));
        // Re-shot: the new picture shows.
        f->setData(f->index(1), QStringLiteral("x2"), Ov::CapFull);
        QCOMPARE(p.imageName(), QStringLiteral("x2"));
        // Removed: the frame now at its row.
        QVERIFY(f->removeSingleFrame(1, false));
        QCOMPARE(p.imageName(), QStringLiteral("a"));
        // The last frame removed while shown: the new last one.
        p.stepBack(); // round past the hidden first frame
        // No setLoop is called here, yet the step back from a wraps past hidden b to d. Per the
        // steps rows, wrapping needs loop, so the player loops by default.
        QCOMPARE(p.imageName(), QStringLiteral("d"));
        // Removing d, the shown last row, puts up c, the new last row.
        QVERIFY(f->removeSingleFrame(f->last(), false));
        QCOMPARE(p.imageName(), QStringLiteral("c"));
        // Emptied: nothing, and no play.
        p.play();
        f->clear();
        QVERIFY(!p.playing());
        QCOMPARE(p.row(), -1);
        QVERIFY(!p.hasFrames());
    }

    void mirroredComesWithTheFrame()
    {
        zvframes::Fixture f;
        fillTimeline(*f.model, QStringLiteral("a b"));
        // Only row 1 is mirrored. The flag follows the frame on show: false on a, true once the
        // step reaches b.
        f->setData(f->index(1), true, Ov::Mirrored);
        VillagePlayer p;
        p.setFramesModel(f.model.get());
        QVERIFY(!p.mirrored());
        p.stepForward();
        QVERIFY(p.mirrored());
    }

    // Frames come one period apart at the model's rate (the median, so a busy machine's odd late
    // timer does not count), and a change of rate takes effect on the next frame.
    void keepsTheRate()
    {
        zvframes::Fixture f;
        fillTimeline(*f.model, QStringLiteral("a b c d e f g h i j k l"));
        // At 20 fps the period is 50 ms.
        f->setTimelineFps(20);
        VillagePlayer p;
        p.setLoop(false);
        p.setFramesModel(f.model.get());
        QElapsedTimer clock;
        QList<qint64> at;
        QObject context;
        // Each frameChanged records the time since the clock started. Twelve frames with a already
        // up before the play give eleven entries.
        connect(&p, &VillagePlayer::frameChanged, &context, [&] { at << clock.elapsed(); });
        clock.start();
        p.play();
        QTRY_VERIFY_WITH_TIMEOUT(!p.playing(), 20000);
        QCOMPARE(at.size(), 11); // a was up before the play
        QList<qint64> gaps;
        for (int i = 1; i < at.size(); ++i)
            gaps << at[i] - at[i - 1];
        std::sort(gaps.begin(), gaps.end());
        // With ten gaps, gaps.size()/2 picks the sixth smallest. The band of 40 to 80 ms around
        // the 50 ms period allows for timer jitter.
        const qint64 median = gaps.at(gaps.size() / 2);
        QVERIFY2(median >= 40 && median <= 80, qPrintable(QString::number(median)));
        // Eleven periods from the play to the end, never fewer.
        QVERIFY(clock.elapsed() >= 11 * 50 - 5);
    }
};

ZV_TEST_MAIN(TestVillagePlayer)
#include "tst_villageplayer.moc"
