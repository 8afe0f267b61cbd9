// The video export job through the worker: the render's frames, runs of one picture as held
// frames, hidden frames left out, and an earlier file kept through a stop.
#include "export/movarobot.h"
#include "export/videoexportjob.h"
#include "exportfixtures.h"
#include "testsupport.h"
#include "videoprobe.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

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

    void aStopKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        ExportSnapshot s = heldFilm(dir.path(), VideoFormat::H264);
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
