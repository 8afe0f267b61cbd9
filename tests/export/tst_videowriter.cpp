// The video writer: every format read back with the libraries' own demuxer and decoders (and
// ffprobe), holds and fractional rates timed exactly, the picture kept, and an earlier file
// kept through a stop or a failure.
#include "export/videowriter.h"
#include "readonlydir.h"
#include "smalldisk.h"
#include "testsupport.h"
#include "videoprobe.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include <sys/resource.h>
#include <unistd.h>

using VideoFormat::Codec;
using namespace zvtest;

namespace
{

// A picture like a shot: smooth light, shapes with soft edges, and a number that changes.
QImage sceneFrame(QSize size, int n)
{
    // Paints a test picture: a vertical sky gradient over the whole image, a ball with a radial
    // gradient and antialiased edges, and the number n at the bottom right. The image is filled
    // before anything else is drawn, so no pixel of the RGB32 buffer is left unset. The same n
    // always gives the same picture, which lets a decoded frame be compared with a fresh
    // sceneFrame(size, n).
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(120, 160, 210));
    sky.setColorAt(1, QColor(230, 210, 170));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // The ball's centre moves a tenth of the width for each n. At 320 wide, n = 0 puts it at x =
    // 64 and n = 4 at x = 192. From n = 8 the centre is at or past the right edge, so later frames
    // differ mostly in their number.
    QRadialGradient ball(QPointF(size.width() * (0.2 + 0.1 * n), size.height() * 0.5),
                         size.height() * 0.25);
    ball.setColorAt(0, QColor(200, 80, 60));
    ball.setColorAt(1, QColor(90, 40, 30));
    p.setBrush(ball);
    p.setPen(Qt::NoPen);
    p.drawEllipse(ball.center(), size.height() * 0.2, size.height() * 0.2);
    p.setPen(QColor(40, 40, 40));
    // The point size is a tenth of the height: 120 high gives 12, and 48 high gives 4.
    p.setFont(QFont(QStringLiteral("Sans"), size.height() / 10));
    // The number is placed inside a 10-pixel margin, aligned to the bottom right corner.
    p.drawText(image.rect().adjusted(10, 10, -10, -10), Qt::AlignRight | Qt::AlignBottom,
               QString::number(n));
    return image;
}

// A file that cannot be opened reads as an empty array, so a missing file never equals the earlier
// contents it is compared with.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too, so a leftover dot-named temporary file beside the film is counted.
// The list is sorted by name, which keeps comparisons with a fixed list stable.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Writes holds.size() frames and holds frame i for holds[i] periods. The loop stops at the first
// failed call, and finish runs only if every earlier step succeeded. The error string is copied
// out whether or not it failed. A quality of -1 is passed to the writer unchanged.
bool writeFilm(const QString &path, Codec codec, QSize size, double fps, const QList<int> &holds,
               QString *error, int quality = -1)
{
    VideoWriter w;
    VideoWriter::Options o;
    o.codec = codec;
    o.size = size;
    // rateFor turns frames per second into a fraction: 12.5 becomes 25/2 and 23.97 becomes
    // 24000/1001, as the rates test checks.
    o.rate = VideoFormat::rateFor(fps);
    o.quality = quality;
    o.speed = QStringLiteral("veryfast");
    bool ok = w.open(path, o);
    for (int i = 0; ok && i < holds.size(); ++i)
        ok = w.addFrame(sceneFrame(size, i), holds.at(i));
    ok = ok && w.finish();
    *error = w.errorString();
    return ok;
}

