// The video export job through the worker: the render's frames, runs of one picture as held
// frames, hidden frames left out, and an earlier file kept through a stop.
#include "export/movarobot.h"
#include "export/videoexportjob.h"
#include "exportfixtures.h"
#include "sound/soundfixtures.h"
#include "testsupport.h"
#include "videoprobe.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <numeric>

using namespace zvtest;
using namespace exporttest;

namespace
{

// Frames a a a b [c hidden] b: a held for three, b for two once the hidden frame is left out.
ExportSnapshot heldFilm(const QString &dir, int codec)
{
    ExportSnapshot s = snapshot(dir, 6);
    const QStringList names{"a.png", "a.png", "a.png", "b.png", "c.png", "b.png"};
    for (int i = 0; i < names.size(); ++i)
        s.frames[i].capFull = names.at(i);
    s.frames[4].hidden = true;
    quadrants(320, 280, 0).save(s.capturedDir + "a.png");
    ramps(320, 280, 1).save(s.capturedDir + "b.png");
    quadrants(320, 280, 2).save(s.capturedDir + "c.png");
    s.cropSize = QSize(320, 280);
    s.modelFps = 12.5;
    s.videoCodec = codec;
    return s;
}

// A film of `frames` frames, each its own picture, with a sound track: a 4-second stereo WAV
// at 48 kHz, silent but for a click at 1 s, in the project's sound folder.
ExportSnapshot filmWithSound(const QString &dir, int codec, int frames)
{
    ExportSnapshot s = snapshot(dir, frames);
    writeFrames(s, QSize(160, 120));
    s.cropSize = QSize(160, 120);
    s.modelFps = 12.5;
    s.videoCodec = codec;
    QDir().mkpath(s.contentsDir + "sound");
    const int rate = 48000;
    soundtest::writeWav(s.contentsDir + "sound/click.wav", rate, 2, 4 * rate,
                        [](qint64 f, int) { return f >= rate && f < rate + 4 ? 0.9 : 0.0; });
    s.sound.file = QStringLiteral("sound/click.wav");
    s.soundPath = s.contentsDir + s.sound.file;
    return s;
}

// The delays of a GIF's frames, in hundredths, as its Graphic Control Extensions store them:
// read from the file itself, since readers stretch delays under two hundredths to ten (as web
// browsers play them).
QList<int> gifDelays(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    QList<int> delays;
    // Extension, its label and size, four bytes, its end, then the picture it belongs to.
    for (qsizetype i = b.indexOf("\x21\xF9\x04"); i >= 0 && i + 8 < b.size();
         i = b.indexOf("\x21\xF9\x04", i + 1))
        if (b.at(i + 7) == '\0' && b.at(i + 8) == '\x2C')
            delays << (uchar(b.at(i + 4)) | uchar(b.at(i + 5)) << 8);
    return delays;
}

struct Run {
    QString path;
    QString errors;
    JobOutcome outcome;
};

Run exportVideo(const ExportSnapshot &s)
{
    MovaRobot robot(Ov::ExportVideo, Ov::NoTarget, s.contentsDir, s.projectName);
    QSignalSpy complete(&robot, &MovaRobot::complete);
    QStringList errors;
    QObject::connect(&robot, &MovaRobot::errorStringChanged,
                     [&](const QString &text, int) { errors << text; });
    robot.exportVideo(s);
    Run r;
    r.path = complete.isEmpty() ? QString() : complete.first().first().toString();
    r.errors = errors.join(QLatin1Char('\n'));
    r.outcome = robot.outcome();
    return r;
}

} // namespace

