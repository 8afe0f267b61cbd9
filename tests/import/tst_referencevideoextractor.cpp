// The reference film extraction without a window: which picture of the film lands at which
// picture of the timeline's rate, what is left on disk, and refusals of files that are no film.
#include "import/referencevideoextractor.h"
#include "import/videoframesource.h"
#include "numberedfilm.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QDir>
#include <QPainter>
#include <QtEndian>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Checks VideoFrameSource and ReferenceVideoExtractor on a one-second film written at test start
// whose pictures carry their own numbers, on a turned film and on damaged or foreign files. Each
// extraction test builds a Request through request(), which gives every case its own content
// folder with ref/tmb already made, runs the extractor, and then compares the numbers read back
// from the written pictures or the files left on disk. filesUnder() lists every file below a
// folder, recursing into subfolders in name order, so an empty list means no file was left even
// though folders remain.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        if (e.isDir())
            out << filesUnder(e.absoluteFilePath());
        else
            out << e.absoluteFilePath();
    }
    return out;
}

} // namespace

class TestReferenceVideoExtractor : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_film; // 25 pictures a second, numbers 0 .. 24

    // Each name gets its own folder under the test's temporary dir, so cases never see each
    // other's files; extractedDir lies inside contentDir, so leftovers there count in the
    // emptiness checks too.
    ReferenceVideoExtractor::Request request(const QString &video, double fps,
                                             const QString &name) const
    {
        ReferenceVideoExtractor::Request r;
        r.videoPath = video;
        r.fps = fps;
        r.contentDir = m_dir.path() + QStringLiteral("/%1_files/").arg(name);
        r.extractedDir = r.contentDir + QStringLiteral("tmp/extracted/");
        r.stamp = QStringLiteral("240101120000");
        QDir().mkpath(r.contentDir + QStringLiteral("ref/tmb"));
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_film = m_dir.path() + QStringLiteral("/numbers.mp4");
        QString error;
        // Writes the film the other tests read, pictures 0..24 at 25 a second as m_film states.
        QVERIFY2(zvtest::writeNumberedFilm(m_film, 25, 25, &error), qPrintable(error));
    }

    void sourceReadsTheNumbersBack()
    {
        VideoFrameSource source;
        QVERIFY2(source.open(m_film), qPrintable(source.errorString()));
        // 160 by 96 is the size the numbered film is written at.
        QCOMPARE(source.info().size, QSize(160, 96));
        for (int i = 0; i < 25; ++i) {
            QImage picture;
            // pictureAt takes seconds: i/25.0 is the start of picture i, so 0.04 s gives picture
            // 1.
            QCOMPARE(source.pictureAt(i / 25.0, &picture), VideoFrameSource::Result::Picture);
            QCOMPARE(zvtest::numberOfPicture(picture), i);
        }
        QImage after;
        // At 1.0 s, the film's end, the source answers End instead of a picture.
        QCOMPARE(source.pictureAt(1.0, &after), VideoFrameSource::Result::End);
    }

    // A film shot with the phone held upright asks in its track header to be shown turned a
    // quarter clockwise: its pictures come out as a player shows them.
    void aTurnedFilmComesOutUpright()
    {
        const QString path = m_dir.path() + QStringLiteral("/turned.mp4");
        const QSize size(160, 96);
        {
            VideoWriter w;
            VideoWriter::Options o;
            // Tries H264 first; without it the test is skipped, since the header patch below needs
            // the MP4 track header.
            o.codec = VideoWriter::encoderAvailable(VideoFormat::H264) ? VideoFormat::H264
                                                                      : VideoFormat::VP9;
            if (o.codec != VideoFormat::H264)
                QSKIP("needs the MP4 writer");
            o.size = size;
            o.rate = VideoFormat::rateFor(25);
            o.speed = QStringLiteral("veryfast");
            QVERIFY(w.open(path, o));
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(QColor(235, 235, 235));
            // Left half dark, right half light, so a quarter turn clockwise puts the dark half on
            // top.
            QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), QColor(16, 16, 16));
            for (int i = 0; i < 3; ++i)
                QVERIFY(w.addFrame(picture, 1));
            QVERIFY(w.finish());
        }
        // The track header's matrix (a b u / c d v / x y w) made a quarter turn clockwise.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Finds the track header by its four-byte tag; the version byte right after must be 0, the
        // layout in which the matrix starts 44 bytes past the tag.
        const qsizetype at = bytes.indexOf("tkhd");
        QVERIFY(at > 0 && bytes.at(at + 4) == 0); // version 0
        const quint32 matrix[9] = {0, 0x10000, 0, quint32(-0x10000), 0, 0, 0, 0, 0x40000000};
        for (int i = 0; i < 9; ++i)
            qToBigEndian<quint32>(matrix[i], bytes.data() + at + 44 + 4 * i);
        QVERIFY(file.seek(0));
        // The whole file is written back from offset 0 at its own length, so no box size changes.
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        VideoFrameSource source;
        QVERIFY2(source.open(path), qPrintable(source.errorString()));
        // The source reports the turned size, width and height swapped from 160x96.
        QCOMPARE(source.info().size, QSize(96, 160));
        QImage picture;
        QCOMPARE(source.pictureAt(0, &picture), VideoFrameSource::Result::Picture);
        QCOMPARE(picture.size(), QSize(96, 160));
        // Turned clockwise, the dark left half is on top.
        QVERIFY(qGray(picture.pixel(48, 30)) < 60);
        QVERIFY(qGray(picture.pixel(48, 130)) > 200);
    }

    void picturesLandOnTheirTimes_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("pictures");
        QTest::newRow("12 fps") << 12.0 << 12;
        QTest::newRow("25 fps") << 25.0 << 25;
        QTest::newRow("30 fps") << 30.0 << 30;
        // Counts are rounded up to whole pictures: 8.5 a second over the one-second film gives 9.
        QTest::newRow("8.5 fps") << 8.5 << 9;
    }
    void picturesLandOnTheirTimes()
    {
        QFETCH(double, fps);
        QFETCH(int, pictures);
        // The folder name uses fps*10, such as rate85 for 8.5, so rows never share a folder.
        const auto r = request(m_film, fps, QStringLiteral("rate%1").arg(fps * 10));
        ReferenceVideoExtractor extractor(r);
        QList<int> reported;
        const auto result = extractor.run({}, [&](int done, int) { reported << done; });
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.records.size(), pictures);
        // One progress call per picture, the last one reporting the full count.
        QCOMPARE(reported.size(), pictures);
        QCOMPARE(reported.last(), pictures);
        for (int k = 0; k < pictures; ++k) {
            const QVariantMap &rec = result.records.at(k);
            const QString full = rec.value(QStringLiteral("refFull")).toString();
            const QString thumb = rec.value(QStringLiteral("refTumb")).toString();
            QVERIFY(!full.isEmpty());
            const QImage picture(r.contentDir + QStringLiteral("ref/") + full);
            // expectedSource(k, fps, 25) gives which film picture should fall at timeline picture
            // k; the number drawn in the written picture proves where it landed.
            QCOMPARE(zvtest::numberOfPicture(picture), zvtest::expectedSource(k, fps, 25));
            QVERIFY(QFileInfo::exists(r.contentDir + QStringLiteral("ref/tmb/") + thumb));
        }
        // The extracted pictures were only on their way.
        QCOMPARE(filesUnder(r.extractedDir), QStringList());
    }

    // Each row is a file with a film suffix whose content is no film, named by its row tag; the
    // playlist and concat rows are text lists pointing at other files, and these too must be
    // refused.
    void refusalsLeaveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("text") << QByteArray("this is not a film\n") << "mp4";
        QTest::newRow("empty") << QByteArray() << "mkv";
        QTest::newRow("png") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") << "avi";
        QTest::newRow("playlist") << QByteArray("#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n")
                                  << "m3u8";
        QTest::newRow("concat") << QByteArray("ffconcat version 1.0\nfile /etc/passwd\n") << "mov";
    }
    void refusalsLeaveNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        // The row tag goes into the file name so each row writes its own file.
        const QString path = m_dir.path() + QStringLiteral("/bad_%1.%2")
                                                .arg(QTest::currentDataTag(), suffix);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const auto r = request(path, 12, QStringLiteral("bad_%1").arg(QTest::currentDataTag()));
        const auto result = ReferenceVideoExtractor(r).run({});
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.records.isEmpty());
        // A refusal leaves no file in the content folder, only the folders request() made.
        QCOMPARE(filesUnder(r.contentDir), QStringList());
    }

    void aCutFilmNeverCrashes()
    {
        // Cut at several places: whatever the library still reads is taken or refused in words.
        QFile film(m_film);
        QVERIFY(film.open(QIODevice::ReadOnly));
        const QByteArray whole = film.readAll();
        // Cut points run from a few bytes in to just short of the end of the film.
        for (int cut : {64, 700, int(whole.size() / 2), int(whole.size()) - 50}) {
            const QString path = m_dir.path() + QStringLiteral("/cut_%1.mp4").arg(cut);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(whole.left(cut));
            f.close();
            const auto r = request(path, 25, QStringLiteral("cut%1").arg(cut));
            const auto result = ReferenceVideoExtractor(r).run({});
            // Either outcome passes, provided a failure gives words and leaves no file, and a
            // success yields no more than the film's 25 pictures.
            if (!result.ok) {
                QVERIFY(!result.error.isEmpty());
                QCOMPARE(filesUnder(r.contentDir), QStringList());
            } else {
                QVERIFY(result.records.size() <= 25);
            }
        }
    }

    void aStopTakesEverythingBack()
    {
        const auto r = request(m_film, 25, QStringLiteral("stopped"));
        int done = 0;
        // The stop check reads `done`, which the progress callback updates; after the fifth
        // picture it turns true and the run ends.
        const auto result = ReferenceVideoExtractor(r).run([&] { return done >= 5; },
                                                           [&](int d, int) { done = d; });
        // A stopped run is not ok, and the five pictures already written are removed along with
        // their records.
        QVERIFY(result.stopped);
        QVERIFY(!result.ok);
        QVERIFY(result.records.isEmpty());
        // No picture is reported after the stop, so done stays at 5.
        QCOMPARE(done, 5);
        QCOMPARE(filesUnder(r.contentDir), QStringList());
    }

    void aFullDiskTakesEverythingBack()
    {
        // Room for a few pictures only: the run fails in words and leaves the folders as they
        // were (the disk's own filler aside).
        const auto r = request(m_film, 25, QStringLiteral("full"));
        // SmallDisk mounts a 96 KiB file system at the content folder; with the 80 KiB filler
        // about 16 KiB remain for pictures.
        zvtest::SmallDisk disk(r.contentDir, 96 * 1024);
        if (!disk.mounted())
            QSKIP("no right to mount a small file system here");
        // Made again after mounting, since request() made them before the disk was there.
        QDir().mkpath(r.contentDir + QStringLiteral("ref/tmb"));
        QFile filler(r.contentDir + QStringLiteral("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(80 * 1024, 'x'));
        filler.close();
        const auto result = ReferenceVideoExtractor(r).run({});
        QVERIFY(!result.ok);
        QVERIFY(!result.stopped);
        QVERIFY(!result.error.isEmpty());
        // Only the filler is left: every picture written before the disk filled was removed.
        QCOMPARE(filesUnder(r.contentDir), QStringList{r.contentDir + QStringLiteral("filler")});
    }

    void tooManyPicturesAreRefusedFirst()
    {
        auto r = request(m_film, 25, QStringLiteral("toomany"));
        // 10 against the film's 25 pictures at 25 a second: the run refuses before writing and
        // names the count 25 in its error.
        r.maxPictures = 10;
        const auto result = ReferenceVideoExtractor(r).run({});
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("25")), qPrintable(result.error));
        QCOMPARE(filesUnder(r.contentDir), QStringList());
    }

    void pictureCount_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("count");
        // Seconds times rate, rounded up: 1.2 s at 12 is 14.4, giving 15; 1.2 s at 25 gives 30; a
        // zero length or rate gives 0.
        QTest::newRow("1 s at 12") << 1.0 << 12.0 << 12;
        QTest::newRow("1.2 s at 12") << 1.2 << 12.0 << 15;
        QTest::newRow("1.2 s at 25") << 1.2 << 25.0 << 30;
        QTest::newRow("no length") << 0.0 << 25.0 << 0;
        QTest::newRow("no rate") << 2.0 << 0.0 << 0;
    }
    void pictureCount()
    {
        QFETCH(double, seconds);
        QFETCH(double, fps);
        QFETCH(int, count);
        QCOMPARE(ReferenceVideoExtractor::pictureCount(seconds, fps), count);
    }
};

ZV_TEST_MAIN(TestReferenceVideoExtractor)
#include "tst_referencevideoextractor.moc"