// A film of `holds` with a sound of `soundSeconds` fed in pieces between the frames (as the
// export job feeds it): silence but for a click at `clickSeconds` (negative: none).
bool writeFilmWithSound(const QString &path, Codec codec, double fps, const QList<int> &holds,
                        double soundSeconds, double clickSeconds, QString *error, int rate = 48000,
                        int *usedRate = nullptr)
{
    // The picture is fixed at 160 x 120 with two sound channels, and only the sound's length,
    // click and rate vary.
    VideoWriter w;
    VideoWriter::Options o;
    o.codec = codec;
    o.size = QSize(160, 120);
    o.rate = VideoFormat::rateFor(fps);
    o.speed = QStringLiteral("veryfast");
    o.audio.sampleRate = rate;
    o.audio.channels = 2;
    bool ok = w.open(path, o);
    if (!ok) {
        *error = w.errorString();
        return false;
    }
    // The rate is read back after open because the writer may choose another one; Opus turns 44100
    // into 48000.
    if (usedRate)
        *usedRate = w.audioRate();
    const int r = w.audioRate();
    // The length in samples per channel: 2.0 s at 48000 gives 96000.
    const qint64 total = qint64(soundSeconds * r);
    // The click's first sample: 1.25 s at 48000 gives 60000. A negative time gives -1, and then no
    // sample matches.
    const qint64 click = clickSeconds < 0 ? -1 : qint64(std::llround(clickSeconds * r));
    qint64 fed = 0;
    // Feeds the samples from fed up to end, clamped to total. When nothing is new it returns true
    // without calling the writer, so repeated or shrinking targets are harmless.
    const auto feedTo = [&](qint64 end) {
        end = std::min(end, total);
        if (end <= fed)
            return true;
        // The buffer is interleaved stereo: sample i sits at index 2i (left) and 2i+1 (right).
        // Zero is silence.
        std::vector<float> buf(size_t(end - fed) * 2, 0.0f);
        // A click: a few samples at full level, on both channels.
        for (qint64 i = fed; i < end; ++i)
            if (click >= 0 && i >= click && i < click + 4)
                buf[size_t(i - fed) * 2] = buf[size_t(i - fed) * 2 + 1] = 0.9f;
        // The count passed is in samples per channel, not in floats.
        const bool done = w.addAudio(buf.data(), end - fed);
        // fed moves on even if addAudio failed. The returned value is what stops the caller's
        // loop.
        fed = end;
        return done;
    };
    for (int i = 0; ok && i < holds.size(); ++i) {
        ok = w.addFrame(sceneFrame(o.size, i), holds.at(i));
        // After each frame, the sound is fed up to the sample count the writer gives for the
        // periods written so far. Sound and pictures therefore reach the writer interleaved rather
        // than all at the end.
        ok = ok && feedTo(w.audioFramesFor(w.periodsWritten()));
    }
    // When the sound is shorter than the film, this feeds nothing more, and soundStream expects
    // the rest to be filled with silence.
    ok = ok && feedTo(total); // a sound longer than the film: cut by the writer
    ok = ok && w.finish();
    *error = w.errorString();
    return ok;
}

// The nice value of every thread of this process, by thread id.
QMap<int, int> threadNiceValues()
{
    // Reads Linux's /proc/self/task/<tid>/stat for each thread. A thread that ends between the
    // listing and the open is skipped.
    QMap<int, int> nice;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tasks) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name may hold spaces: fields are counted after its closing bracket.
        const QByteArray line = stat.readAll();
        // Adding 2 skips the bracket and the space after it, so index 0 is the state, field 3 of
        // the line; index 16 is therefore field 19.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // A short or truncated line has too few fields and leaves that thread out of the map.
        if (fields.size() > 16)
            nice.insert(tid.toInt(), fields.at(16).toInt()); // field 19 of the whole line
    }
    return nice;
}
} // namespace