class TestVideoExportJob : public QObject
{
    Q_OBJECT
private slots:
    void holdsAndHiddenFrames_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<bool>("timecode");
        QTest::addColumn<int>("frames");
        QTest::newRow("H.264") << int(VideoFormat::H264) << false << 2;
        QTest::newRow("GIF") << int(VideoFormat::Gif) << false << 2;
        QTest::newRow("H.264 with a timecode") << int(VideoFormat::H264) << true << 5;
    }
    void holdsAndHiddenFrames()
    {
        QFETCH(int, codec);
        QFETCH(bool, timecode);
        QFETCH(int, frames);
        QTemporaryDir dir;
        ExportSnapshot s = heldFilm(dir.path(), codec);
        s.renderTimecode = timecode;
        MovaRobot robot(Ov::ExportVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        QSignalSpy complete(&robot, &MovaRobot::complete);
        QSignalSpy errors(&robot, &MovaRobot::errorStringChanged);
        robot.exportVideo(s);
        QCOMPARE(complete.size(), 1);
        const QString path = complete.first().first().toString();
        QVERIFY2(!path.isEmpty(),
                 qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));
        QCOMPARE(path, s.contentsDir + "video/render." +
                           QLatin1String(VideoFormat::preset(VideoFormat::Codec(codec)).suffix));
        QVERIFY(robot.outcome().succeeded());
        const VideoProbe p = probeVideo(path);
        QVERIFY(p.ok);
        QCOMPARE(QSize(p.width, p.height), QSize(320, 280));
        QCOMPARE(p.decodedFrames, frames);
        // Five frame periods of 12.5 frames a second.
        const AVRational period{2, 25};
        if (p.movieTimescale > 0)
            QCOMPARE(p.movieDuration,
                     av_rescale_q(5, period, AVRational{1, int(p.movieTimescale)}));
        else
            QCOMPARE(p.end() - p.pts.at(0), av_rescale_q(5, period, p.timeBase));
    }

    // The sound track in the film: cut to the range (a range from frame 10 at 12.5 fps starts
    // 0.8 s into the sound, offset 0), placed by the offset, as long as the video, in the
    // format's codec, at the track's volume.
    void soundInTheFilm_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rangeStart");
        QTest::addColumn<int>("offset");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<double>("clickAt"); // in the film, seconds; < 0: silent
        // 12.5 frames a second: frame f starts 0.08 f seconds into the timeline.
        QTest::newRow("MP4 from frame 10")
            << int(VideoFormat::H264) << 10 << 0 << 1.0 << "aac" << 1.0 - 0.8;
        QTest::newRow("WebM, sound starts at frame 6")
            << int(VideoFormat::VP9) << 0 << 6 << 1.0 << "opus" << 1.0 + 0.48;
        QTest::newRow("MOV from frame 2, sound started at frame -5")
            << int(VideoFormat::ProRes) << 2 << -5 << 1.0 << "aac" << 1.0 - 0.56;
        QTest::newRow("MP4, the click before the range")
            << int(VideoFormat::H264) << 15 << 0 << 1.0 << "aac" << -1.0;
        QTest::newRow("MP4, volume 0") << int(VideoFormat::H264) << 0 << 0 << 0.0 << "aac" << -1.0;
        QTest::newRow("MP4, sound starts after the film")
            << int(VideoFormat::H264) << 0 << 500 << 1.0 << "aac" << -1.0;
    }
    void soundInTheFilm()
    {
        QFETCH(int, codec);
        QFETCH(int, rangeStart);
        QFETCH(int, offset);
        QFETCH(double, volume);
        QFETCH(QString, decoder);
        QFETCH(double, clickAt);
        QTemporaryDir dir;
        ExportSnapshot s = filmWithSound(dir.path(), codec, 24);
        s.rangeStart = rangeStart;
        s.rangeSize = s.rangeEnd - rangeStart + 1;
        s.sound.offset = offset;
        s.sound.volume = volume;
        const Run run = exportVideo(s);
        QVERIFY2(!run.path.isEmpty(), qPrintable(run.errors));
        QVERIFY(run.outcome.succeeded());
        const double videoSeconds = (24 - rangeStart) * 0.08;
        const VideoProbe v = probeVideo(run.path);
        QVERIFY(v.ok);
        QCOMPARE(v.decodedFrames, 24 - rangeStart);
        const AudioProbe a = probeAudio(run.path);
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.codec, decoder);
        const double frame = (decoder == "opus" ? 960.0 : 1024.0) / a.sampleRate;
        QVERIFY2(std::abs(a.endSeconds - a.videoStartSeconds - videoSeconds) <= frame,
                 qPrintable(QString::number(a.endSeconds)));
        QVERIFY2(std::abs(a.seconds() - videoSeconds) <= frame,
                 qPrintable(QString::number(a.seconds())));
        float loudest = 0;
        for (float x : a.mono)
            loudest = std::max(loudest, std::abs(x));
        if (clickAt < 0) {
            QVERIFY2(loudest < 0.01f, qPrintable(QString::number(loudest)));
        } else {
            QVERIFY2(loudest > 0.1f, qPrintable(QString::number(loudest)));
            QVERIFY2(
                std::abs(loudestAt(a) - clickAt) < 0.002,
                qPrintable(
                    QStringLiteral("click at %1 s, expected %2 s").arg(loudestAt(a)).arg(clickAt)));
        }
    }

    // GIF carries no sound: the film is made without it, and the user is told.
    void gifIsMadeWithoutSound()
    {
        QTemporaryDir dir;
        const ExportSnapshot s = filmWithSound(dir.path(), VideoFormat::Gif, 4);
        const Run run = exportVideo(s);
        QVERIFY2(!run.path.isEmpty(), qPrintable(run.errors));
        QVERIFY(run.outcome.succeeded());
        QVERIFY(run.errors.contains(QLatin1String("carries no sound")));
        QCOMPARE(probeAudio(run.path).error, QStringLiteral("no audio stream"));
        QCOMPARE(probeVideo(run.path).decodedFrames, 4);
    }

    // A sound file that cannot be read stops the export with its name: no film without its
    // sound, and an earlier file stays.
    void unreadableSoundKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not sound") << QByteArray("this is no sound file at all, just text\n");
        QTest::newRow("header only") << soundtest::wavHeader(48000, 2, 0);
    }
    void unreadableSoundKeepsTheEarlierFile()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        ExportSnapshot s = filmWithSound(dir.path(), VideoFormat::H264, 4);
        QFile::remove(s.soundPath);
        if (!contents.isEmpty()) {
            QFile f(s.soundPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        s.videoOutputPath = dir.path() + "/film.mp4";
        QFile old(s.videoOutputPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        const Run run = exportVideo(s);
        QCOMPARE(run.path, QString());
        QVERIFY(run.outcome.failed);
        QVERIFY2(run.errors.contains(QLatin1String("click.wav")), qPrintable(run.errors));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("previous"));
        QCOMPARE(QDir(dir.path()).entryList({"*.mp4*", ".*.mp4*"}, QDir::Files | QDir::Hidden),
                 QStringList{"film.mp4"});
    }

    void aStopKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("picture only") << false;
        QTest::newRow("with a sound track") << true;
    }
    void aStopKeepsTheEarlierFile()
    {
        QFETCH(bool, sound);
        QTemporaryDir dir;
        ExportSnapshot s = sound ? filmWithSound(dir.path(), VideoFormat::H264, 6)
                                 : heldFilm(dir.path(), VideoFormat::H264);
        s.videoOutputPath = dir.path() + "/out/film.mp4";
        QDir().mkpath(dir.path() + "/out");
        QFile old(s.videoOutputPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        MovaRobot robot(Ov::ExportVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        QSignalSpy complete(&robot, &MovaRobot::complete);
        QSignalSpy errors(&robot, &MovaRobot::errorStringChanged);
        connect(&robot, &MovaRobot::progressCurrentChanged, &robot, [&](int n) {
            if (n == 2)
                robot.stop();
        });
        robot.exportVideo(s);
        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.first().first().toString(), QString());
        QVERIFY(robot.outcome().interrupted);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("previous"));
        QCOMPARE(QDir(dir.path() + "/out").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"film.mp4"});
    }

    // A read-only film is kept either way: the window writes a second file with the time in
    // its name and says which, the command line fails.
    void aReadOnlyFilmIsKept_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::newRow("window: a second file") << true;
        QTest::newRow("command line: a failure") << false;
    }
    void aReadOnlyFilmIsKept()
    {
        QFETCH(bool, beside);
        QTemporaryDir dir;
        ExportSnapshot s = heldFilm(dir.path(), VideoFormat::H264);
        s.videoOutputPath = dir.filePath("out.mp4");
        s.writeBesideReadOnly = beside;
        {
            QFile f(s.videoOutputPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        QVERIFY(QFile::setPermissions(s.videoOutputPath, QFileDevice::ReadOwner |
                                                             QFileDevice::ReadGroup |
                                                             QFileDevice::ReadOther));
        const Run r = exportVideo(s);
        QFile kept(s.videoOutputPath);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier"));
        const QStringList videos = QDir(dir.path()).entryList({"out*.mp4"}, QDir::Files);
        if (!beside) {
            QVERIFY(r.outcome.failed);
            QVERIFY2(r.errors.contains("read-only"), qPrintable(r.errors));
            QCOMPARE(videos, QStringList{"out.mp4"});
            return;
        }
        QVERIFY2(r.outcome.succeeded(), qPrintable(r.errors));
        QCOMPARE(videos.size(), 2);
        QVERIFY(r.path != s.videoOutputPath && r.path.startsWith(dir.filePath("out")));
        QVERIFY2(r.errors.contains(s.videoOutputPath) && r.errors.contains(r.path),
                 qPrintable(r.errors));
        QVERIFY(probeVideo(r.path).ok);
    }

    // Samples that are not numbers become silence, said once; the film is made.
    void soundSamplesThatAreNotNumbers_data()
    {
        QTest::addColumn<int>("codec");
        QTest::newRow("MP4 (AAC)") << int(VideoFormat::H264);
        QTest::newRow("MOV (AAC)") << int(VideoFormat::ProRes);
        QTest::newRow("WebM (Opus)") << int(VideoFormat::VP9);
    }
    void soundSamplesThatAreNotNumbers()
    {
        QFETCH(int, codec);
        QTemporaryDir dir;
        ExportSnapshot s = filmWithSound(dir.path(), codec, 4);
        const int rate = 48000;
        QVERIFY(soundtest::writeFloatWav(s.soundPath, rate, 2, rate, [](qint64 f, int c) {
            if (f % 100 == 7)
                return c == 0 ? std::numeric_limits<float>::quiet_NaN()
                              : std::numeric_limits<float>::infinity();
            return f % 100 == 9 ? -std::numeric_limits<float>::infinity() : 0.25f;
        }));
        const Run r = exportVideo(s);
        QVERIFY2(r.outcome.succeeded(), qPrintable(r.errors));
        QCOMPARE(r.errors.count("not numbers"), 1);
        const AudioProbe a = probeAudio(r.path);
        QVERIFY2(a.ok, qPrintable(a.error));
    }

    // A GIF above 100 frames a second: frames in the same hundredth are merged, the later one
    // shown, and the film lasts as long as its frames.
    void gifFasterThanItsClock_data()
    {
        // Frame p starts at p * 100 / fps hundredths, rounded; the last frame lasts at least one.
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("hundredths");
        QTest::newRow("120 fps") << 120.0 << 10 << 10;
        QTest::newRow("250 fps") << 250.0 << 5 << 5;
        QTest::newRow("1000 fps") << 1000.0 << 2 << 2;
    }
    void gifFasterThanItsClock()
    {
        QFETCH(double, fps);
        QFETCH(int, shown);
        QFETCH(int, hundredths);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 12);
        writeFrames(s, QSize(64, 48));
        s.cropSize = QSize(64, 48);
        s.rangeStart = 0;
        s.rangeEnd = 11;
        s.modelFps = fps;
        s.videoCodec = VideoFormat::Gif;
        const Run r = exportVideo(s);
        QVERIFY2(r.outcome.succeeded(), qPrintable(r.errors));
        QCOMPARE(r.outcome.written, 12);
        const VideoProbe p = probeVideo(r.path);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.decodedFrames, shown);
        const QList<int> delays = gifDelays(r.path);
        QCOMPARE(delays.size(), shown);
        QCOMPARE(std::accumulate(delays.cbegin(), delays.cend(), 0), hundredths);
    }

    // Frames so large that the export cannot hold them within its budget are refused before
    // anything is encoded, with the figure.
    void framesBeyondTheMemoryBudget_data()
    {
        QTest::addColumn<int>("codec");
        for (const VideoFormat::Preset &p : VideoFormat::presets())
            QTest::newRow(p.key) << int(p.codec);
    }
    void framesBeyondTheMemoryBudget()
    {
        QFETCH(int, codec);
        QTemporaryDir dir;
        ExportSnapshot s = heldFilm(dir.path(), codec);
        s.videoSize = QSize(16000, 16000);
        s.videoOutputPath = dir.filePath("big.out");
        const Run r = exportVideo(s);
        QVERIFY(r.outcome.failed);
        QVERIFY2(r.errors.contains("16000 x 16000") && r.errors.contains("512 MB"),
                 qPrintable(r.errors));
        QCOMPARE(r.outcome.written, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void anUnreadableFrameKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        ExportSnapshot s = heldFilm(dir.path(), VideoFormat::VP9);
        QFile::remove(s.capturedDir + "b.png");
        MovaRobot robot(Ov::ExportVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        QSignalSpy complete(&robot, &MovaRobot::complete);
        robot.exportVideo(s);
        QCOMPARE(complete.first().first().toString(), QString());
        QVERIFY(robot.outcome().failed);
        QVERIFY(!QFile::exists(s.contentsDir + "video/render.webm"));
        QCOMPARE(QDir(s.contentsDir + "video").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

ZV_TEST_MAIN(TestVideoExportJob)
#include "tst_videoexportjob.moc"
