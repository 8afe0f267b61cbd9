// The waveform of a 10-minute 48 kHz stereo sound (a tone with noise, made by the ffmpeg program
// as FLAC, MP3 and AAC), against the bare decode of the same file by the ffmpeg program in the
// same run (`ffmpeg -i FILE -f null -`): each time is the median of RUNS, and the ratio of ours
// to ffmpeg's is printed per file (the target is 1.2 or less).
// Usage: bench_waveform [RUNS] [SECONDS]   (RUNS: 3; SECONDS: 600)
#include "bench/benchfigures.h"
#include "sound/sounddecoder.h"
#include "sound/waveformpeaks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace
{

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 600;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "bench_waveform: the ffmpeg program is needed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString source = QStringLiteral("aevalsrc=0.4*sin(2*PI*440*t)+0.1*(random(0)-0.5)|"
                                          "0.4*sin(2*PI*660*t)+0.1*(random(1)-0.5):s=48000:d=%1")
                               .arg(seconds);
    struct Kind {
        const char *name;
        QStringList codec;
    };
    const Kind kinds[] = {{"flac", {"-c:a", "flac"}},
                          {"mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}},
                          {"m4a", {"-c:a", "aac", "-b:a", "192k"}}};
    std::printf("waveform of %d s of 48 kHz stereo, median of %d runs\n", seconds, runs);
    std::printf("%-5s %12s %12s %8s %8s\n", "file", "ffmpeg (s)", "peaks (s)", "ratio", "bins");
    for (const Kind &kind : kinds) {
        const QString file = dir.filePath(QStringLiteral("sound.") + QLatin1String(kind.name));
        if (!run(ffmpeg, QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", source} +
                             kind.codec + QStringList{file})) {
            std::fprintf(stderr, "bench_waveform: could not make %s\n", kind.name);
            return 1;
        }
        std::vector<double> bare, ours;
        qint64 bins = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            if (!run(ffmpeg, {"-v", "error", "-i", file, "-f", "null", "-"}))
                return 1;
            bare.push_back(t.nsecsElapsed() / 1e9);

            t.start();
            SoundDecoder decoder;
            if (!decoder.open(file, 0, 0)) {
                std::fprintf(stderr, "%s\n", qPrintable(decoder.errorString()));
                return 1;
            }
            const WaveformPeaks peaks = WaveformPeaks::compute(decoder);
            ours.push_back(t.nsecsElapsed() / 1e9);
            bins = peaks.bins();
        }
        const double b = median(bare), o = median(ours);
        std::printf("%-5s %12.3f %12.3f %8.2f %8lld\n", kind.name, b, o, o / b,
                    static_cast<long long>(bins));
        std::fflush(stdout);
    }
    return 0;
}
