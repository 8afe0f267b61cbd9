// Start-up to first painted frame of the whole program, offscreen, over several runs.
// Prints the median and the spread; compare figures measured in one run of this program.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument names the program to time; without it, the ZoetrixVemble binary in the
    // folder above this bench's own folder is used.
    const QString program = app.arguments().value(1, QCoreApplication::applicationDirPath()
                                                         + QStringLiteral("/../ZoetrixVemble"));
    const int runs = app.arguments().value(2, QStringLiteral("7")).toInt();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform and the software Quick backend let the child run without a display or
    // GPU.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    std::vector<double> wall, firstFrame;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        // The child is asked to quit after its first frame and to print "first-frame-ms " followed
        // by the milliseconds on its standard output.
        p.start(program, {QStringLiteral("--quit-after-first-frame")});
        // Each run gets 60 s; one that hangs ends the whole bench with exit code 1.
        if (!p.waitForFinished(60000)) {
            std::fprintf(stderr, "program did not finish\n");
            return 1;
        }
        wall.push_back(double(t.elapsed()));
        const QByteArray out = p.readAllStandardOutput();
        const int at = int(out.indexOf("first-frame-ms "));
        if (at < 0) {
            std::fprintf(stderr, "no first frame reported: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        // Skips the 15 characters of the marker and reads the text after it as milliseconds.
        firstFrame.push_back(out.mid(at + 15).trimmed().toDouble());
    }
    // Takes a copy so sorting leaves the caller's vector alone; with an even count it takes the
    // upper middle, e.g. 4 runs gives index 2.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("runs %d\n", runs);
    std::printf("first painted frame (in-process clock): median %.1f ms, min %.1f ms\n",
                median(firstFrame), *std::min_element(firstFrame.begin(), firstFrame.end()));
    std::printf("process start to exit (wall):           median %.1f ms\n", median(wall));
    return 0;
}
