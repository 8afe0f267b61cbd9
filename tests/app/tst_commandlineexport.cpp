// The exports of the command line, run as the real program in an environment without a display
// or a platform choice, on small fixture projects.
#include "core/ov.h"
#include "exportfixtures.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <webp/demux.h>

using namespace exporttest;

namespace
{

struct Run
{
    int code = -1;
    QString out, err;
};

Run run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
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

QString describe(const Run &r)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.code).arg(r.out, r.err);
}

QList<int> webpDurations(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("webpmux"), {QStringLiteral("-info"), path});
    p.waitForFinished(30000);
    QList<int> out;
    const QRegularExpression row(QStringLiteral("^\\s*\\d+:\\s+\\d+\\s+\\d+\\s+\\w+\\s+-?\\d+\\s+-?\\d+\\s+(\\d+)"));
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const auto m = row.match(QString::fromLatin1(line));
        if (m.hasMatch())
            out.append(m.captured(1).toInt());
    }
    return out;
}

QSize webpCanvas(const QString &path)
{
    const QImage first = readWithImageMagick(path);
    return first.size();
}

QStringList files(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

QString fixture(const QString &dir, int frames = 3, int timecode = 0)
{
    return makeProject(dir, QStringLiteral("film"), frames, QSize(400, 300), [&](ProjectFile::Document &d) {
        d.settings.fps = 12;
        d.settings.exportPicFormat = Ov::ExportPNG;
        d.settings.exportVideoFileName = QStringLiteral("movie");
        d.settings.timecode = timecode;
        d.settings.movieScene = QStringLiteral("S1");
        d.settings.animationSettings = {{QStringLiteral("lossless"), QStringLiteral("0")},
                                        {QStringLiteral("method"), QStringLiteral("0")}};
    });
}

} // namespace

