// --export-video: the real program writes each video format from a fixture project, read back
// with the libraries' own demuxer, and refuses wrong command lines with the exports' exit codes.
#include "core/ov.h"
#include "exportfixtures.h"
#include "project/projectlayout.h"
#include "readonlydir.h"
#include "sound/soundfixtures.h"
#include "testsupport.h"
#include "videoprobe.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace exporttest;

namespace
{

// Result of one run: code stays -1 when the run timed out and becomes -2 when the process did not
// end with a normal exit.
struct Run {
    int code = -1;
    QString out, err;
};

// Runs the program with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed and waits up to 90
// seconds. On timeout it kills and reaps the process, then returns -1 with no output.
Run run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZV_PROGRAM), args);
    Run r;
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Starts the program, waits for its progress to show on standard error, then sends `signal`.
Run interrupt(const QStringList &args, int signal)
{
    QProcess p;
    // Only DISPLAY and QT_QPA_PLATFORM are removed here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZV_PROGRAM), args);
    Run r;
    QByteArray err;
    // Polls every 200 ms until a progress line's "%)" shows or the program has ended. What is read
    // here is consumed, so it is kept in err and joined with the rest at the end.
    while (!err.contains("%)") && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    // The signal is sent only while the program still runs; one that ended before showing progress
    // keeps its own status.
    if (p.state() == QProcess::Running)
        ::kill(pid_t(p.processId()), signal);
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(err + p.readAllStandardError());
    return r;
}

QString describe(const Run &r)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.code).arg(r.out, r.err);
}

// Four frames of 400x300 at 12 frames a second.
QString fixture(const QString &dir)
{
    const QString project =
        makeProject(dir, QStringLiteral("film"), 4, QSize(400, 300), [](ProjectFile::Document &d) {
            d.settings.fps = 12;
            // The stored video name is set, but every test here passes its own output path.
            d.settings.exportVideoFileName = QStringLiteral("movie");
        });
    return project;
}

} // namespace

class TestCommandLineVideo : public QObject
{
    Q_OBJECT
private slots:
    void helpListsTheVideoExport()
    {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // The second string requires the codec choices in exactly this order in the help text.
        for (const char *option : {"--export-video", "--codec h264|vp9|prores|gif"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }

    // The project's sound track goes into the film, cut to the range; a sound file that cannot
    // be read fails the export (status 1) and keeps the earlier file.
    void soundTrack_data()
    {
        // Each row gives the output name, whether the tone file is written, the expected status,
        // and the audio decoder the probe must report. The empty decoder of the failing row is
        // never compared.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("soundFile");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("decoder");
        QTest::newRow("MP4") << "out.mp4" << true << 0 << "aac";
        QTest::newRow("WebM") << "out.webm" << true << 0 << "opus";
        QTest::newRow("sound file missing") << "out.mp4" << false << 1 << "";
    }
    void soundTrack()
    {
        QFETCH(QString, name);
        QFETCH(bool, soundFile);
        QFETCH(int, code);
        QFETCH(QString, decoder);
        QTemporaryDir dir;
        const QString project = makeProject(dir.path(), QStringLiteral("film"), 4, QSize(160, 120),
                                            [](ProjectFile::Document &d) {
                                                d.settings.fps = 12;
                                                d.sound.file = QStringLiteral("sound/tone.wav");
                                                // The offset of -3 and the range 1-3 given later
                                                // both bear on which part of the track goes into the
                                                // film.
                                                d.sound.offset = -3;
                                            });
        // The sound path is relative to the project's content folder, taken from ProjectLayout so
        // it matches where the program looks.
        const ProjectLayout layout = ProjectLayout::forProjectFile(project);
        QDir().mkpath(layout.contentDir + "sound");
        if (soundFile)
            QVERIFY(soundtest::writeToneWav(layout.contentDir + "sound/tone.wav", 44100, 1, 2.0));
        const QString out = dir.path() + "/" + name;
        // An earlier file sits under the output name, and the failing row checks its bytes are
        // still there.
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        const Run r = run({"--export-video", project, out, "--range", "1-3"});
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        if (code != 0) {
            // The failure must name the sound file.
            QVERIFY2(r.err.contains(QLatin1String("tone.wav")), qPrintable(describe(r)));
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("previous"));
            return;
        }
        // Frames 1 to 3 at 12 a second last 3 / 12 = 0.25 s. The tolerance is 1024 samples at the
        // track's rate, about 0.021 s at 48000 Hz.
        const zvtest::AudioProbe a = zvtest::probeAudio(out);
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.codec, decoder);
        // Three frames of 12 a second: a quarter of a second, within one encoder frame.
        QVERIFY2(std::abs(a.seconds() - 0.25) <= 1024.0 / a.sampleRate,
                 qPrintable(QString::number(a.seconds())));
    }

