// WaveformPeaks: the loud parts of a sound land in the bins of their time, the computation can be
// cancelled, and the cache reads back only while it matches the sound and is whole.
#include "sound/sounddecoder.h"
#include "sound/waveformpeaks.h"
#include "soundfixtures.h"
#include "testsupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace soundtest;

namespace
{

// Silence with two bursts of the tone: loud, then quieter.
struct Burst {
    // The span of a burst is half-open, from `from` up to but not including `to`, and `level` is
    // the peak of the sine inside it.
    double from, to, level;
};
// The first burst lasts 0.1 s at 0.9 and the second 0.25 s at 0.4, so the quiet spans tested below
// have silence on both sides of each burst.
const Burst Bursts[] = {{0.5, 0.6, 0.9}, {2.0, 2.25, 0.4}};
constexpr double Seconds = 3.0;

// Returns the tone scaled by the level of whichever burst covers t, and zero elsewhere.
double burstSample(double t)
{
    for (const Burst &b : Bursts)
        if (t >= b.from && t < b.to)
            return b.level * std::sin(2 * M_PI * ToneHz * t);
    return 0;
}

} // namespace

class TestWaveformPeaks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every fixture lives in the one temporary folder, which is removed along with the test
    // object.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Decodes a file from the folder and computes its peaks with no cancel flag; a file that fails
    // to open gives default, empty peaks, which callers check with isEmpty().
    WaveformPeaks peaksOf(const QString &file)
    {
        SoundDecoder decoder;
        if (!decoder.open(path(file), 0, 0))
            return {};
        QString error;
        // A null cancel pointer means nothing asks the computation to stop; the error text is
        // collected but not read here.
        return WaveformPeaks::compute(decoder, nullptr, &error);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The same bursts are written at two rates; channel 1 is the negation of channel 0, so
        // within a burst one channel gives the high and the other the low.
        for (int rate : {48000, 44100})
            QVERIFY(writeWav(
                path(QStringLiteral("bursts%1.wav").arg(rate)), rate, 2, qint64(Seconds * rate),
                [rate](qint64 f, int c) { return (c ? -1 : 1) * burstSample(double(f) / rate); }));
        // FLAC and MP3 copies are made only when an ffmpeg program is found, and both start from
        // the 44.1 kHz WAV.
        if (!ffmpegProgram().isEmpty()) {
            QVERIFY(encode(path("bursts44100.wav"), path("bursts.flac"), {"-c:a", "flac"}));
            QVERIFY(encode(path("bursts44100.wav"), path("bursts.mp3"),
                           {"-c:a", "libmp3lame", "-b:a", "192k"}));
        }
    }

    void peaksLandOnTheLoudParts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("tolerance"); // of a level
        QTest::addColumn<double>("edge");      // seconds kept clear of a burst's edges
        QTest::newRow("wav 48k") << "bursts48000.wav" << 0.02 << 0.0025;
        QTest::newRow("wav 44.1k") << "bursts44100.wav" << 0.02 << 0.0025;
        QTest::newRow("flac") << "bursts.flac" << 0.02 << 0.0025;
        // MP3 gets wider limits because lossy coding changes levels and smears a burst's edges in
        // time.
        QTest::newRow("mp3") << "bursts.mp3" << 0.1 << 0.03;
    }
    void peaksLandOnTheLoudParts()
    {
        QFETCH(QString, file);
        QFETCH(double, tolerance);
        QFETCH(double, edge);
        // Compressed fixtures exist only when ffmpeg was found, so their rows skip rather than
        // fail.
        if (!QFile::exists(path(file)))
            QSKIP("no fixture");
        const WaveformPeaks peaks = peaksOf(file);
        QVERIFY(!peaks.isEmpty());
        // Encoding may change the length slightly, so 0.05 s of slack is allowed.
        QVERIFY(qAbs(peaks.seconds() - Seconds) < 0.05);
        // Three seconds at BinsPerSecond bins a second, give or take two bins for rounding at the
        // ends.
        QVERIFY(qAbs(peaks.bins() - qint64(Seconds * WaveformPeaks::BinsPerSecond)) <= 2);
        float low = 0, high = 0;
        for (const Burst &b : Bursts) {
            // Inside: the burst's level, above and below (the channels are opposite).
            peaks.range(b.from + edge, b.to - edge, &low, &high);
            // With opposite channels, high should be near +level and low near -level, e.g. 0.9 and
            // -0.9 within 0.02 for the first burst.
            QVERIFY2(
                qAbs(high - b.level) < tolerance && qAbs(low + b.level) < tolerance,
                qPrintable(
                    QStringLiteral("%1 .. %2 in a burst of %3").arg(low).arg(high).arg(b.level)));
            // Each single bin of its middle holds sound.
            for (double t = b.from + edge; t < b.to - edge;
                 t += 1.0 / WaveformPeaks::BinsPerSecond) {
                // A zero-length span picks out the single bin holding t, and stepping t by one bin
                // width visits each inner bin of the burst once.
                peaks.range(t, t, &low, &high);
                QVERIFY2(high > 0.1 && low < -0.1,
                         qPrintable(QStringLiteral("silent bin at %1 s").arg(t)));
            }
        }
        // Between and around the bursts: silence.
        const double quiet[][2] = {{0.0, 0.5}, {0.6, 2.0}, {2.25, Seconds}};
        // Each quiet span is shrunk by edge at both ends so that a bin partly covering a burst is
        // left out; silence must stay within half the tolerance of zero.
        for (const auto &q : quiet) {
            peaks.range(q[0] + edge, q[1] - edge, &low, &high);
            QVERIFY2(high <= tolerance / 2 && low >= -tolerance / 2,
                     qPrintable(QStringLiteral("%1 .. %2 between %3 and %4")
                                    .arg(low)
                                    .arg(high)
                                    .arg(q[0])
                                    .arg(q[1])));
        }
        // Outside the sound: nothing.
        for (const auto &span : {std::pair{-2.0, -0.01}, std::pair{Seconds + 0.1, Seconds + 5}}) {
            // Times before zero or past the end lie outside every bin, so both values must be
            // exactly zero.
            peaks.range(span.first, span.second, &low, &high);
            QCOMPARE(low, 0.0f);
            QCOMPARE(high, 0.0f);
        }
    }

    void cancels()
    {
        SoundDecoder decoder;
        QVERIFY(decoder.open(path("bursts48000.wav"), 0, 0));
        // The flag is already set before compute starts, so the result must be empty.
        std::atomic_bool cancel{true};
        QVERIFY(WaveformPeaks::compute(decoder, &cancel).isEmpty());
        // A decoder that was never opened must give empty peaks as well.
        SoundDecoder closed;
        QString error;
        QVERIFY(WaveformPeaks::compute(closed, nullptr, &error).isEmpty());
    }

    void cacheRoundTrip()
    {
        const WaveformPeaks peaks = peaksOf("bursts48000.wav");
        // The cache is saved against the sound's path, and load checks it against that sound
        // again.
        QVERIFY(peaks.save(path("peaks.cache"), path("bursts48000.wav")));
        const WaveformPeaks back =
            WaveformPeaks::load(path("peaks.cache"), path("bursts48000.wav"));
        QCOMPARE(back.bins(), peaks.bins());
        QCOMPARE(back.seconds(), peaks.seconds());
        // Each bin is read at its centre, (b + 0.5) / BinsPerSecond, and compared exactly, with no
        // tolerance.
        for (qint64 b = 0; b < peaks.bins(); ++b) {
            const double t = (b + 0.5) / WaveformPeaks::BinsPerSecond;
            float l1, h1, l2, h2;
            peaks.range(t, t, &l1, &h1);
            back.range(t, t, &l2, &h2);
            QCOMPARE(l2, l1);
            QCOMPARE(h2, h1);
        }
    }

    // Each row spoils either the cache or the sound in one way, and load must then give empty
    // peaks.
    void staleOrDamagedCacheIsEmpty_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("sound changed time") << "touch";
        QTest::newRow("sound changed size") << "grow";
        QTest::newRow("no cache") << "remove";
        QTest::newRow("empty") << "empty";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("longer") << "append";
        QTest::newRow("bin flipped") << "flip";
        QTest::newRow("wrong magic") << "magic";
        QTest::newRow("newer version") << "version";
        QTest::newRow("huge count") << "count";
        QTest::newRow("garbage") << "garbage";
    }
    void staleOrDamagedCacheIsEmpty()
    {
        QFETCH(QString, damage);
        // The sound is copied fresh for every row so that the rows that change it do not affect
        // later ones.
        const QString sound = path("stale.wav");
        const QString cache = path("stale.cache");
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(sound);
        QVERIFY(QFile::copy(path("bursts48000.wav"), sound));
        QVERIFY(peaksOf("stale.wav").save(cache, sound));
        // The cache loads before any damage, so an empty result below comes from the damage alone.
        QVERIFY(!WaveformPeaks::load(cache, sound).isEmpty());

        QFile file(cache);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        auto rewrite = [&](const QByteArray &b) {
            QFile f(cache);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        };
        // Only the modification time changes, moved a minute ahead; the size stays the same.
        if (damage == "touch") {
            QFile s(sound);
            QVERIFY(s.open(QIODevice::ReadWrite));
            QVERIFY(s.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                  QFileDevice::FileModificationTime));
        } else if (damage == "grow") {
            // One byte is appended and the old modification time is put back, so only the size
            // shows the change.
            QFile s(sound);
            const QDateTime time = QFileInfo(sound).lastModified();
            QVERIFY(s.open(QIODevice::Append));
            s.write("x");
            QVERIFY(s.setFileTime(time, QFileDevice::FileModificationTime));
        } else if (damage == "remove") {
            QFile::remove(cache);
        } else if (damage == "empty") {
            rewrite({});
        } else if (damage == "cut") {
            rewrite(bytes.left(bytes.size() - 7));
        } else if (damage == "append") {
            rewrite(bytes + "more");
        } else if (damage == "flip") {
            // A single bit is flipped in the middle of the file, away from the start and the end.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
            rewrite(bytes);
        } else if (damage == "magic") {
            bytes[0] = 'X';
            rewrite(bytes);
        } else if (damage == "version") {
            // Raising the byte after the four-byte magic must be refused.
            bytes[4] = char(bytes[4] + 1);
            rewrite(bytes);
        } else if (damage == "count") {
            // The count (little-endian, after magic, version, rate, size, time and length).
            qToLittleEndian<qint64>(qint64(1) << 40, bytes.data() + 36);
            // A count of 2^40 bins cannot fit in a file this size, and load must still give empty
            // peaks.
            rewrite(bytes);
        } else if (damage == "garbage") {
            // The length stays the same, but every byte becomes 0x7f.
            rewrite(QByteArray(bytes.size(), '\x7f'));
        }
        const WaveformPeaks back = WaveformPeaks::load(cache, sound);
        QVERIFY(back.isEmpty());
        QCOMPARE(back.bins(), qint64(0));
    }
};

ZV_TEST_MAIN_CORE(TestWaveformPeaks)
#include "tst_waveformpeaks.moc"
