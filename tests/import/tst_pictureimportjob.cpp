// Import jobs end to end: files in, frames placed on the GUI thread as a run from the current
// frame, failures reported while the job goes on, stop after the item in hand.
#include "core/ov.h"
#include "import/importplacer.h"
#include "import/pictureimportjob.h"
#include "importfixtures.h"
#include "model/framesfixture.h"
#include "testsupport.h"

#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace zvimport;

namespace
{
// Drives PictureImportJob and ImportPlacer against a FramesModel fixture, then reads back frame
// names, the current index, progress and messages. Each job test builds a Request with request(),
// hooks the job's signals into a Collected record with collect(), binds the model with placeInto()
// and then calls run(). run() returns whether the job reached its end. Frames reach the model only
// on later turns of the event loop, so placement is read after waiting or processing events.
// request() fills the items, the content folder, the target (captured images unless given) and a
// fixed stamp shared with stored().
PictureImportJob::Request request(const QString &content, const QStringList &files,
                                  int target = Ov::CapturedImages)
{
    PictureImportJob::Request r;
    r.items = files;
    r.settings.contentDir = content;
    r.settings.target = target;
    r.settings.stamp = QStringLiteral("240101120000");
    return r;
}

// The stored name the job gives item `i`.
QString stored(int i, const QString &suffix = QStringLiteral("jpg"))
{
    // Pads the index to six digits, so stored(3) is "frame_norm_000003_240101120000.jpg"; the
    // stamp part must match the one request() sets or every name comparison fails.
    return QStringLiteral("frame_norm_%1_240101120000.").arg(i, 6, 10, QLatin1Char('0')) + suffix;
}

// Last progress values only, while messages and levels grow in order as parallel lists, so
// levels.at(i) belongs to messages.at(i); progress starts at -1 so a signal never sent stays
// visible.
struct Collected {
    QStringList messages;
    QList<int> levels;
    int progressTotal = -1;
    int progressCurrent = -1;
    // Counted rather than flagged, so a second finished emission would show as 2.
    int finished = 0;
};

// Every connection takes the job as context, so the lambdas run in the job's thread; the Collected
// is captured by reference and must outlive the job's signals.
void collect(PictureImportJob &job, Collected &c)
{
    QObject::connect(&job, &PictureImportJob::message, &job, [&c](const QString &t, int level) {
        c.messages << t;
        c.levels << level;
    });
    QObject::connect(&job, &PictureImportJob::progressTotalChanged, &job,
                     [&c](int v) { c.progressTotal = v; });
    QObject::connect(&job, &PictureImportJob::progressCurrentChanged, &job,
                     [&c](int v) { c.progressCurrent = v; });
    QObject::connect(&job, &PictureImportJob::finished, &job, [&c] { ++c.finished; });
}
} // namespace