// Each private slot is a test case, and a slot ending in _data supplies the rows fetched by the
// slot of the same name.
class TestVideoWriter : public QObject
{
    Q_OBJECT

private slots:
    // Rows pair a frame rate with the fraction expected. 7.25 is 29/4, and both 23.97 and 23.976
    // map to 24000/1001. Zero, negative and NaN rates all give 0/1.
    void rates_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::newRow("whole") << 12.0 << 12 << 1;
        QTest::newRow("half") << 12.5 << 25 << 2;
        QTest::newRow("hundredths") << 7.25 << 29 << 4;
        QTest::newRow("film NTSC") << 23.97 << 24000 << 1001;
        QTest::newRow("film NTSC, three decimals") << 23.976 << 24000 << 1001;
        QTest::newRow("video NTSC") << 29.97 << 30000 << 1001;
        QTest::newRow("double NTSC") << 59.94 << 60000 << 1001;
        QTest::newRow("zero") << 0.0 << 0 << 1;
        QTest::newRow("negative") << -5.0 << 0 << 1;
        QTest::newRow("not a number") << std::nan("") << 0 << 1;
    }
    // Numerator and denominator are compared separately, so an equal value in other terms, such as
    // 50/4 for 12.5, would fail.
    void rates()
    {
        QFETCH(double, fps);
        QFETCH(int, num);
        QFETCH(int, den);
        const VideoFormat::Rate r = VideoFormat::rateFor(fps);
        QCOMPARE(r.num, num);
        QCOMPARE(r.den, den);
    }

    // fromSuffix takes a whole path or a bare suffix, in either case ("film.MP4" is H.264).
    // fromKey matches a preset key. Unknown names return false.
    void formatsFromNames()
    {
        Codec c = VideoFormat::Gif;
        QVERIFY(VideoFormat::fromSuffix(QStringLiteral("/a/b/film.MP4"), &c));
        QCOMPARE(c, VideoFormat::H264);
        QVERIFY(VideoFormat::fromSuffix(QStringLiteral("webm"), &c));
        QCOMPARE(c, VideoFormat::VP9);
        QVERIFY(VideoFormat::fromKey(QStringLiteral("ProRes"), &c));
        QCOMPARE(c, VideoFormat::ProRes);
        QVERIFY(!VideoFormat::fromSuffix(QStringLiteral("film.avi"), &c));
        QVERIFY(!VideoFormat::fromKey(QStringLiteral("mpeg2"), &c));
    }

    // Each format read back: what it holds, and each frame's time in the container's own
    // time base, holds and fractional rates included.
    void readBack_data()
    {
        // encoded is the size the stream should report, which can differ from the size given.
        // profile -99 means the profile is not checked, and quality -1 is the default.
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QList<int>>("holds");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<QSize>("encoded");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("profile");

        QTest::newRow("H.264, 12 fps, holds") << int(VideoFormat::H264) << "mp4" << QSize(320, 240)
                                              << 12.0 << QList<int>{1, 3, 1, 2} << "h264"
                                              << "yuv420p" << QSize(320, 240) << -1 << -99;
        // An odd 321 x 241 picture comes back as 320 x 240 in H.264.
        QTest::newRow("H.264, 23.97 fps, odd size")
            << int(VideoFormat::H264) << "mp4" << QSize(321, 241) << 23.97 << QList<int>{2, 1, 4}
            << "h264"
            << "yuv420p" << QSize(320, 240) << -1 << -99;
        QTest::newRow("H.264, 12.5 fps") << int(VideoFormat::H264) << "mp4" << QSize(320, 240)
                                         << 12.5 << QList<int>{1, 1, 5} << "h264"
                                         << "yuv420p" << QSize(320, 240) << 30 << -99;
        QTest::newRow("VP9, 25 fps, holds") << int(VideoFormat::VP9) << "webm" << QSize(320, 240)
                                            << 25.0 << QList<int>{1, 2, 1} << "vp9"
                                            << "yuv420p" << QSize(320, 240) << -1 << -99;
        QTest::newRow("VP9, 29.97 fps") << int(VideoFormat::VP9) << "webm" << QSize(322, 240)
                                        << 29.97 << QList<int>{3, 1} << "vp9"
                                        << "yuv420p" << QSize(322, 240) << -1 << -99;
        // For ProRes an odd height of 241 is kept as it is.
        QTest::newRow("ProRes HQ, 29.97 fps, holds")
            << int(VideoFormat::ProRes) << "mov" << QSize(320, 241) << 29.97 << QList<int>{1, 1, 3}
            << "prores"
            << "yuv422p10le" << QSize(320, 241) << -1 << 3;
        // An odd ProRes width of 321 comes back as 320. Quality 1 expects profile 1, where the row
        // above with default quality expects 3.
        QTest::newRow("ProRes LT, 12 fps") << int(VideoFormat::ProRes) << "mov" << QSize(321, 240)
                                           << 12.0 << QList<int>{2, 2} << "prores"
                                           << "yuv422p10le" << QSize(320, 240) << 1 << 1;
        QTest::newRow("GIF, 12 fps, holds") << int(VideoFormat::Gif) << "gif" << QSize(161, 120)
                                            << 12.0 << QList<int>{1, 4, 2} << "gif"
                                            << "bgra" << QSize(161, 120) << -1 << -99;
        // For GIF the quality value 16 goes with the row named 16 colours.
        QTest::newRow("GIF, 16 colours, 12.5 fps")
            << int(VideoFormat::Gif) << "gif" << QSize(160, 120) << 12.5 << QList<int>{3, 1}
            << "gif"
            << "bgra" << QSize(160, 120) << 16 << -99;
    }
    void readBack()
    {
        QFETCH(int, codec);
        QFETCH(QString, suffix);
        QFETCH(QSize, size);
        QFETCH(double, fps);
        QFETCH(QList<int>, holds);
        QFETCH(QString, decoder);
        QFETCH(QString, pixelFormat);
        QFETCH(QSize, encoded);
        QFETCH(int, quality);
        QFETCH(int, profile);
        QString why;
        // A build without this encoder skips the row and gives the reason the writer returns.
        if (!VideoWriter::encoderAvailable(Codec(codec), &why))
            QSKIP(qPrintable(why));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("film.") + suffix);
        QVERIFY2(writeFilm(path, Codec(codec), size, fps, holds, &why, quality), qPrintable(why));
        // Only the finished film is in the folder: no temporary file is left beside it.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("film.") + suffix});

        const zvtest::VideoProbe p = zvtest::probeVideo(path);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.codec, decoder);
        if (Codec(codec) != VideoFormat::Gif) // GIF's decoder hands out full colour
            QCOMPARE(p.pixelFormat, pixelFormat);
        QCOMPARE(QSize(p.width, p.height), encoded);
        // Only rows that set a profile check it.
        if (profile != -99)
            QCOMPARE(p.profile, profile);
        QCOMPARE(p.decodedFrames, holds.size());
        QCOMPARE(p.pts.size(), holds.size());

        // Each frame starts where the holds before it end, and the last ends after all of
        // them, exact to the container's time base.
        const VideoFormat::Rate rate = VideoFormat::rateFor(fps);
        // One frame period as a fraction of a second, so that a count of periods converts exactly.
        // At 23.97 fps the period is 1001/24000 s.
        const AVRational period{rate.den, rate.num};
        qint64 start = 0;
        // Holds {1, 3, 1, 2} put the frames at 0, 1, 4 and 5 periods, and the loop leaves start at
        // 7, the whole length. av_rescale_q converts each offset into the stream's time base.
        for (int i = 0; i < holds.size(); ++i) {
            QCOMPARE(p.pts.at(i) - p.pts.at(0), av_rescale_q(start, period, p.timeBase));
            start += holds.at(i);
        }
        if (p.movieTimescale > 0) {
            // MP4 and MOV: the film's length, in the movie's own clock.
            QCOMPARE(p.movieDuration,
                     av_rescale_q(start, period, AVRational{1, int(p.movieTimescale)}));
            // Converting back from the movie's clock must give the same whole number of periods,
            // so no rounding may lose or add a period.
            QCOMPARE(av_rescale_q(p.movieDuration, AVRational{1, int(p.movieTimescale)}, period),
                     start);
        } else {
            // WebM and GIF end with their last frame.
            QCOMPARE(p.end() - p.pts.at(0), av_rescale_q(start, period, p.timeBase));
        }

        // An empty answer skips these checks. When ffprobe does answer, it must agree on the
        // codec, the frame count and the width.
        const QString probe = zvtest::ffprobeStream(path);
        if (!probe.isEmpty()) {
            QVERIFY2(probe.contains(QStringLiteral("codec_name=") + decoder), qPrintable(probe));
            QVERIFY2(probe.contains(QStringLiteral("nb_read_frames=%1").arg(holds.size())),
                     qPrintable(probe));
            QVERIFY2(probe.contains(QStringLiteral("width=%1").arg(encoded.width())),
                     qPrintable(probe));
        }
    }

    // A film with sound: the stream's codec, and a length equal to the video's whatever the
    // sound's own length (cut when longer, filled with silence when shorter), within one
    // encoder frame.
    void soundStream_data()
    {
        // frameSize is the encoder's samples per frame (1024 for AAC, 960 for Opus). The allowed
        // error in length is one such frame.
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QList<int>>("holds");
        QTest::addColumn<double>("soundSeconds");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<int>("frameSize");
        // At 12 fps, holds of 12 periods last 1 s, the same as the sound.
        QTest::newRow("MP4, sound as long") << int(VideoFormat::H264) << "mp4" << 12.0
                                            << QList<int>{1, 3, 2, 6} << 1.0 << "aac" << 1024;
        // 26 periods of 1001/24000 s last about 1.084 s, so the 4 s of sound must be cut.
        QTest::newRow("MP4, sound longer, 23.97 fps")
            << int(VideoFormat::H264) << "mp4" << 23.97 << QList<int>{5, 1, 20} << 4.0 << "aac"
            << 1024;
        // 50 periods at 25 fps last 2 s, so the 0.5 s of sound must be followed by silence.
        QTest::newRow("MP4, sound shorter") << int(VideoFormat::H264) << "mp4" << 25.0
                                            << QList<int>{10, 15, 25} << 0.5 << "aac" << 1024;
        // 25 periods at 12.5 fps last 2 s, against 3 s of sound.
        QTest::newRow("WebM, holds") << int(VideoFormat::VP9) << "webm" << 12.5
                                     << QList<int>{1, 4, 20} << 3.0 << "opus" << 960;
        QTest::newRow("WebM, sound shorter") << int(VideoFormat::VP9) << "webm" << 25.0
                                             << QList<int>{25, 25} << 0.3 << "opus" << 960;
        // 40 periods of 1001/30000 s last about 1.335 s, against 2 s of sound.
        QTest::newRow("MOV, 29.97 fps") << int(VideoFormat::ProRes) << "mov" << 29.97
                                        << QList<int>{7, 3, 30} << 2.0 << "aac" << 1024;
    }
    void soundStream()
    {
        QFETCH(int, codec);
        QFETCH(QString, suffix);
        QFETCH(double, fps);
        QFETCH(QList<int>, holds);
        QFETCH(double, soundSeconds);
        QFETCH(QString, decoder);
        QFETCH(int, frameSize);
        QTemporaryDir dir;
        const QString path = dir.filePath("film." + suffix);
        QString error;
        QVERIFY2(writeFilmWithSound(path, Codec(codec), fps, holds, soundSeconds, -1, &error),
                 qPrintable(error));
        const VideoFormat::Rate rate = VideoFormat::rateFor(fps);
        int periods = 0;
        for (int h : holds)
            periods += h;
        // The video's length in seconds from whole periods: 12 periods at 12/1 last exactly 1.0 s.
        const double videoSeconds = double(periods) * rate.den / rate.num;
        const AudioProbe a = probeAudio(path);
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.codec, decoder);
        QCOMPARE(a.sampleRate, 48000);
        QCOMPARE(a.channels, 2);
        // One encoder frame in seconds: 1024 / 48000 is about 21.3 ms.
        const double frame = double(frameSize) / a.sampleRate;
        // The sound's end is measured from the start of the video, so a shift of the whole track
        // also fails this check.
        QVERIFY2(std::abs(a.endSeconds - a.videoStartSeconds - videoSeconds) <= frame,
                 qPrintable(QStringLiteral("sound ends at %1 s, video lasts %2 s")
                                .arg(a.endSeconds - a.videoStartSeconds)
                                .arg(videoSeconds)));
        // The decoded length must match too, so padding that is not decoded, or too many decoded
        // samples, fails here.
        QVERIFY2(
            std::abs(a.seconds() - videoSeconds) <= frame,
            qPrintable(
                QStringLiteral("decoded %1 s, video %2 s").arg(a.seconds()).arg(videoSeconds)));
        // The video is as it was without sound.
        const VideoProbe v = probeVideo(path);
        QVERIFY(v.ok);
        // Adding sound must not change the number of decoded pictures.
        QCOMPARE(v.decodedFrames, int(holds.size()));
        // The film's length as players show it (MP4 and MOV) is the video's, exactly.
        if (v.movieTimescale > 0)
            QVERIFY2(v.movieDuration == av_rescale(periods, v.movieTimescale * rate.den, rate.num),
                     qPrintable(QStringLiteral("movie lasts %1/%2")
                                    .arg(v.movieDuration)
                                    .arg(v.movieTimescale)));
        // As with the video, ffprobe's answer is checked only when there is one.
        const QString probed = ffprobeAudio(path);
        if (!probed.isEmpty()) {
            QVERIFY2(probed.contains("codec_name=" + decoder), qPrintable(probed));
            QVERIFY2(probed.contains("channels=2"), qPrintable(probed));
        }
    }

    // The sound stays where it was put: a click fed at a known time is heard at that time,
    // the encoder's priming taken off by the container.
    void soundKeepsItsTime_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("MP4") << int(VideoFormat::H264) << "mp4";
        QTest::newRow("WebM") << int(VideoFormat::VP9) << "webm";
        QTest::newRow("MOV") << int(VideoFormat::ProRes) << "mov";
    }
    // Holds {6, 6, 12} at 12 fps make a 2 s film, with the click fed at sample 60000 of 48000 per
    // second. The 2 ms tolerance is about 96 samples.
    void soundKeepsItsTime()
    {
        QFETCH(int, codec);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString path = dir.filePath("click." + suffix);
        QString error;
        QVERIFY2(writeFilmWithSound(path, Codec(codec), 12.0, {6, 6, 12}, 2.0, 1.25, &error),
                 qPrintable(error));
        const AudioProbe a = probeAudio(path);
        QVERIFY2(a.ok, qPrintable(a.error));
        QVERIFY2(std::abs(loudestAt(a) - 1.25) < 0.002,
                 qPrintable(QStringLiteral("click at %1 s").arg(loudestAt(a))));
    }

    // Samples that are not numbers go in as silence and are counted; the encoder never sees
    // them (AAC refused the whole film).
    void samplesThatAreNotNumbers_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("MP4") << int(VideoFormat::H264) << "mp4";
        QTest::newRow("WebM") << int(VideoFormat::VP9) << "webm";
    }
    // The buffer is interleaved stereo of 48000 samples per channel. Indices 10 and 11 are both
    // channels of sample 5, and 5001 is the right channel of sample 2500.
    void samplesThatAreNotNumbers()
    {
        QFETCH(int, codec);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = Codec(codec);
        o.size = QSize(64, 48);
        o.rate = VideoFormat::rateFor(12);
        o.audio.sampleRate = 48000;
        QVERIFY2(w.open(dir.filePath("nan." + suffix), o), qPrintable(w.errorString()));
        std::vector<float> samples(size_t(48000) * 2, 0.25f);
        samples[10] = std::numeric_limits<float>::quiet_NaN();
        samples[11] = std::numeric_limits<float>::infinity();
        samples[5001] = -std::numeric_limits<float>::infinity();
        // One frame held 12 periods at 12 fps lasts 1 s, as long as the sound fed next.
        QVERIFY(w.addFrame(sceneFrame(o.size, 0), 12));
        QVERIFY2(w.addAudio(samples.data(), 48000), qPrintable(w.errorString()));
        // Bad values are counted one by one: the two channels of sample 5 count as two.
        QCOMPARE(w.samplesCleaned(), qint64(3));
        QVERIFY2(w.finish(), qPrintable(w.errorString()));
        QVERIFY(probeAudio(dir.filePath("nan." + suffix)).ok);
    }

    // The GIF's palette from a first pass over the frames: the film has the frames and the
    // times it would have with the palette made from frames held in memory.
    void gifPaletteFromAFirstPass()
    {
        // The same options are used twice. two.gif gets a palette pass first, and one.gif goes
        // straight to its frames, while the writer still reports that it wants a palette pass.
        QTemporaryDir dir;
        const QList<int> holds{1, 4, 2, 3};
        VideoWriter::Options o;
        o.codec = VideoFormat::Gif;
        o.size = QSize(161, 120);
        o.rate = VideoFormat::rateFor(12.5);
        QList<VideoProbe> probes;
        for (const bool firstPass : {true, false}) {
            const QString path = dir.filePath(firstPass ? "two.gif" : "one.gif");
            VideoWriter w;
            QVERIFY(w.open(path, o));
            QVERIFY(w.wantsPalettePass());
            if (firstPass) {
                for (int i = 0; i < holds.size(); ++i)
                    QVERIFY(w.addPaletteFrame(sceneFrame(o.size, i)));
                QVERIFY2(w.endPalettePass(), qPrintable(w.errorString()));
                // After endPalettePass the writer no longer asks for a pass.
                QVERIFY(!w.wantsPalettePass());
            }
            for (int i = 0; i < holds.size(); ++i)
                QVERIFY2(w.addFrame(sceneFrame(o.size, i), holds.at(i)),
                         qPrintable(w.errorString()));
            QVERIFY2(w.finish(), qPrintable(w.errorString()));
            probes << probeVideo(path);
            QVERIFY2(probes.last().ok, qPrintable(probes.last().error));
        }
        QCOMPARE(probes.at(0).decodedFrames, holds.size());
        // The two films must match in times and frame count. Their pixels are not compared.
        QCOMPARE(probes.at(0).pts, probes.at(1).pts);
        QCOMPARE(probes.at(0).end(), probes.at(1).end());
    }

    // What the writer holds of its frames: a 1080p film fits the export's budget with the
    // encoders' own look-ahead, a 4K one with a shorter one, 16000 x 16000 in no format.
    void memoryOfLargeFrames_data()
    {
        // lookAhead -1 is the value expected for ProRes and GIF. -3 marks the rows where the
        // chosen look-ahead is not checked.
        QTest::addColumn<int>("codec");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("lookAhead"); // -2: shorter than the encoder's own, but some
        QTest::newRow("H.264 1080p") << int(VideoFormat::H264) << QSize(1920, 1080) << true << 40;
        QTest::newRow("VP9 1080p") << int(VideoFormat::VP9) << QSize(1920, 1080) << true << 25;
        QTest::newRow("H.264 4K") << int(VideoFormat::H264) << QSize(3840, 2160) << true << -2;
        QTest::newRow("ProRes 4K") << int(VideoFormat::ProRes) << QSize(3840, 2160) << true << -1;
        QTest::newRow("GIF 1080p") << int(VideoFormat::Gif) << QSize(1920, 1080) << true << -1;
        // One 16000 x 16000 row for each preset: at four bytes a pixel, a single such picture is
        // already 1.024 GB.
        for (const VideoFormat::Preset &p : VideoFormat::presets())
            QTest::newRow(qPrintable(QStringLiteral("%1 16000 x 16000").arg(p.key)))
                << int(p.codec) << QSize(16000, 16000) << false << -3;
    }
    void memoryOfLargeFrames()
    {
        QFETCH(int, codec);
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        QFETCH(int, lookAhead);
        // 512 << 20 bytes is 512 MiB, 536870912 bytes.
        const qint64 budget = qint64(512) << 20;
        // -9 is no value the rows expect, so a call that leaves chosen unset fails the comparison.
        int chosen = -9;
        const qint64 needed = VideoWriter::memoryNeeded(Codec(codec), size, budget, &chosen);
        // Fitting means the estimate is at most the budget. An estimate exactly equal to it counts
        // as fitting.
        QCOMPARE(needed <= budget, fits);
        if (lookAhead == -2)
            QVERIFY2(chosen > 0 && chosen < 40, qPrintable(QString::number(chosen)));
        else if (lookAhead != -3)
            QCOMPARE(chosen, lookAhead);
    }

    // A rate the encoder lacks becomes the nearest it has (Opus: 48 kHz family); GIF carries
    // no sound and ignores what it is given.
    void soundRatesAndGif()
    {
        // VP9 films carry Opus, so the 44100 asked for becomes 48000. The MP4 film keeps 44100,
        // both in the writer and in the file.
        QTemporaryDir dir;
        QString error;
        int used = 0;
        QVERIFY2(writeFilmWithSound(dir.filePath("a.webm"), VideoFormat::VP9, 12.0, {12}, 1.0, -1,
                                    &error, 44100, &used),
                 qPrintable(error));
        QCOMPARE(used, 48000);
        QVERIFY(writeFilmWithSound(dir.filePath("a.mp4"), VideoFormat::H264, 12.0, {12}, 1.0, -1,
                                   &error, 44100, &used));
        QCOMPARE(used, 44100);
        QCOMPARE(probeAudio(dir.filePath("a.mp4")).sampleRate, 44100);

        // GIF is opened with a sound rate, yet reports no sound and a rate of 0. addAudio still
        // returns true, so callers that feed sound regardless do not fail.
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = VideoFormat::Gif;
        o.size = QSize(64, 48);
        o.rate = VideoFormat::rateFor(12);
        o.audio.sampleRate = 48000;
        QVERIFY(w.open(dir.filePath("a.gif"), o));
        QVERIFY(!w.hasAudio());
        QCOMPARE(w.audioRate(), 0);
        const float samples[4] = {0.5f, 0.5f, -0.5f, -0.5f};
        QVERIFY(w.addAudio(samples, 2));
        QVERIFY(w.addFrame(sceneFrame(o.size, 0), 3));
        QVERIFY2(w.finish(), qPrintable(w.errorString()));
        QCOMPARE(probeAudio(dir.filePath("a.gif")).error, QStringLiteral("no audio stream"));
        QVERIFY(!VideoWriter::audioEncoderAvailable(VideoFormat::Gif));
    }

    // The loop count is stored as given: 0 for forever, 3, and -1 for once, as the row names say.
    void gifLoops_data()
    {
        QTest::addColumn<int>("loopCount");
        QTest::addColumn<int>("stored");
        QTest::newRow("forever") << 0 << 0;
        QTest::newRow("three more times") << 3 << 3;
        QTest::newRow("once") << -1 << -1;
    }
    // Two frames at the default hold, at 10 fps, make the GIF whose loop field is read back.
    void gifLoops()
    {
        QFETCH(int, loopCount);
        QFETCH(int, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("loop.gif"));
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = VideoFormat::Gif;
        o.size = QSize(64, 48);
        o.rate = VideoFormat::rateFor(10);
        o.loopCount = loopCount;
        QVERIFY2(w.open(path, o), qPrintable(w.errorString()));
        QVERIFY(w.addFrame(sceneFrame(o.size, 0)));
        QVERIFY(w.addFrame(sceneFrame(o.size, 1)));
        QVERIFY2(w.finish(), qPrintable(w.errorString()));
        QCOMPARE(zvtest::probeVideo(path).loop, stored);
    }

    // At the default quality the decoded picture stays close to the one exported.
    // From the window the encoder's own threads run below normal priority so the interface gets
    // the cores when it needs them; the thread that feeds the encoder keeps its priority.
    void encoderThreadsYieldToTheInterface_data()
    {
        QTest::addColumn<Codec>("codec");
        QTest::addColumn<bool>("yield");
        QTest::newRow("H.264 from the window") << VideoFormat::H264 << true;
        QTest::newRow("ProRes from the window") << VideoFormat::ProRes << true;
        QTest::newRow("H.264 from the command line") << VideoFormat::H264 << false;
    }
    void encoderThreadsYieldToTheInterface()
    {
        QFETCH(Codec, codec);
        QFETCH(bool, yield);
        // On a single core the encoder starts no threads, so there would be nothing to compare.
        if (QThread::idealThreadCount() < 2)
            QSKIP("an encoder starts no threads of its own on one core");
        QTemporaryDir dir;
        const QSize size(320, 240);
        QList<QImage> frames;
        for (int i = 0; i < 3; ++i)
            frames.append(sceneFrame(size, i));
        // Threads that existed before the writer opened are left out later, so only threads
        // started while it was open are counted.
        const QMap<int, int> before = threadNiceValues();
        // getpriority with a thread id reads that thread's own nice value on Linux. This is the
        // feeding thread's level before the writer opens.
        const int callerNice = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = codec;
        o.size = size;
        o.rate = VideoFormat::rateFor(25);
        o.yieldToInterface = yield;
        QVERIFY2(w.open(dir.filePath(QStringLiteral("film.") +
                                     QLatin1String(VideoFormat::preset(codec).suffix)),
                        o),
                 qPrintable(w.errorString()));
        for (const QImage &frame : std::as_const(frames))
            QVERIFY(w.addFrame(frame));
        // The threads are sampled after the frames are added but before finish, while the
        // encoder's threads still exist.
        const QMap<int, int> during = threadNiceValues();
        int lowered = 0, normal = 0;
        // A new thread counts as lowered when its nice value is above the caller's, and as normal
        // otherwise.
        for (auto it = during.cbegin(); it != during.cend(); ++it) {
            if (before.contains(it.key()))
                continue;
            (it.value() > callerNice ? lowered : normal) += 1;
        }
        QVERIFY2(w.finish(), qPrintable(w.errorString()));
        // Whether or not it yields, the writer leaves the calling thread's priority as it found
        // it.
        QCOMPARE(::getpriority(PRIO_PROCESS, id_t(::gettid())), callerNice);
        if (yield) {
            QVERIFY2(lowered >= 1, qPrintable(QStringLiteral("%1 normal").arg(normal)));
            QCOMPARE(normal, 0);
        } else {
            QVERIFY(normal >= 1);
            QCOMPARE(lowered, 0);
        }
    }

    // At default quality, the first frame of a 640 x 360 H.264 film, held for two periods, must
    // decode to within 40 dB PSNR of the painted picture.
    void h264KeepsThePicture()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sharp.mp4"));
        const QSize size(640, 360);
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = VideoFormat::H264;
        o.size = size;
        o.rate = VideoFormat::rateFor(12);
        QVERIFY2(w.open(path, o), qPrintable(w.errorString()));
        QVERIFY(w.addFrame(sceneFrame(size, 0), 2));
        QVERIFY(w.addFrame(sceneFrame(size, 1), 1));
        QVERIFY2(w.finish(), qPrintable(w.errorString()));
        const zvtest::VideoProbe p = zvtest::probeVideo(path);
        QVERIFY(p.ok);
        const double db = zvtest::psnr(p.firstFrame, sceneFrame(size, 0));
        QVERIFY2(db >= 40.0, qPrintable(QString::number(db)));
    }

    // A stopped or failed export leaves the earlier file as it was and nothing beside it.
    void earlierFileKept_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<bool>("finishWithoutFrames");
        QTest::newRow("H.264 stopped") << int(VideoFormat::H264) << false;
        QTest::newRow("GIF stopped") << int(VideoFormat::Gif) << false;
        QTest::newRow("ProRes without frames") << int(VideoFormat::ProRes) << true;
    }
    // An earlier file stands at the target path. The writer must open over it and then leave it
    // untouched, whether finish fails for lack of frames or abort ends a film already under way.
    void earlierFileKept()
    {
        QFETCH(int, codec);
        QFETCH(bool, finishWithoutFrames);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("film.") +
                                          QLatin1String(VideoFormat::preset(Codec(codec)).suffix));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the earlier film");
        }
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = Codec(codec);
        o.size = QSize(160, 120);
        o.rate = VideoFormat::rateFor(12);
        QVERIFY2(w.open(path, o), qPrintable(w.errorString()));
        if (finishWithoutFrames) {
            QVERIFY(!w.finish());
            QVERIFY(!w.errorString().isEmpty());
        } else {
            QVERIFY(w.addFrame(sceneFrame(o.size, 0), 2));
            QVERIFY(w.addFrame(sceneFrame(o.size, 1), 1));
            w.abort();
        }
        // Both ways out leave the writer closed.
        QVERIFY(!w.isOpen());
        QCOMPARE(contents(path), QByteArray("the earlier film"));
        // One file in the folder means no temporary file was left beside the earlier one.
        QCOMPARE(filesIn(dir.path()).size(), 1);
    }

    // The codec is left at its default. Open must fail at once, naming the file and the cause.
    void unwritableFolder()
    {
        QTemporaryDir dir;
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        zvtest::ReadOnlyDir guard(locked);
        // If the folder still accepts writes, a failed open proves nothing, so the test is
        // skipped.
        if (guard.writable())
            QSKIP("cannot make a read-only folder here");
        VideoWriter w;
        VideoWriter::Options o;
        o.size = QSize(160, 120);
        o.rate = VideoFormat::rateFor(12);
        QVERIFY(!w.open(locked + QStringLiteral("/film.mp4"), o));
        QVERIFY2(w.errorString().contains(QStringLiteral("film.mp4")), qPrintable(w.errorString()));
        QVERIFY2(w.errorString().contains(QStringLiteral("permission denied")) ||
                     w.errorString().contains(QStringLiteral("read-only")),
                 qPrintable(w.errorString()));
        QVERIFY(!w.isOpen());
    }

    void fullDisk()
    {
        QTemporaryDir dir;
        // A 256 KiB file system is mounted inside the temporary folder.
        zvtest::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 256 * 1024);
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here (needs the superuser)");
        const QString path = dir.filePath(QStringLiteral("disk/film.mov"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the earlier film");
        }
        VideoWriter w;
        VideoWriter::Options o;
        o.codec = VideoFormat::ProRes; // large frames: the disk fills within a few
        o.size = QSize(640, 480);
        o.rate = VideoFormat::rateFor(12);
        // Up to 40 ProRes frames are written, stopping at the first failure, and finish runs only
        // if all went in. A full disk may fail either step, so only the combined result is
        // checked.
        bool ok = w.open(path, o);
        for (int i = 0; ok && i < 40; ++i)
            ok = w.addFrame(sceneFrame(o.size, i));
        ok = ok && w.finish();
        QVERIFY(!ok);
        // The writer must report the cause through diskFull as well as in its message.
        QVERIFY(w.diskFull());
        QVERIFY2(w.errorString().contains(QStringLiteral("the disk is full")),
                 qPrintable(w.errorString()));
        QCOMPARE(contents(path), QByteArray("the earlier film"));
        // After the failure the disk holds only the earlier film, with its contents unchanged.
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("disk"))), QStringList{"film.mov"});
    }
};

ZV_TEST_MAIN(TestVideoWriter)
#include "tst_videowriter.moc"
