// The scope feed: finished pictures are swapped in under a lock that no computation holds, and
// each hand-over is announced once.
#include "scopes/scopefeed.h"
#include "testsupport.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

class TestScopeFeed : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // The feed is one shared instance. Resetting its computer and whole state after each test
        // stops settings or fresh flags from leaking into the next test.
        ScopeFeed::instance().setComputer({});
        ScopeFeed::instance().locked([](ScopeFeed::State &s) { s = ScopeFeed::State(); });
    }

    void publishHandsOverAndAnnouncesOnce()
    {
        ScopeFeed &feed = ScopeFeed::instance();
        QSignalSpy announced(feed.notifier(), &Notifyer::bufferAvail);
        ScopePictures pictures;
        pictures.waveform = QImage(4, 3, QImage::Format_RGB32);
        pictures.waveform.fill(Qt::green);
        // The cache key is taken before the move. Comparing it afterwards shows the stored
        // waveform is this same image data.
        const qint64 key = pictures.waveform.cacheKey();
        feed.publish(std::move(pictures));
        QCOMPARE(announced.count(), 1);
        feed.locked([&](ScopeFeed::State &s) {
            QVERIFY(s.freshWaveform);
            QVERIFY(!s.freshVectorscope);
            QCOMPARE(s.waveform.cacheKey(), key); // the same buffer, not a copy
        });

        // Nothing to hand over: nothing announced.
        feed.publish(ScopePictures());
        QCOMPARE(announced.count(), 1);

        ScopePictures scope;
        scope.vectorscope = QImage(2, 2, QImage::Format_RGB32);
        scope.literas.insert(QStringLiteral("R"), QPoint(103, 160));
        feed.publish(std::move(scope));
        QCOMPARE(announced.count(), 2);
        feed.locked([&](ScopeFeed::State &s) {
            QVERIFY(s.freshVectorscope);
            QCOMPARE(s.literas.value(QStringLiteral("R")).toPoint(), QPoint(103, 160));
            // A vectorscope hand-over only sets its own flag and labels. The earlier waveform
            // keeps its key.
            QCOMPARE(s.waveform.cacheKey(), key); // untouched by a vectorscope hand-over
        });
    }

    void computerWorksOnACopyOfTheSettings()
    {
        ScopeFeed &feed = ScopeFeed::instance();
        // The settings are written into the shared state under the lock. The computer must receive
        // them through its settings argument.
        feed.locked([](ScopeFeed::State &s) {
            s.settings.width = 120;
            s.settings.height = 80;
        });
        QSize seen;
        feed.setComputer([&](const QImage &, const ScopeSettings &settings, ScopePictures &out) {
            seen = QSize(settings.width, settings.height);
            out.waveform = QImage(settings.width, settings.height, QImage::Format_RGB32);
            return true;
        });
        QVERIFY(feed.computeAndPublish(QImage(10, 10, QImage::Format_RGB32)));
        QCOMPARE(seen, QSize(120, 80));
        feed.locked([](ScopeFeed::State &s) { QCOMPARE(s.waveform.size(), QSize(120, 80)); });
    }

    void nothingHandedOverWithoutAResult()
    {
        ScopeFeed &feed = ScopeFeed::instance();
        QSignalSpy announced(feed.notifier(), &Notifyer::bufferAvail);
        // No computer is set yet, so nothing is computed. A computer returning false, and one that
        // reports success with empty pictures, must also publish nothing.
        QVERIFY(!feed.computeAndPublish(QImage(10, 10, QImage::Format_RGB32)));
        feed.setComputer(
            [](const QImage &, const ScopeSettings &, ScopePictures &) { return false; });
        QVERIFY(!feed.computeAndPublish(QImage(10, 10, QImage::Format_RGB32)));
        feed.setComputer([](const QImage &, const ScopeSettings &, ScopePictures &) {
            return true; // claims success but drew nothing
        });
        QVERIFY(!feed.computeAndPublish(QImage(10, 10, QImage::Format_RGB32)));
        QCOMPARE(announced.count(), 0);
    }

    // While a computation runs on the camera thread, the interface thread reaches the feed at
    // once: the lock is not held during the work.
    void lockIsFreeWhileComputing()
    {
        ScopeFeed &feed = ScopeFeed::instance();
        QSemaphore inside, release;
        // Atomic because the camera thread writes it while this thread reads it.
        std::atomic<bool> stillInside{false};
        feed.setComputer([&](const QImage &, const ScopeSettings &, ScopePictures &out) {
            stillInside = true;
            inside.release();
            // Gives up after a while so a feed that kept its lock fails instead of hanging.
            release.tryAcquire(1, 20000);
            stillInside = false;
            out.waveform = QImage(3, 3, QImage::Format_RGB32);
            return true;
        });
        // QThread::create runs the lambda on a new thread. The unique_ptr deletes that thread
        // after it has been waited for.
        std::unique_ptr<QThread> camera(
            QThread::create([&] { feed.computeAndPublish(QImage(16, 16, QImage::Format_RGB32)); }));
        camera->start();
        // Blocks until the computer has started on the camera thread. The timeout turns a stuck
        // handshake into a failure.
        QVERIFY(inside.tryAcquire(1, 20000));
        bool reachedWhileComputing = false;
        // If computeAndPublish held the lock around the computer, this call would wait until the
        // computer left. stillInside would then read false.
        feed.locked([&](ScopeFeed::State &s) {
            reachedWhileComputing = stillInside;
            // The interface thread changes settings while a computation is running.
            s.settings.intencity = 33;
        });
        release.release();
        // The thread must finish and publish before the fresh waveform flag is checked.
        QVERIFY(camera->wait(20000));
        QVERIFY(reachedWhileComputing);
        feed.locked([](ScopeFeed::State &s) { QVERIFY(s.freshWaveform); });
    }
};

ZV_TEST_MAIN_CORE(TestScopeFeed)
#include "tst_scopefeed.moc"
