// SoundDecoder: the samples of a file come out where their time says, at the rate asked for, a
// seek lands on the sample, and broken or hostile files are refused with a message.
#include "sound/sounddecoder.h"
#include "soundfixtures.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace soundtest;

class TestSoundDecoder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Rows shared by the decoding and seeking tests: file, asked rate and channels, the file's
    // own rate and channels, the longest shift allowed (lossy codecs may be a sample off).
    void fileRows()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("outChannels");
        QTest::addColumn<int>("fileRate");
        QTest::addColumn<int>("fileChannels");
        QTest::addColumn<int>("maxLag");
        QTest::newRow("wav 48k stereo") << "tone48.wav" << 48000 << 2 << 48000 << 2 << 0;
        QTest::newRow("wav own rate") << "tone48.wav" << 0 << 0 << 48000 << 2 << 0;
        QTest::newRow("wav 44.1k mono to 48k stereo")
            << "tone44.wav" << 48000 << 2 << 44100 << 1 << 1;
        QTest::newRow("wav 48k to 22.05k mono") << "tone48.wav" << 22050 << 1 << 48000 << 2 << 1;
        QTest::newRow("wav named mp3") << "wav-named.mp3" << 48000 << 2 << 48000 << 2 << 0;
        QTest::newRow("flac") << "tone44.flac" << 0 << 0 << 44100 << 1 << 0;
        QTest::newRow("mp3") << "tone44.mp3" << 0 << 0 << 44100 << 1 << 1;
        QTest::newRow("mp3 to 48k") << "tone44.mp3" << 48000 << 2 << 44100 << 1 << 1;
        QTest::newRow("opus") << "tone48.opus" << 48000 << 2 << 48000 << 2 << 1;
        QTest::newRow("m4a") << "tone44.m4a" << 0 << 0 << 44100 << 1 << 1;
        QTest::newRow("ogg vorbis") << "tone44.ogg" << 0 << 0 << 44100 << 1 << 1;
    }

    std::vector<float> readAll(SoundDecoder &decoder)
    {
        std::vector<float> all;
        std::vector<float> block(1000 * decoder.outChannels());
        for (;;) {
            const qint64 n = decoder.read(block.data(), 1000);
            if (n <= 0)
                break;
            all.insert(all.end(), block.begin(), block.begin() + n * decoder.outChannels());
        }
        return all;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeToneWav(path("tone48.wav"), 48000, 2, 2.0));
        QVERIFY(writeToneWav(path("tone44.wav"), 44100, 1, 2.0));
        QVERIFY(QFile::copy(path("tone48.wav"), path("wav-named.mp3")));
        if (ffmpegProgram().isEmpty())
            QSKIP("the ffmpeg program (a test package) makes the compressed fixtures");
        const QString wav44 = path("tone44.wav");
        QVERIFY(encode(wav44, path("tone44.flac"), {"-c:a", "flac"}));
        QVERIFY(encode(wav44, path("tone44.mp3"), {"-c:a", "libmp3lame", "-b:a", "192k"}));
        QVERIFY(encode(wav44, path("tone44.m4a"), {"-c:a", "aac", "-b:a", "192k"}));
        QVERIFY(encode(wav44, path("tone44.ogg"), {"-c:a", "libvorbis", "-q:a", "6"}));
        QVERIFY(
            encode(path("tone48.wav"), path("tone48.opus"), {"-c:a", "libopus", "-b:a", "160k"}));
    }

    void decodesAtTheAskedRate_data() { fileRows(); }
    void decodesAtTheAskedRate()
    {
        QFETCH(QString, file);
        QFETCH(int, outRate);
        QFETCH(int, outChannels);
        QFETCH(int, fileRate);
        QFETCH(int, fileChannels);
        QFETCH(int, maxLag);
        if (!QFile::exists(path(file)))
            QSKIP("no fixture");
        SoundDecoder decoder;
        QVERIFY2(decoder.open(path(file), outRate, outChannels), qPrintable(decoder.errorString()));
        QCOMPARE(decoder.info().sampleRate, fileRate);
        QCOMPARE(decoder.info().channels, fileChannels);
        QVERIFY(qAbs(decoder.info().seconds - 2.0) < 0.06);
        const int rate = outRate ? outRate : fileRate;
        const int channels = outChannels ? outChannels : fileChannels;
        QCOMPARE(decoder.outRate(), rate);
        QCOMPARE(decoder.outChannels(), channels);

        const std::vector<float> all = readAll(decoder);
        const qint64 frames = qint64(all.size()) / channels;
        // Lossless files give every sample; lossy ones end within a codec frame of the length.
        const qint64 expected = 2 * rate;
        QVERIFY2(qAbs(frames - expected) <= (maxLag ? rate / 40 : 0),
                 qPrintable(QStringLiteral("%1 frames, expected %2").arg(frames).arg(expected)));
        // Each stretch of the sound stands at its own time, on every channel.
        for (qint64 at : {qint64(rate / 10), qint64(rate), qint64(rate * 17 / 10)}) {
            const std::vector<float> window(all.begin() + at * channels,
                                            all.begin() + (at + 200) * channels);
            const int lag = toneLag(window, channels, at, rate);
            QVERIFY2(qAbs(lag) <= maxLag,
                     qPrintable(QStringLiteral("%1 frames off at %2").arg(lag).arg(at)));
            for (int c = 1; c < channels; ++c)
                QCOMPARE(all[size_t(at * channels + c)], all[size_t(at * channels)]);
        }
        QCOMPARE(decoder.read(const_cast<float *>(all.data()), 10), qint64(0));
    }

    void seeksToTheSample_data() { fileRows(); }
    void seeksToTheSample()
    {
        QFETCH(QString, file);
        QFETCH(int, outRate);
        QFETCH(int, outChannels);
        QFETCH(int, fileRate);
        QFETCH(int, fileChannels);
        QFETCH(int, maxLag);
        if (!QFile::exists(path(file)))
            QSKIP("no fixture");
        SoundDecoder decoder;
        QVERIFY2(decoder.open(path(file), outRate, outChannels), qPrintable(decoder.errorString()));
        const int rate = decoder.outRate();
        const int channels = decoder.outChannels();
        // What a straight read from the start gives at each place.
        SoundDecoder straight;
        QVERIFY(straight.open(path(file), outRate, outChannels));
        const std::vector<float> all = readAll(straight);
        // Forwards and backwards, near the start and far into the file.
        for (double at : {1.2345, 0.25, 1.9, 0.0004, 0.75, 0.75}) {
            QVERIFY(decoder.seek(at));
            std::vector<float> block(300 * channels);
            QCOMPARE(decoder.read(block.data(), 300), qint64(300));
            const qint64 first = std::llround(at * rate);
            // The same samples as the straight read there (a lossy decoder, restarted, settles
            // within its pre-roll, so the best match is what counts)...
            int bestLag = 0;
            double bestError = 1e300;
            for (int lag = -40; lag <= 40; ++lag) {
                double error = 0;
                for (qint64 i = 0; i < 300; ++i) {
                    const qint64 j = first + i + lag;
                    const double ref = j >= 0 && j * channels < qint64(all.size())
                                           ? all[size_t(j * channels)]
                                           : 0.0;
                    error +=
                        (block[size_t(i * channels)] - ref) * (block[size_t(i * channels)] - ref);
                }
                if (error < bestError) {
                    bestError = error;
                    bestLag = lag;
                }
            }
            // (Between rates, a seek may land half an output sample off.)
            const bool resampled = rate != fileRate;
            QVERIFY2(
                qAbs(bestLag) <= (resampled ? 1 : 0),
                qPrintable(QStringLiteral("%1 frames off the straight read after a seek to %2 s")
                               .arg(bestLag)
                               .arg(at)));
            if (maxLag == 0)
                QVERIFY(bestError < 1e-9);
            // ... and where the tone's phase says (past a lossy codec's start-up).
            if (at >= 0.05) {
                const int lag = toneLag(block, channels, first, rate);
                QVERIFY2(
                    qAbs(lag) <= maxLag,
                    qPrintable(
                        QStringLiteral("%1 frames off after a seek to %2 s").arg(lag).arg(at)));
            }
        }
        // Past the end: nothing more, and no failure.
        QVERIFY(decoder.seek(5.0));
        float tail[64];
        QVERIFY(decoder.read(tail, 32) >= 0);
        Q_UNUSED(fileChannels);
    }

    void playsACutFileUpToTheBreak_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("keep"); // share of the bytes kept
        QTest::newRow("wav") << "tone48.wav" << 0.5;
        QTest::newRow("flac") << "tone44.flac" << 0.5;
        QTest::newRow("mp3") << "tone44.mp3" << 0.5;
        QTest::newRow("ogg") << "tone44.ogg" << 0.9; // its headers are most of a short file
    }
    void playsACutFileUpToTheBreak()
    {
        QFETCH(QString, file);
        QFETCH(double, keep);
        QFile whole(path(file));
        if (!whole.open(QIODevice::ReadOnly))
            QSKIP("no fixture");
        const QByteArray bytes = whole.readAll();
        const QString cut = path("cut-" + file);
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(qsizetype(bytes.size() * keep)));
        out.close();

        SoundDecoder decoder;
        QVERIFY2(decoder.open(cut, 48000, 1), qPrintable(decoder.errorString()));
        const std::vector<float> all = readAll(decoder);
        // The part that is there: something, and no more than the bytes kept can hold.
        const double seconds = all.size() / 48000.0;
        QVERIFY2(seconds > 0.3 && seconds < 2.0 * keep + 0.1, qPrintable(QString::number(seconds)));
        QVERIFY(decoder.errorString().isEmpty());
    }

    void refusesWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saying");
        QTest::newRow("zero length") << QByteArray() << "empty.wav"
                                     << "empty";
        QTest::newRow("text named wav")
            << QByteArray("Not a sound at all.\n").repeated(200) << "notes.wav"
            << "not a sound file";
        QTest::newRow("picture named mp3")
            << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000")
            << "picture.mp3"
            << "not a sound file";
        QTest::newRow("random bytes named m4a") << QByteArray(5000, '\x5a') << "noise.m4a"
                                                << "not a sound file";
        // A FLAC file whose header says ten hours (the tone with its length changed).
        QFile flac(path("tone44.flac"));
        if (flac.open(QIODevice::ReadOnly)) {
            QByteArray bytes = flac.readAll();
            // STREAMINFO: the total of samples is the low 36 bits of the 8 bytes at 18.
            quint64 v = qFromBigEndian<quint64>(bytes.constData() + 18);
            v = (v & ~((quint64(1) << 36) - 1)) | quint64(44100) * 36000;
            qToBigEndian<quint64>(v, bytes.data() + 18);
            QTest::newRow("ten hours by the header") << bytes << "long.flac"
                                                     << "10:00:00";
        }
        // A WAV header claiming ten hours over one second of samples: the file's size wins, and
        // the second that is there plays (see playsTheSecondThatIsThere).
        QTest::newRow("header without samples") << wavHeader(48000, 2, 0) << "hollow.wav"
                                                << "holds no sound";
        QTest::newRow("wav header cut short") << wavHeader(48000, 2, 1000).left(30) << "stub.wav"
                                              << "not a sound file";
    }
    void refusesWithAMessage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, saying);
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        SoundDecoder decoder;
        QVERIFY(!decoder.open(path(name)));
        QVERIFY(!decoder.isOpen());
        QVERIFY2(decoder.errorString().contains(name), qPrintable(decoder.errorString()));
        QVERIFY2(decoder.errorString().contains(saying), qPrintable(decoder.errorString()));
        float out[16];
        QCOMPARE(decoder.read(out, 8), qint64(-1));
        QVERIFY(!decoder.seek(0.5));
    }

    void playsTheSecondThatIsThere()
    {
        QFile file(path("lying.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wavHeader(8000, 1, 8000u * 2 * 36000) + QByteArray(16000, '\0'));
        file.close();
        SoundDecoder decoder;
        QVERIFY2(decoder.open(path("lying.wav"), 8000, 1), qPrintable(decoder.errorString()));
        QCOMPARE(qint64(readAll(decoder).size()), qint64(8000));
    }

    void refusesAMissingFile()
    {
        SoundDecoder decoder;
        QVERIFY(!decoder.open(path("nowhere.wav")));
        QVERIFY(decoder.errorString().contains("nowhere.wav"));
    }
};

ZV_TEST_MAIN_CORE(TestSoundDecoder)
#include "tst_sounddecoder.moc"