    void formats_data()
    {
        // Each row gives the output name, extra options, the decoder name, the picture size, the
        // decoded frames, the number of frame periods the duration must cover, the rate as fpsNum
        // / fpsDen, and a codec profile, where -99 means the profile is not checked.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("fpsNum");
        QTest::addColumn<int>("fpsDen");
        QTest::addColumn<int>("profile");
        QTest::newRow("MP4 by its suffix")
            << "out.mp4" << QStringList() << "h264" << QSize(400, 300) << 4 << 4 << 12 << 1 << -99;
        // 12.5 fps is written as 25 / 2, so each frame lasts 2 / 25 = 0.08 s, and range 1-2 keeps
        // two frames.
        QTest::newRow("WebM, a range at 12.5 fps")
            << "out.webm" << QStringList{"--range", "1-2", "--fps", "12.5"} << "vp9"
            << QSize(400, 300) << 2 << 2 << 25 << 2 << -99;
        // 29.97 is given as 30000 / 1001, and quality 1 must give profile 1, the ProRes LT the row
        // names.
        QTest::newRow("ProRes LT at 29.97 fps")
            << "out.mov" << QStringList{"--quality", "1", "--fps", "29.97"} << "prores"
            << QSize(400, 300) << 4 << 4 << 30000 << 1001 << 1;
        // The .bin suffix names no format, so --codec alone chooses GIF here.
        QTest::newRow("GIF by --codec, smaller")
            << "out.bin" << QStringList{"--codec", "gif", "--size", "200x150"} << "gif"
            << QSize(200, 150) << 4 << 4 << 12 << 1 << -99;
    }
    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(QString, decoder);
        QFETCH(QSize, size);
        QFETCH(int, frames);
        QFETCH(int, periods);
        QFETCH(int, fpsNum);
        QFETCH(int, fpsDen);
        QFETCH(int, profile);
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/" + name;
        const Run r = run(QStringList{"--export-video", project, out} + options);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QCOMPARE(r.out.trimmed(), QStringLiteral("Wrote %1 (%2 frames)").arg(out).arg(frames));
        const zvtest::VideoProbe p = zvtest::probeVideo(out);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.codec, decoder);
        QCOMPARE(QSize(p.width, p.height), size);
        QCOMPARE(p.decodedFrames, frames);
        if (profile != -99)
            QCOMPARE(p.profile, profile);
        // The frame period is fpsDen / fpsNum seconds, the inverse of the rate.
        const AVRational period{fpsDen, fpsNum};
        // A file with a movie header has its own timescale, and the header's duration is compared.
        // Otherwise the stream's span from its first timestamp to its end is compared in the
        // stream's time base. av_rescale_q rounds to nearest: four periods of 1/12 s in a 1/1000
        // timescale give 333.
        if (p.movieTimescale > 0)
            QCOMPARE(p.movieDuration,
                     av_rescale_q(periods, period, AVRational{1, int(p.movieTimescale)}));
        else
            QCOMPARE(p.end() - p.pts.at(0), av_rescale_q(periods, period, p.timeBase));
    }

    void wrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("says");
        // An .avi suffix names no video format the program writes.
        QTest::newRow("a suffix of no video format")
            << QStringList{"out.avi"} << "names no video format";
        // Each format has its own quality scale: H.264 0 to 51, VP9 in WebM 0 to 63, and a GIF
        // palette 2 to 256 colours.
        QTest::newRow("a quality beyond H.264's scale")
            << QStringList{"out.mp4", "--quality", "60"} << "goes from 0 to 51";
        QTest::newRow("a palette of one colour")
            << QStringList{"out.gif", "--quality", "1"} << "goes from 2 to 256";
        QTest::newRow("an unknown codec") << QStringList{"out.mp4", "--codec", "mpeg2"}
                                          << "--codec needs h264, vp9, prores or gif";
        QTest::newRow("--format") << QStringList{"out.mp4", "--format", "png"} << "--format";
        // The scale named is the chosen format's, whatever the value.
        QTest::newRow("a palette of 300 colours")
            << QStringList{"out.gif", "--quality", "300"} << "goes from 2 to 256";
        QTest::newRow("a negative quality")
            << QStringList{"out.mp4", "--quality", "-1"} << "goes from 0 to 51";
        QTest::newRow("a quality that is no number")
            << QStringList{"out.webm", "--quality", "abc"} << "goes from 0 to 63";
        QTest::newRow("a one-pixel film") << QStringList{"out.mp4", "--size", "1x1"} << "too small";
        QTest::newRow("a one-pixel GIF") << QStringList{"out.gif", "--size", "1x1"} << "too small";
    }
    void wrongCommandLines()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        // The first option is an output name, made into a path in the temporary folder so that any
        // file written by mistake would show up there.
        options[0] = dir.path() + "/" + options.at(0);
        const Run r = run(QStringList{"--export-video", project} + options);
        // Every row is a wrong command line, so each must end with status 2.
        QVERIFY2(r.code == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(says), qPrintable(describe(r)));
        // Only the project is left, because a refused command line writes nothing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"film.zoxx"});
    }

    // The output's name is kept when it is not a file the export may replace: a read-only
    // film (whoever runs the export: its permission bits say so) fails the export, anything
    // that is not a file is a wrong command line. Nothing else is written there.
    void outputsThatAreKept_data()
    {
        // Each row gives the output name, what is put under that name first, the expected status
        // and a piece of the message.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("read-only MP4") << "out.mp4"
                                       << "read-only" << 1 << "read-only";
        QTest::newRow("read-only GIF") << "out.gif"
                                       << "read-only" << 1 << "read-only";
        QTest::newRow("character device") << "out.mp4"
                                          << "device" << 2 << "a device";
        QTest::newRow("FIFO") << "out.webm"
                              << "fifo" << 2 << "a named pipe";
        QTest::newRow("link out of the folder") << "out.mov"
                                                << "link" << 2 << "outside its folder";
    }
    void outputsThatAreKept()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // A second temporary folder holds the link's target, so the link points out of the
        // output's folder.
        QTemporaryDir elsewhere;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/" + name;
        const QByteArray path = QFile::encodeName(out);
        if (kind == "read-only") {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
            f.close();
            // 0444 gives no write bit to anyone.
            QVERIFY(::chmod(path.constData(), 0444) == 0);
        } else if (kind == "device") {
            // Making a device node usually needs privileges, so a refusal skips the row.
            if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("this system does not let the test make a device node");
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(path.constData(), 0666) == 0);
        } else {
            QFile f(elsewhere.path() + "/victim");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
            f.close();
            // Puts a symbolic link at the output name, pointing at the file in the other folder.
            QVERIFY(QFile::link(f.fileName(), out));
        }
        struct stat before {
        };
        // lstat records the node itself, not a link's target. Its mode, inode and modification
        // time are compared after the run, so a replaced, rewritten or retyped name would show.
        QVERIFY(::lstat(path.constData(), &before) == 0);
        const Run r = run({"--export-video", project, out});
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(says) && r.err.contains(out), qPrintable(describe(r)));
        QVERIFY(r.out.isEmpty());
        struct stat after {
        };
        QVERIFY(::lstat(path.constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtime, before.st_mtime);
        // QDir::System also lists the device and pipe nodes, so the folder holds exactly the
        // project and the kept name, with nothing written beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"film.zoxx", name}));
        // The target outside the folder must also keep its contents.
        if (kind == "link") {
            QFile f(elsewhere.path() + "/victim");
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier"));
        }
    }

    // A sound track whose name the reader refused is a film without its sound: a warning, and
    // status 1 unless the command line asks for the film without sound (or the format has
    // none).
    void aRefusedSoundTrack_data()
    {
        // Each row gives the sound path put into the project, the output name, whether --no-sound
        // is passed, and the status.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("noSound");
        QTest::addColumn<int>("code");
        QTest::newRow("up and out") << "../../../etc/passwd"
                                    << "out.mp4" << false << 1;
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "out.webm" << false << 1;
        QTest::newRow("--no-sound") << "/etc/passwd"
                                    << "out.mp4" << true << 0;
        QTest::newRow("GIF, which has no sound") << "/etc/passwd"
                                                 << "out.gif" << false << 0;
    }
    void aRefusedSoundTrack()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(bool, noSound);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString project = makeProject(dir.path(), QStringLiteral("film"), 3, QSize(160, 120),
                                            [](ProjectFile::Document &d) {
                                                d.settings.fps = 12;
                                                d.sound.file = QStringLiteral("sound/tone.wav");
                                            });
        // The writer only stores safe names: the hostile one is put in by hand.
        QFile f(project);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray xml = f.readAll();
        f.close();
        // Checks that the writer stored the name in this form before it is replaced; replace
        // changes every occurrence in the XML.
        QVERIFY(xml.contains("sound/tone.wav"));
        xml.replace("sound/tone.wav", file.toUtf8());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        f.close();
        const QString out = dir.path() + "/" + name;
        // Range 0-2 covers all three frames.
        QStringList args{"--export-video", project, out, "--range", "0-2"};
        if (noSound)
            args << "--no-sound";
        const Run r = run(args);
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        // The refused path is named on standard error unless --no-sound is given. The GIF row
        // expects it named too, although its status is 0.
        QVERIFY2(r.err.contains(file) == !noSound, qPrintable(describe(r)));
        // " @ 0x" is the form of FFmpeg's own log prefix with a context address, so its absence
        // shows no library log line reached standard error.
        QVERIFY2(!r.err.contains(" @ 0x"), qPrintable(describe(r)));
        // A film is written even when the status is 1, and it has no audio stream.
        const zvtest::VideoProbe p = zvtest::probeVideo(out);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(zvtest::probeAudio(out).ok, false);
    }

    // SIGTERM and SIGHUP end an export as Ctrl+C does: status 1, the temporary file removed,
    // the earlier film kept.
    void endingSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endingSignals()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        // Forty frames of 640x360, all exported by range 0-39, give the run many progress steps
        // during which the signal can arrive.
        const QString project = makeProject(dir.path(), QStringLiteral("film"), 40, QSize(640, 360),
                                            [](ProjectFile::Document &d) { d.settings.fps = 12; });
        const QString out = dir.path() + "/out.mov";
        {
            // The braces close the file before the export, so the earlier bytes are on disk.
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        const Run r = interrupt({"--export-video", project, out, "--range", "0-39"}, signal);
        QVERIFY2(r.code == 1, qPrintable(describe(r)));
        QVERIFY2(r.err.contains("Export interrupted"), qPrintable(describe(r)));
        // Hidden files are listed, so a temporary left by the interrupted export would appear
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"film.zoxx", "out.mov"}));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    }

    // What a killed export left beside its film (its own prefix, older than this run, held by
    // nobody) is removed by the next export to that folder; other hidden files stay.
    void aKilledExportsTemporaryGoesWithTheNextExport()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        // The stale file bears the export's temporary prefix; the other hidden file has a
        // different prefix and must stay.
        const QString stale = dir.path() + "/.zvexport-Kil1ed";
        const QString other = dir.path() + "/.hidden-note";
        for (const QString &path : {stale, other}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            // Flushing before the time is set means no buffered write can afterwards move the
            // modification time back to now.
            QVERIFY(f.flush());
            // Both files are made an hour old, so only their names tell them apart.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        }
        const Run r = run({"--export-video", project, dir.path() + "/out.gif"});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // The stale file is gone, the other hidden file is kept, and the GIF is written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({".hidden-note", "film.zoxx", "out.gif"}));
    }

    void codecGoesOnlyWithTheVideoExport()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        // --codec belongs to --export-video only; given with --export-webp it is a wrong command
        // line.
        const Run r = run({"--export-webp", project, dir.path() + "/a.webp", "--codec", "vp9"});
        QVERIFY2(r.code == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains("--codec goes with --export-video"), qPrintable(describe(r)));
    }

    void anUnwritableFolderFailsAndKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString locked = dir.path() + "/locked";
        QDir().mkpath(locked);
        {
            // The file itself stays writable, and only its folder is locked.
            QFile f(locked + "/out.mp4");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        zvtest::ReadOnlyDir guard(locked);
        // A folder that stays writable cannot test this; the superuser, for one, can write anyway,
        // so the test is skipped.
        if (guard.writable())
            QSKIP("cannot make a read-only folder here");
        const Run r = run({"--export-video", project, locked + "/out.mp4"});
        QVERIFY2(r.code == 1, qPrintable(describe(r)));
        // Either wording is accepted for the refused folder, and the message must also mention the
        // earlier file.
        QVERIFY2(r.err.contains("permission denied") || r.err.contains("read-only"),
                 qPrintable(describe(r)));
        QVERIFY2(r.err.contains("the earlier"), qPrintable(describe(r)));
        QFile f(locked + "/out.mp4");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    }
};

ZV_TEST_MAIN(TestCommandLineVideo)
#include "tst_commandlinevideo.moc"