class TestCommandLineExport : public QObject
{
    Q_OBJECT
private slots:
    void helpListsTheExports()
    {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        for (const char *option : {"--export-webp", "--export-sequence", "--format", "--fps", "--quality", "--size", "--range"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }

    void animatedWebp()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/anim.webp";
        const Run r = run({QStringLiteral("--export-webp"), project, out});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QCOMPARE(r.out.trimmed(), QStringLiteral("Wrote %1 (3 frames)").arg(out));
        QCOMPARE(webpDurations(out), QList<int>({83, 83, 83}));
        QCOMPARE(webpCanvas(out), QSize(400, 300));
        QCOMPARE(QProcess::execute(QStringLiteral("webpinfo"), {QStringLiteral("-quiet"), out}), 0);
        // Not a terminal: plain progress lines.
        QVERIFY2(r.err.contains(QStringLiteral("Encoding: 3/3 (100%)")), qPrintable(r.err));
        // Nothing went into the project's own video folder.
        QCOMPARE(files(dir.path() + "/film_files/video"), QStringList());
    }

    void animatedWebpWithOverrides()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path(), 4);
        const QString out = dir.path() + "/small";
        const Run r = run({QStringLiteral("--export-webp"), project, out, QStringLiteral("--fps"),
                           QStringLiteral("25"), QStringLiteral("--size=320x240"),
                           QStringLiteral("--range"), QStringLiteral("1-2"), QStringLiteral("--quality"),
                           QStringLiteral("40")});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QCOMPARE(webpDurations(out + ".webp"), QList<int>({40, 40}));
        QCOMPARE(webpCanvas(out + ".webp"), QSize(320, 240));
    }

    void imageSequence_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QSize>("size");
        QTest::newRow("project settings") << QStringList()
                                          << QStringList({"film_000000.png", "film_000001.png", "film_000002.png"}) << QSize(400, 300);
        QTest::newRow("tiff, resized, a range") << QStringList({"--format", "tiff", "--size", "160x100", "--range", "1-2"})
                                                << QStringList({"film_000001.tif", "film_000002.tif"}) << QSize(160, 100);
        QTest::newRow("jpeg") << QStringList({"--format=jpg", "--quality", "70"})
                              << QStringList({"film_000000.jpg", "film_000001.jpg", "film_000002.jpg"}) << QSize(400, 300);
        QTest::newRow("webp") << QStringList({"--format", "webp"})
                              << QStringList({"film_000000.webp", "film_000001.webp", "film_000002.webp"}) << QSize(400, 300);
        QTest::newRow("bmp") << QStringList({"--format", "bmp", "--range", "2-2"})
                             << QStringList({"film_000002.bmp"}) << QSize(400, 300);
    }
    void imageSequence()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/frames/deeper";
        const Run r = run(QStringList({"--export-sequence", project, out}) + options);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QCOMPARE(files(out), expected);
        for (const QString &f : expected)
            QCOMPARE(readWithImageMagick(out + "/" + f).size(), size);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Wrote %1 pictures to %2").arg(expected.size()).arg(out));
    }

    void timecodeWithoutADisplay()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path(), 2, 1);
        const Run r = run({QStringLiteral("--export-sequence"), project, dir.path() + "/tc"});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        const QImage first = readWithImageMagick(dir.path() + "/tc/film_000000.png");
        QCOMPARE(first.size(), QSize(400, 300));
        // The band's black box spans this narrow picture near its bottom; the quadrants have no
        // dark pixel of their own.
        int dark = 0;
        for (int y = 150; y < 300; ++y)
            dark += qGray(first.pixel(2, y)) < 20 ? 1 : 0;
        QVERIFY2(dark > 4, qPrintable(QString::number(dark)));
        const QImage plain = readWithImageMagick(dir.path() + "/tc/film_000001.png");
        QVERIFY(plain != first);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing project") << "missing" << 3 << "Project file not found";
        QTest::newRow("not a project") << "garbage" << 3 << "damaged";
        QTest::newRow("no frames") << "empty" << 4 << "Nothing to export";
        QTest::newRow("every frame hidden") << "hidden" << 4 << "Nothing to export";
        QTest::newRow("range beyond the frames") << "range" << 2 << "ends after the last frame";
        QTest::newRow("bad option") << "option" << 2 << "--fps needs";
        QTest::newRow("format with webp") << "format" << 2 << "--format goes with --export-sequence";
        QTest::newRow("unwritable webp output") << "lockedwebp" << 1 << "Cannot write";
        QTest::newRow("unwritable sequence output") << "lockedseq" << 1 << "could not be written";
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString project = fixture(dir.path());
        QStringList args{"--export-webp", project, dir.path() + "/out.webp"};
        std::unique_ptr<zvtest::ReadOnlyDir> guard;
        if (kind == "missing") {
            args[1] = dir.path() + "/nothing.zoxx";
        } else if (kind == "garbage") {
            QFile f(project);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<ZoetrixProject><Frame");
        } else if (kind == "empty") {
            args[1] = makeProject(dir.path(), "empty", 0, QSize(64, 48));
        } else if (kind == "hidden") {
            args[1] = makeProject(dir.path(), "ghost", 2, QSize(400, 300), [](ProjectFile::Document &d) {
                for (auto &f : d.frames)
                    f.hidden = 1;
            });
        } else if (kind == "range") {
            args << "--range" << "1-3";
        } else if (kind == "option") {
            args << "--fps" << "0";
        } else if (kind == "format") {
            args << "--format" << "png";
        } else if (kind == "lockedwebp" || kind == "lockedseq") {
            const QString locked = dir.path() + "/locked";
            QDir().mkpath(locked);
            guard = std::make_unique<zvtest::ReadOnlyDir>(locked);
            if (guard->writable())
                QSKIP("cannot make a read-only folder here");
            args = kind == "lockedwebp"
                       ? QStringList{"--export-webp", project, locked + "/out.webp"}
                       : QStringList{"--export-sequence", project, locked};
        }
        const Run r = run(args);
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(message), qPrintable(describe(r)));
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.path() + "/out.webp"));
    }
};

ZV_TEST_MAIN(TestCommandLineExport)
#include "tst_commandlineexport.moc"
