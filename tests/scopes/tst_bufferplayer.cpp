// The scope player: which notifications it takes, what it writes into the shared scope
// settings, how it shows pictures, and the scopes of timeline pictures.
#include "scopes/liveframestore.h"
#include "scopes/scopefeed.h"
#include "core/ov.h"
#include "imaging/histogramimage.h"
#include "imaging/vectorscope.h"
#include "imaging/waveform.h"
#include "qmlgate.h"
#include "scopes/bufferplayer.h"
#include "scopes/scopeservice.h"
#include "scopes/timelinescopes.h"
#include "testsupport.h"
#include "ui/itemscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace
{

// Builds a solid RGB32 picture of the given size and colour. Each call makes a new image with its
// own cacheKey, so the tests can tell exactly which published picture the player is showing by
// comparing cache keys rather than pixels.
QImage filled(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Publishes a set of scope pictures that holds only a waveform, through the shared ScopeFeed
// singleton, as the camera side does. The tests read the player straight after this call without
// processing events, so a publish from the test thread must reach the player before it returns.
void publishWaveform(const QImage &picture)
{
    ScopePictures pictures;
    pictures.waveform = picture;
    ScopeFeed::instance().publish(std::move(pictures));
}

// Like publishWaveform, but for the vectorscope. It also carries the literas map that the player
// is expected to take over together with the picture.
void publishVectorscope(const QImage &picture, const QVariantMap &literas)
{
    ScopePictures pictures;
    pictures.vectorscope = picture;
    pictures.literas = literas;
    ScopeFeed::instance().publish(std::move(pictures));
}

// Returns the settings the feed holds at the moment. These are what a player has written there:
// the announced size, the gain and the waveform options.
ScopeSettings feedSettings()
{
    return ScopeFeed::instance().settings();
}

// Paints the player into a transparent ARGB32 image at the item's size, with the size truncated to
// int. A pixel whose alpha stays 0 therefore means the player drew nothing there, for example when
// paused or disconnected.
QImage render(BufferPlayer &player)
{
    QImage img(int(player.width()), int(player.height()), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    player.paint(&p);
    return img;
}

} // namespace

// Runs BufferPlayer against the ScopeFeed and LiveFrameStore singletons. These outlive each test
// function, which is why init resets them.
class TestBufferPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. It clears the feed state and the stored
    // live picture, so pictures or settings left by an earlier test cannot satisfy a later test's
    // checks. The live picture is written under the store's mutex, as it is everywhere else in
    // these tests.
    void init()
    {
        ScopeFeed::instance().locked([](ScopeFeed::State &s) { s = ScopeFeed::State(); });
        QMutexLocker lock(&LiveFrameStore::instance().mutex);
        LiveFrameStore::instance().picture = QImage();
    }

    // The defaults of a fresh player: a 540x360 item in full-scale mode, a 10x10 coordinate
    // system, no enabled effect and an empty literas map.
    void startsDisconnectedAtFullScale()
    {
        BufferPlayer p;
        QCOMPARE(p.size(), QSizeF(540, 360));
        QVERIFY(!p.connected());
        QCOMPARE(p.mode(), int(Ov::FullScaleImage));
        QCOMPARE(p.coordSystemWidth(), 10);
        QCOMPARE(p.coordSystemHeight(), 10);
        QVERIFY(!p.effect().isEnabled());
        QVERIFY(p.literas().isEmpty());
    }

    // Every mode write used to add a connection: one refill then reached the item once per
    // write and handed the picture back and forth.
    void modeChangesThenOneNotificationShowsTheNewest()
    {
        BufferPlayer p;
        p.setSize(QSizeF(64, 48));
        QSignalSpy modes(&p, &BufferPlayer::modeChanged);
        p.setMode(Ov::WaveformImage);
        p.setMode(Ov::FullScaleImage);
        p.setMode(Ov::WaveformImage);
        // All three writes emit modeChanged, even though they only alternate between two modes.
        QCOMPARE(modes.count(), 3);
        const QImage older = filled(64, 48, Qt::blue);
        publishWaveform(older);
        // One publish after the three mode writes must show exactly the published image,
        // identified by its cache key.
        QCOMPARE(p.picture().cacheKey(), older.cacheKey());
        const QImage newest = filled(64, 48, Qt::green);
        publishWaveform(newest);
        QCOMPARE(p.picture().cacheKey(), newest.cacheKey());
        QVERIFY(p.connected());
        // Each hand-over is taken once: a late notification shows nothing older.
        ScopeFeed::instance().notifier()->notifyAvailable();
        QCOMPARE(p.picture().cacheKey(), newest.cacheKey());
    }

    // A player that is back in full-scale mode after a scope mode is fed by the live frame store.
    // Scope publishes must not change its picture and must not toggle its connected state.
    void scopeNotificationsLeaveALivePlayerAlone()
    {
        BufferPlayer p;
        p.setMode(Ov::WaveformImage);
        p.setMode(Ov::FullScaleImage);
        const QImage live = filled(64, 40, Qt::yellow);
        {
            QMutexLocker lock(&LiveFrameStore::instance().mutex);
            LiveFrameStore::instance().picture = live;
        }
        LiveFrameStore::instance().notifier()->notifyAvailable();
        QVERIFY(p.connected());
        QSignalSpy connectedChanged(&p, &BufferPlayer::connectedChanged);
        publishWaveform(filled(10, 10, Qt::red));
        p.getPreview(0); // even called directly, a scope picture is not for mode 0
        QVERIFY(p.connected());
        QCOMPARE(connectedChanged.count(), 0);
        QCOMPARE(p.picture().cacheKey(), live.cacheKey());
        // The waveform the player ignored is still flagged fresh in the feed state, which shows
        // that no one took it.
        ScopeFeed::instance().locked([](ScopeFeed::State &s) { QVERIFY(s.freshWaveform); });
    }

    // The interface thread takes a finished picture while the camera thread is still computing
    // the next one: it never waits for the computation.
    void takesPicturesWhileTheCameraComputes()
    {
        BufferPlayer p;
        p.setSize(QSizeF(32, 32));
        p.setMode(Ov::WaveformImage);
        ScopeFeed &feed = ScopeFeed::instance();
        QSemaphore inside, release;
        std::atomic<bool> computing{false};
        const QImage computed = filled(32, 32, Qt::cyan);
        // The installed computer signals inside and then blocks on release. This keeps the camera
        // thread in the middle of a computation while the test publishes. Every wait is bounded at
        // 20000 ms, so a player that blocks cannot hang the run forever.
        feed.setComputer([&](const QImage &, const ScopeSettings &, ScopePictures &out) {
            computing = true;
            inside.release();
            release.tryAcquire(1, 20000);
            computing = false;
            out.waveform = computed;
            return true;
        });
        std::unique_ptr<QThread> camera(
            QThread::create([&] { feed.computeAndPublish(filled(16, 16, Qt::white)); }));
        camera->start();
        QVERIFY(inside.tryAcquire(1, 20000));
        const QImage finished = filled(32, 32, Qt::magenta);
        publishWaveform(finished);
        // Both values are sampled before release is given back. They therefore record what the
        // player showed while the computer was still blocked.
        const bool tookWhileComputing = computing;
        const qint64 shownWhileComputing = p.picture().cacheKey();
        release.release();
        QVERIFY(camera->wait(20000));
        // The computer is cleared before the assertions. The lambda captures locals by reference,
        // and a failing check would otherwise return with it still installed for later tests.
        feed.setComputer({});
        QVERIFY(tookWhileComputing);
        QCOMPARE(shownWhileComputing, finished.cacheKey());
        // The camera's picture arrives queued, as from the real camera thread.
        QTRY_COMPARE(p.picture().cacheKey(), computed.cacheKey());
    }

    void vectorscopeFirstNotificationOnlyAnnouncesTheSize()
    {
        BufferPlayer p;
        p.setSize(QSizeF(300.7, 600.2));
        p.setMode(Ov::VectorscopeImage);
        QSignalSpy literasChanged(&p, &BufferPlayer::literasChanged);
        // vectorscopeTargets(1.0) is the literas map expected at gain one.
        const QVariantMap gainOne = vectorscopeTargets(1.0);
        // The first notification's 31x31 picture is not shown. The player only writes its size
        // into the feed, truncated from 300.7x600.2 to 300x600, together with a gain.
        publishVectorscope(filled(31, 31, Qt::black), gainOne);
        QVERIFY(!p.connected());
        QVERIFY(p.picture().isNull());
        const ScopeSettings announced = feedSettings();
        QCOMPARE(announced.width, 300);
        QCOMPARE(announced.height, 600);
        // For this 600-high item the announced gain is 600 / 255.0 * 0.6, about 1.41.
        QCOMPARE(announced.gain, 600 / 255.0 * 0.6);

        // Once a picture arrives at the announced size, it is shown and its literas are taken
        // over, emitting literasChanged once.
        const QImage first = filled(300, 600, Qt::darkGray);
        publishVectorscope(first, gainOne);
        QVERIFY(p.connected());
        QCOMPARE(p.picture().cacheKey(), first.cacheKey());
        QCOMPARE(p.literas(), gainOne);
        QCOMPARE(literasChanged.count(), 1);

        publishVectorscope(filled(300, 600, Qt::gray), gainOne);
        QCOMPARE(literasChanged.count(), 1); // the same targets
        // The targets of a new gain are published with the first picture drawn at it.
        const QVariantMap gainTaller = vectorscopeTargets(announced.gain);
        publishVectorscope(filled(300, 600, Qt::lightGray), gainTaller);
        QCOMPARE(literasChanged.count(), 2);
        QCOMPARE(p.literas(), gainTaller);
    }

    // For a 200x120 item the announced gain stays 1.0. An empty literas map is accepted on the
    // announcing publish.
    void smallVectorscopesKeepGainOne()
    {
        BufferPlayer p;
        p.setSize(QSizeF(200, 120));
        p.setMode(Ov::VectorscopeImage);
        publishVectorscope(filled(31, 31, Qt::black), {});
        QCOMPARE(feedSettings().gain, 1.0);
    }

    // The rows cover three cases. An empty map leaves the defaults (intencity 20, composite and
    // luminance off). A full map is applied as given. A non-numeric intencity falls back to 20
    // while the other keys still take effect.
    void waveformSettingsFollowTheMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<int>("intencity");
        QTest::addColumn<bool>("composite");
        QTest::addColumn<bool>("luminance");
        QTest::newRow("empty") << QVariantMap() << 20 << false << false;
        QTest::newRow("all set") << QVariantMap{{"intencity", 35},
                                                {"composite", true},
                                                {"luminance", true}}
                                 << 35 << true << true;
        QTest::newRow("intencity not a number")
            << QVariantMap{{"intencity", "lots"}, {"luminance", true}} << 20 << false << true;
    }

    void waveformSettingsFollowTheMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(int, intencity);
        QFETCH(bool, composite);
        QFETCH(bool, luminance);
        BufferPlayer p;
        p.setSize(QSizeF(100.7, 50.2));
        p.setMode(Ov::WaveformImage);
        QSignalSpy changed(&p, &BufferPlayer::settingsChanged);
        p.setSettings(map);
        // settingsChanged fires once for a non-empty map and not at all for an empty one.
        QCOMPARE(changed.count(), map.isEmpty() ? 0 : 1);
        publishWaveform(filled(31, 31, Qt::black));
        QVERIFY(p.connected()); // the waveform is shown even before the size is announced
        const ScopeSettings s = feedSettings();
        // The announced size is truncated, so 100.7x50.2 becomes 100x50.
        QCOMPARE(s.width, 100);
        QCOMPARE(s.height, 50);
        QCOMPARE(s.intencity, intencity);
        QCOMPARE(s.composite, composite);
        QCOMPARE(s.luminance, luminance);
    }

    void liveFramesAreSharedAndSizeTheItem()
    {
        BufferPlayer p;
        QSignalSpy cw(&p, &BufferPlayer::coordSystemWidthChanged);
        QSignalSpy ch(&p, &BufferPlayer::coordSystemHeightChanged);
        // The native size set on the feed becomes the player's coordinate system, replacing the
        // 10x10 default. Each dimension's change signal fires exactly once.
        ScopeFeed::instance().nativeWidth = 1920;
        ScopeFeed::instance().nativeHeight = 1080;
        const QImage live = filled(120, 80, Qt::darkGreen);
        {
            QMutexLocker lock(&LiveFrameStore::instance().mutex);
            LiveFrameStore::instance().picture = live;
        }
        LiveFrameStore::instance().notifier()->notifyAvailable();
        QVERIFY(p.connected());
        // The item resizes itself to the live picture's 120x80.
        QCOMPARE(p.size(), QSizeF(120, 80));
        QCOMPARE(p.picture().cacheKey(), live.cacheKey());
        QCOMPARE(p.coordSystemWidth(), 1920);
        QCOMPARE(p.coordSystemHeight(), 1080);
        QCOMPARE(cw.count(), 1);
        QCOMPARE(ch.count(), 1);
        {
            QMutexLocker lock(&LiveFrameStore::instance().mutex);
            LiveFrameStore::instance().picture = QImage();
        }
        // A notification that finds an empty live picture disconnects the player.
        LiveFrameStore::instance().notifier()->notifyAvailable();
        QVERIFY(!p.connected());
    }

    void idlePlayerDisconnects()
    {
        BufferPlayer p;
        p.setSize(QSizeF(20, 20));
        p.setMode(Ov::WaveformImage);
        publishWaveform(filled(20, 20, Qt::red));
        QVERIFY(p.connected());
        QElapsedTimer clock;
        clock.start();
        // Polls for up to 20 s until the player drops the connection on its own, with no further
        // publish.
        QTRY_VERIFY_WITH_TIMEOUT(!p.connected(), 20000);
        // Four quiet ticks are allowed before the fifth disconnects.
        QVERIFY2(clock.elapsed() >= 4000, qPrintable(QString::number(clock.elapsed())));
        // Once disconnected, the player paints nothing, so the probed pixel keeps alpha 0.
        QCOMPARE(render(p).pixelColor(5, 5).alpha(), 0);
        // A new publish reconnects the player at once.
        publishWaveform(filled(20, 20, Qt::red));
        QVERIFY(p.connected());
    }

    // Each writes string is a space-separated list of g<n> and b<n> tokens, applied in order. The
    // rows show four rules. The later of grey and blend wins. Turning one off brings back the
    // other if it is still set. With both off, the effect is disabled.
    void greyAndBlendExcludeEachOther_data()
    {
        QTest::addColumn<QString>("writes");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("blendType");
        QTest::newRow("grey") << "g1" << true << true << 0;
        QTest::newRow("blend") << "b3" << true << false << 3;
        QTest::newRow("grey then blend") << "g1 b3" << true << false << 3;
        QTest::newRow("blend then grey") << "b3 g1" << true << true << 0;
        QTest::newRow("grey off") << "g1 g0" << false << false << 0;
        QTest::newRow("blend off") << "b3 b0" << false << false << 0;
        QTest::newRow("blend comes back") << "b3 g1 g0" << true << false << 3;
        QTest::newRow("grey comes back") << "g1 b3 b0" << true << true << 0;
    }

    void greyAndBlendExcludeEachOther()
    {
        QFETCH(QString, writes);
        QFETCH(bool, enabled);
        QFETCH(bool, grey);
        QFETCH(int, blendType);
        BufferPlayer p;
        // The token's first letter picks the setter, and the rest is parsed with toInt. So "g0"
        // turns grey off and "b0" sets blend type 0.
        for (const QString &w : writes.split(u' ')) {
            const int value = w.mid(1).toInt();
            if (w.startsWith(u'g'))
                p.setGrayscale(value != 0);
            else
                p.setBlend(value);
        }
        // grayscale and blendType are checked only when the effect is enabled. The disabled rows
        // carry 0 and false for them without meaning.
        QCOMPARE(p.effect().isEnabled(), enabled);
        if (enabled) {
            QCOMPARE(p.effect().grayscale(), grey);
            QCOMPARE(p.effect().blendType(), blendType);
        }
    }

    void paintsThePicture()
    {
        BufferPlayer p;
        // A 4x2 picture whose left two columns are red and right two columns are blue.
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < 2; ++y)
            for (int x = 2; x < 4; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        {
            QMutexLocker lock(&LiveFrameStore::instance().mutex);
            LiveFrameStore::instance().picture = picture;
        }
        LiveFrameStore::instance().notifier()->notifyAvailable();
        // The live frame sizes the item to 4x2.
        QCOMPARE(p.size(), QSizeF(4, 2));
        QCOMPARE(render(p).pixelColor(0, 0), QColor(Qt::red));
        p.setRotate(true);
        // With rotate on, pixel (0,0) comes from the blue half, so the picture is drawn turned.
        QCOMPARE(render(p).pixelColor(0, 0), QColor(Qt::blue));
        p.setRotate(false);
        p.setGrayscale(true);
        const QColor grey = render(p).pixelColor(0, 0);
        QCOMPARE(grey, QColor(39, 39, 39)); // pure red through the grey weights
        p.setPaused(true);
        // A paused player paints nothing.
        QCOMPARE(render(p).pixelColor(0, 0).alpha(), 0);
    }

    void scopesAreComputedOnlyWhileWatched()
    {
        ScopeFeed &feed = ScopeFeed::instance();
        // The feed has a computer only while some player is in a scope mode. At this point no
        // player exists yet.
        QVERIFY(!feed.hasComputer());
        auto waveform = std::make_unique<BufferPlayer>();
        waveform->setMode(Ov::WaveformImage);
        QVERIFY(feed.hasComputer());
        QVERIFY(ScopeService::instance().watchingWaveform());
        QVERIFY(!ScopeService::instance().watchingVectorscope());
        auto vectorscope = std::make_unique<BufferPlayer>();
        vectorscope->setMode(Ov::VectorscopeImage);
        // Switching the waveform player to histogram ends waveform watching. The vectorscope
        // player still keeps the computer installed.
        waveform->setMode(Ov::HistogramImage);
        QVERIFY(feed.hasComputer());
        QVERIFY(!ScopeService::instance().watchingWaveform());
        QVERIFY(ScopeService::instance().watchingHistogram());
        vectorscope.reset();
        // The histogram is a scope picture as well: still watched.
        QVERIFY(feed.hasComputer());
        // Destroying the last scope player clears every watching flag and removes the computer.
        waveform.reset();
        QVERIFY(!ScopeService::instance().watchingAny());
        QVERIFY(!feed.hasComputer());
    }

    // The histogram picture reaches its player like the other scope pictures, at its size.
    void histogramPictureThroughTheComputer()
    {
        BufferPlayer p;
        p.setSize(QSizeF(256, 80));
        p.setMode(Ov::HistogramImage);
        const QImage input = filled(40, 30, QColor(250, 10, 128));
        ScopeFeed &feed = ScopeFeed::instance();
        // Computed twice. The first pass happens before the player has announced its size, as the
        // camera test below shows with a 31x31 picture. The second pass draws at 256x80.
        QVERIFY(feed.computeAndPublish(input));
        QVERIFY(feed.computeAndPublish(input));
        QCOMPARE(p.picture().size(), QSize(256, 80));
        // The expected image is recomputed with computeHistogramImage from the same input and the
        // feed's current settings, so the comparison is pixel for pixel.
        QCOMPARE(p.picture(), computeHistogramImage(input, feedSettings()));
        QVERIFY(p.connected());
    }

    // The camera's path end to end: the thread's input through the installed computer into
    // the player, at the size the player announced.
    void cameraPicturesThroughTheComputer()
    {
        BufferPlayer p;
        p.setSize(QSizeF(90, 64));
        p.setMode(Ov::WaveformImage);
        // Only luminance is set. The other waveform settings keep their defaults of 20 and false.
        p.setSettings({{"luminance", true}});
        QImage input = filled(160, 90, QColor(10, 120, 250));
        // A light run across the left half of row 10 gives the waveform content beyond the flat
        // fill colour.
        for (int x = 0; x < 80; ++x)
            input.setPixel(x, 10, qRgb(200, 200, 200));
        ScopeFeed &feed = ScopeFeed::instance();
        QVERIFY(feed.computeAndPublish(input));
        QCOMPARE(p.picture().size(), QSize(31, 31)); // before the size was announced
        QVERIFY(feed.computeAndPublish(input));
        // The expected picture is computed from the same input and the settings the player
        // announced, so it must match at 90x64.
        const QImage expected = computeWaveform(input, feedSettings());
        QCOMPARE(p.picture().size(), QSize(90, 64));
        QCOMPARE(p.picture(), expected);
    }

    void timelinePicturesShowTheirScopes()
    {
        BufferPlayer p;
        p.setSize(QSizeF(200, 200));
        p.setMode(Ov::VectorscopeImage);
        TimelineScopes timeline;
        // The first delivery announces the size; the rest are drawn at it. Only the newest of
        // a burst counts.
        timeline.showPicture(filled(64, 36, Qt::white));
        // The timeline works off the test thread. The test waits for it to go idle and then polls,
        // because the player's size reaches the feed settings only after that first delivery.
        timeline.waitForIdle();
        QTRY_COMPARE(feedSettings().width, 200);
        QImage last;
        // Twelve pictures, each in a different colour, are pushed back to back. Only the last is
        // expected on screen.
        for (int i = 0; i < 12; ++i) {
            last = filled(64, 36, QColor(20 * i, 255 - 20 * i, 90));
            timeline.showPicture(last);
        }
        timeline.waitForIdle();
        const QImage expected = computeVectorscope(last, feedSettings());
        QTRY_COMPARE(p.picture(), expected);
        QVERIFY(p.connected());
        // At 200x200 the literas are the ones for gain one.
        QCOMPARE(p.literas(), vectorscopeTargets(1.0));
        // The camera's pictures come back once the timeline is quiet.
        QTRY_VERIFY_WITH_TIMEOUT(ScopeFeed::instance().computeAndPublish(filled(8, 8, Qt::red)),
                                 10000);
    }

    // With no player watching, the timeline publishes nothing. No bufferAvail signal is emitted,
    // even after pending events are processed.
    void timelineComputesNothingUnwatched()
    {
        TimelineScopes timeline;
        QSignalSpy announced(ScopeFeed::instance().notifier(), &Notifyer::bufferAvail);
        timeline.showPicture(filled(64, 36, Qt::white));
        timeline.waitForIdle();
        QCoreApplication::processEvents();
        QCOMPARE(announced.count(), 0);
    }

    // Loads the player from QML under its BufferPlayer 1.0 import, with mode, settings and effect
    // properties set. A Text binding reads each exposed property, so a missing or mistyped
    // property would show up as a warning.
    void loadsUnderItsImportName()
    {
        zvtest::QmlWarningCollector collector;
        zvtest::ItemScene scene(R"(
import QtQuick
import Ov 1.0
import BufferPlayer 1.0
Item {
    width: 400; height: 300
    BufferPlayer { id: player; objectName: "player"; anchors.fill: parent
        mode: Ov.VectorscopeImage; settings: ({ intencity: 30, composite: true })
        grayscale: true; rotate: true; paused: false
        Component.onCompleted: updateScreen() }
    Text { text: player.connected + " " + player.coordSystemWidth + "x"
        + player.coordSystemHeight + " " + Object.keys(player.literas).length + " "
        + player.blend + " " + player.settings.intencity }
}
)");
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *player = scene.find<BufferPlayer>("player");
        QVERIFY(player);
        QCOMPARE(player->mode(), int(Ov::VectorscopeImage));
        QCOMPARE(player->settings().value(QStringLiteral("intencity")).toInt(), 30);
        QVERIFY(player->effect().grayscale());
        // Processes pending events, so that queued bindings and warnings are delivered before the
        // warnings are read.
        QCoreApplication::processEvents();
        // Both sources must be empty: the collector, which sees the message handler and the
        // engine's warnings signal, and the scene's own warnings.
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join(u'\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

// The generated moc file is included at the end because TestBufferPlayer declares Q_OBJECT in this
// source file.
ZV_TEST_MAIN(TestBufferPlayer)
#include "tst_bufferplayer.moc"