class TestPictureImportJob : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a timeline of `frames` frames named "0".."n-1", the current index, add or
    // replace mode and which of the three imported files are deleted before the run; `expected` is
    // the final names string with letters for stored files.
    void placement_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QList<int>>("missing"); // items whose file is missing
        QTest::addColumn<QString>("expected");   // "A" = stored(0), "B" = stored(1), ...
        QTest::addColumn<int>("expectedCurrent");
        // Replace from frame 4 of 6: A and B overwrite 4 and 5, C is appended, so current ends on
        // 6, the last frame placed.
        QTest::newRow("replace from 4, past the end")
            << 6 << 4 << false << QList<int>{} << "0 1 2 3 A B C" << 6;
        // Replace from 1 of 8 overwrites rows 1..3 and leaves 4..7; current rests on 3, where C
        // went.
        QTest::newRow("replace inside")
            << 8 << 1 << false << QList<int>{} << "0 A B C 4 5 6 7" << 3;
        // Add mode inserts after the current frame 2 in file order, pushing 3..5 right; current is
        // 5, where C lands.
        QTest::newRow("add after current, in order")
            << 6 << 2 << true << QList<int>{} << "0 1 2 A B C 3 4 5" << 5;
        QTest::newRow("add after the last") << 3 << 2 << true << QList<int>{} << "0 1 2 A B C" << 5;
        QTest::newRow("empty project") << 0 << 0 << false << QList<int>{} << "A B C" << 2;
        QTest::newRow("empty project, add") << 0 << 0 << true << QList<int>{} << "A B C" << 2;
        // File 1 is gone: A replaces row 0 and C takes row 1, not 2, so the run stays packed and
        // current ends on 1.
        QTest::newRow("replace: a failed file leaves no gap")
            << 5 << 0 << false << QList<int>{1} << "A C 2 3 4" << 1;
        // Add after frame 0 with file 1 missing: A at 1, C at 2, and the old frames 1 and 2 pushed
        // to 3 and 4.
        QTest::newRow("add: a failed file leaves no gap")
            << 3 << 0 << true << QList<int>{1} << "0 A C 1 2" << 2;
        // File 2 is the missing one, so current stays on B at row 1 rather than where C would have
        // landed.
        QTest::newRow("last file failing still moves to the last placed")
            << 4 << 0 << false << QList<int>{2} << "A B 2 3" << 1;
    }
    void placement()
    {
        QFETCH(int, frames);
        QFETCH(int, current);
        QFETCH(bool, add);
        QFETCH(QList<int>, missing);
        QFETCH(QString, expected);
        QFETCH(int, expectedCurrent);

        QTemporaryDir dir;
        // Three readable pictures; removing some makes their items fail while the job carries on
        // with the rest.
        QStringList files = makeJpegs(dir.filePath("in"), 3);
        for (int i : missing)
            QFile::remove(files.at(i));
        zvframes::Fixture f(frames);
        f->setCurrentIndex(current);
        f->setAddInsteadOfReplace(add);

        // The content folder ends in a slash, since the thumbnail check below joins "p/cap/tmb/"
        // straight onto dir.
        PictureImportJob job(request(dir.filePath("p/"), files));
        Collected c;
        collect(job, c);
        job.placeInto(f.model.get());
        // No stop check is given; run() returns true even with missing files, which come only as
        // messages.
        QVERIFY(job.run({}));
        // finished can arrive while frames are still queued for the model, so the waits below let
        // the placer's turns run before the timeline is read.
        QTRY_COMPARE(c.finished, 1);
        QTest::qWait(0);
        QCoreApplication::processEvents();

        QString want = expected;
        // Letters map to stored names by item index, so a failed item's letter just never appears
        // in `expected`.
        want.replace("A", stored(0)).replace("B", stored(1)).replace("C", stored(2));
        QCOMPARE(zvframes::names(*f.model), want);
        QCOMPARE(f->currentIndex(), expectedCurrent);
        // Progress counts every item, failed or not: three files give total 3 and current 3 even
        // when one is missing.
        QCOMPARE(c.progressTotal, 3);
        QCOMPARE(c.progressCurrent, 3);
        // Exactly one message per missing file, each with the readability text.
        QCOMPARE(c.messages.size(), missing.size());
        for (const QString &m : std::as_const(c.messages))
            QVERIFY2(m.contains("does not exists, is not a file or is not readable"),
                     qPrintable(m));
        // Every imported frame names a thumbnail that exists.
        for (int row = 0; row < f->framesCount(); ++row) {
            // Only thumbnails with the job's frame_mini_ prefix are checked; the fixture's own
            // frames carry "t"+name thumbnails with no file behind them.
            const QString tumb = f.model->data(f.model->index(row), Ov::CapTumb).toString();
            if (tumb.startsWith("frame_mini_"))
                QVERIFY(QFileInfo::exists(dir.filePath("p/cap/tmb/") + tumb));
        }
    }

    // Arrivals only queue: the model changes later, on the placer's own turns, and the job is
    // complete only when the last queued frame is in.
    void placerCompletesOnlyWhenEverythingQueuedIsPlaced()
    {
        zvframes::Fixture f(2);
        f->setCurrentIndex(1);
        f->setAddInsteadOfReplace(true);
        ImportPlacer placer(f.model.get());
        // The run starts from frame 1; in add mode the first arrival goes after it, at row 2.
        placer.setStart(1);
        QSignalSpy finished(&placer, &ImportPlacer::finished);
        for (int i = 0; i < 3; ++i)
            placer.place({{"capFull", QStringLiteral("n%1.jpg").arg(i)}, {"static", -1}}, -1,
                         false);
        // finish() says nothing more will come; finished waits until the queue is drained.
        placer.finish();
        // Right after finish() nothing is placed and the model still has two frames, so placement
        // happens only from the event loop.
        QCOMPARE(placer.placedCount(), 0);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(f->framesCount(), 2);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(zvframes::names(*f.model), QStringLiteral("0 1 n0.jpg n1.jpg n2.jpg"));
        // Current follows the last frame placed, row 4.
        QCOMPARE(f->currentIndex(), 4);
        // Nothing more once finished.
        placer.place({{"capFull", QStringLiteral("late.jpg")}}, -1, false);
        QCoreApplication::processEvents();
        QCOMPARE(f->framesCount(), 5);
        QCOMPARE(finished.size(), 1);
    }

    void abortedPlacerDropsWhatIsQueued()
    {
        zvframes::Fixture f(2);
        f->setCurrentIndex(0);
        ImportPlacer placer(f.model.get());
        QSignalSpy finished(&placer, &ImportPlacer::finished);
        placer.place({{"capFull", QStringLiteral("a.jpg")}}, -1, false);
        placer.place({{"capFull", QStringLiteral("b.jpg")}}, -1, false);
        // abort() drops a.jpg and b.jpg from the queue, and c.jpg queued after it is dropped as
        // well.
        placer.abort();
        placer.place({{"capFull", QStringLiteral("c.jpg")}}, -1, false);
        QCOMPARE(finished.size(), 0);
        placer.finish();
        // With nothing left to place, finish() emits finished at once, without an event loop turn.
        QCOMPARE(finished.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(zvframes::names(*f.model), QStringLiteral("0 1"));
        // An aborted run moves nothing, current index included.
        QCOMPARE(f->currentIndex(), 0);
    }

    void referencePicturesGoToTheReferenceOfTheFrames()
    {
        QTemporaryDir dir;
        const QStringList files = makeJpegs(dir.filePath("in"), 2);
        zvframes::Fixture f(3);
        f->setCurrentIndex(1);
        // With the reference target, pictures fill RefFull of existing frames from the current one
        // on: item 0 to row 1, item 1 to row 2, no rows added.
        PictureImportJob job(request(dir.filePath("p/"), files, Ov::ReferenceImages));
        job.placeInto(f.model.get());
        QVERIFY(job.run({}));
        // Waits on the second item's row; the first is then read without waiting, as items are
        // placed in order.
        QTRY_COMPARE(f.model->data(f.model->index(2), Ov::RefFull).toString(), stored(1));
        QCOMPARE(f.model->data(f.model->index(1), Ov::RefFull).toString(), stored(0));
        QCOMPARE(zvframes::names(*f.model), QStringLiteral("0 1 2")); // captured pictures kept
    }

    void runsOnAWorkerWhileTheModelChangesOnlyOnItsOwnThread()
    {
        QTemporaryDir dir;
        const QStringList files = makeJpegs(dir.filePath("in"), 12);
        zvframes::Fixture f(0);
        // Set if rowsInserted is ever emitted off the application thread; DirectConnection runs
        // the lambda in whatever thread emits.
        bool offThread = false;
        connect(
            f.model.get(), &QAbstractItemModel::rowsInserted, this,
            [&offThread] { offThread = offThread || QThread::currentThread() != qApp->thread(); },
            Qt::DirectConnection);

        QThread worker;
        worker.start();
        // On the heap and without a parent, so it can be moved to the worker and deleted there
        // through deleteLater.
        auto *job = new PictureImportJob(request(dir.filePath("p/"), files));
        Collected c;
        collect(*job, c); // context: the job, so these run on the worker
        job->placeInto(f.model.get());
        // Moved after collect and placeInto; the connections use the job as context, so from here
        // their slots run on the worker.
        job->moveToThread(&worker);
        std::atomic<bool> result{false};
        // run() is posted to the job's queue so it executes on the worker; result is atomic
        // because it is written there and read here.
        QMetaObject::invokeMethod(job, [job, &result] { result = job->run({}); });
        // The long timeout covers twelve JPEG imports; current then settles on 11, the last frame
        // placed.
        QTRY_COMPARE_WITH_TIMEOUT(f->framesCount(), 12, 30000);
        QTRY_COMPARE(f->currentIndex(), 11);
        // deleteLater is queued to the job's thread before quit(), so the job is deleted on the
        // worker.
        QMetaObject::invokeMethod(job, &QObject::deleteLater);
        worker.quit();
        QVERIFY(worker.wait(10000));
        QVERIFY(result);
        // No row was inserted from the worker: the model changed only on its own thread.
        QVERIFY(!offThread);
        QCOMPARE(zvframes::capAt(*f.model, 0), stored(0));
        QCOMPARE(zvframes::capAt(*f.model, 11), stored(11));
    }

    void stopEndsAfterTheItemInHand()
    {
        QTemporaryDir dir;
        const QStringList files = makeJpegs(dir.filePath("in"), 5);
        zvframes::Fixture f(0);
        PictureImportJob job(request(dir.filePath("p/"), files));
        Collected c;
        collect(job, c);
        job.placeInto(f.model.get());
        int asked = 0;
        // Asked before each item: stop once two are done.
        QVERIFY(!job.run([&asked] { return ++asked > 2; }));
        // Calls one and two return false and the third true, so items 0 and 1 are processed and
        // run() returns false.
        QCOMPARE(job.processed(), 2);
        QCOMPARE(c.finished, 1);
        // The stop is reported once as a message, and finished still fires exactly once.
        QCOMPARE(c.messages, QStringList{"Render thumbnails. Robot interrupted"});
        // The two finished items are still placed after the stop, with current on the second.
        QTRY_COMPARE(f->framesCount(), 2);
        QTRY_COMPARE(f->currentIndex(), 1);
    }

    void unknownTargetEndsTheJobAtOnce()
    {
        QTemporaryDir dir;
        const QStringList files = makeJpegs(dir.filePath("in"), 3);
        zvframes::Fixture f(1);
        PictureImportJob job(request(dir.filePath("p/"), files, Ov::NoTarget));
        Collected c;
        collect(job, c);
        job.placeInto(f.model.get());
        // With NoTarget run() fails before any item: one message, one finished, and the single
        // fixture frame left alone once events are processed.
        QVERIFY(!job.run({}));
        QCOMPARE(c.messages, QStringList{"Creating thumbs: Target dir is not specified"});
        QCOMPARE(c.finished, 1);
        QCoreApplication::processEvents();
        QCOMPARE(f->framesCount(), 1);
    }

    void rawFilesOfTheFramesAreDevelopedAgain()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("p/");
        // Frames "0".."3"; frames 1 and 3 have RAW files (PNG stand-ins).
        QVERIFY(writeBytes(content + "cap/raw/1.cr2", encoded(twoTone(30, 20), "png")));
        QVERIFY(writeBytes(content + "cap/raw/3.cr2", encoded(twoTone(30, 20), "png")));
        zvframes::Fixture f(4);
        f->setAddInsteadOfReplace(true);
        // Items name frames "0".."3", with an empty item for frame 2; only frames 1 and 3 have a
        // RAW file.
        PictureImportJob::Request r = request(content, {"0", "1", "", "3"});
        r.mode = PictureImportJob::RawAll;
        // Replaces the RAW decoder: loads the file as PNG into out, ignoring the remaining
        // arguments, and reports success by load()'s result.
        r.settings.rawLoader = [](const QString &path, const QString &,
                                  const PictureImporter::RawSettings &, QImage *out,
                                  QString *) { return out->load(path, "png"); };
        PictureImportJob job(r);
        Collected c;
        collect(job, c);
        job.placeInto(f.model.get());
        QVERIFY(job.run({}));
        QCoreApplication::processEvents();
        // Frames with a RAW file get a freshly developed "<name>.jpg" in capFull; the others keep
        // their names.
        QTRY_COMPARE(zvframes::names(*f.model), QStringLiteral("0 1.jpg 2 3.jpg"));
        // In RawAll mode only successes are reported, at Info level, one per developed file;
        // frames without RAW send nothing.
        QCOMPARE(c.messages,
                 (QStringList{"Successfully updated image '" + content + "cap/raw/1.cr2'",
                              "Successfully updated image '" + content + "cap/raw/3.cr2'"}));
        QCOMPARE(c.levels, (QList<int>{Ov::Info, Ov::Info}));
        // The developed picture is real JPEG data under cap/.
        QCOMPARE(QImageReader(content + "cap/1.jpg").format(), QByteArray("jpeg"));
    }

    void currentFrameWithoutRawFileSaysSo()
    {
        QTemporaryDir dir;
        zvframes::Fixture f(2);
        PictureImportJob::Request r = request(dir.filePath("p/"), {"1"});
        r.mode = PictureImportJob::RawCurrentOnly;
        r.currentIndex = 1;
        PictureImportJob job(r);
        Collected c;
        collect(job, c);
        job.placeInto(f.model.get());
        QVERIFY(job.run({}));
        // In RawCurrentOnly mode a frame with no RAW file gives one Warning, yet run() returns
        // true, progress reaches 1 and the timeline stays as it was.
        QCOMPARE(c.levels, QList<int>{Ov::Warning});
        QCOMPARE(c.progressCurrent, 1);
        QCoreApplication::processEvents();
        QCOMPARE(zvframes::names(*f.model), QStringLiteral("0 1"));
    }
};

ZV_TEST_MAIN(TestPictureImportJob)
#include "tst_pictureimportjob.moc"
