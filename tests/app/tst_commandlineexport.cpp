// The exports of the command line, run as the real program in an environment without a display
// or a platform choice, on small fixture projects.
#include "core/ov.h"
#include "exportfixtures.h"
#include "readonlydir.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <webp/demux.h>

using namespace exporttest;

namespace
{

// Result of one run of the program. The code stays -1 when the run timed out and is -2 when the
// process did not end with a normal exit, so neither can be mistaken for the statuses 0 to 4 the
// tests expect.
struct Run
{
    int code = -1;
    QString out, err;
};

// Runs the program with args and waits up to 90 seconds. Both outputs are read only after the
// process has ended, so a run that timed out comes back with empty output and code -1.
Run run(const QStringList &args)
{
    QProcess p;
    // Starts from the caller's environment and removes every variable that names a display, a
    // platform or a Quick backend. The program then has to choose for itself, and a display left
    // in place could let a run pass that fails on a machine without one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZV_PROGRAM), args);
    Run r;
    // On timeout the process is killed and waited for once more, so it does not outlive the test.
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

// Text for a failed check: the exit status and both outputs, so the program's own reason lands in
// the test log.
QString describe(const Run &r)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.code).arg(r.out, r.err);
}

// Reads the per-frame durations of an animated WebP from the table webpmux -info prints. A frame
// row holds a frame number with a colon, width, height, an alpha word, two offsets that may be
// negative, then the duration in milliseconds, which is captured. Header lines do not match and
// are skipped. If the tool cannot run, the output and so the list are empty, and the comparison
// fails. At 12 frames a second each frame lasts 1000 / 12 ≈ 83 ms.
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

// Size of the first picture as readWithImageMagick returns it, taken as the animation's canvas
// size.
QSize webpCanvas(const QString &path)
{
    const QImage first = readWithImageMagick(path);
    return first.size();
}

// Names of the regular files in dir, sorted by name and without hidden ones. A folder that does
// not exist gives an empty list, which the checks for untouched folders rely on.
QStringList files(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

// Every file, hidden ones too: a temporary file left behind shows.
QStringList allFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Whole file as bytes, or an empty array when it cannot be opened, so a comparison with earlier
// contents fails rather than stopping the test.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts frames with libwebp's demuxer. It returns -1 when the bytes do not parse as WebP, which
// includes the empty array from a file that could not be read.
int webpFrames(const QString &path)
{
    const QByteArray bytes = contents(path);
    // The demuxer reads from this buffer without owning it, so bytes has to stay alive until
    // WebPDemuxDelete below.
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPDemuxer *demux = WebPDemux(&data);
    if (!demux)
        return -1;
    const int n = int(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
    WebPDemuxDelete(demux);
    return n;
}

// The project file with its timeline range taken out, as a project written by hand or by
// another tool holds none.
void dropStoredRange(const QString &project)
{
    QFile f(project);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString xml = QString::fromUtf8(f.readAll());
    f.close();
    // Matches each attribute together with the whitespace before it, so the element stays well
    // formed once both are removed. For example, ' timelineRangeStart="2"' goes as a whole.
    const QRegularExpression attribute(QStringLiteral("\\s+timelineRange(Start|End)=\"[^\"]*\""));
    // Fails when the writer stored no such attribute, so a renamed attribute cannot leave a stored
    // range in place unnoticed.
    QVERIFY(xml.contains(attribute));
    xml.remove(attribute);
    // Truncate matters: the new text is shorter, and without it the tail of the old file would
    // stay after it.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
}

// Makes project "film" in dir with frames frames (three by default) of 400x300 at 12 frames a
// second. Its export format is PNG, the timecode setting comes from timecode, and the stored video
// name is set; the range-dependent tests below build their own project instead.
QString fixture(const QString &dir, int frames = 3, int timecode = 0)
{
    return makeProject(dir, QStringLiteral("film"), frames, QSize(400, 300), [&](ProjectFile::Document &d) {
        d.settings.fps = 12;
        d.settings.exportPicFormat = Ov::ExportPNG;
        d.settings.exportVideoFileName = QStringLiteral("movie");
        d.settings.timecode = timecode;
        d.settings.movieScene = QStringLiteral("S1");
        // The animation settings are name and value pairs; lossless set to 0 asks for lossy
        // output, and method 0 is used for every export of this fixture.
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
        // Only a status of 0 and the text on standard output are checked.
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // Each option must appear in the help text. The option itself is the failure message, so
        // the log names the one that went missing.
        for (const char *option : {"--export-webp", "--export-sequence", "--format", "--fps", "--quality", "--size", "--range"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }

    void animatedWebp()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/anim.webp";
        // With no other option the project's settings apply: three frames at 12 frames a second
        // give 83 ms each at the project's 400x300.
        const Run r = run({QStringLiteral("--export-webp"), project, out});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QCOMPARE(r.out.trimmed(), QStringLiteral("Wrote %1 (3 frames)").arg(out));
        QCOMPARE(webpDurations(out), QList<int>({83, 83, 83}));
        QCOMPARE(webpCanvas(out), QSize(400, 300));
        // webpinfo -quiet exits 0 only for a file that passes its own checks, giving a reader
        // besides the program's.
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
        // --fps 25 gives 1000 / 25 = 40 ms per frame, --range 1-2 keeps two of the four frames,
        // and --size sets the canvas. The output is named without a suffix, and the checks find it
        // with .webp added.
        const Run r = run({QStringLiteral("--export-webp"), project, out, QStringLiteral("--fps"),
                           QStringLiteral("25"), QStringLiteral("--size=320x240"),
                           QStringLiteral("--range"), QStringLiteral("1-2"), QStringLiteral("--quality"),
                           QStringLiteral("40")});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QCOMPARE(webpDurations(out + ".webp"), QList<int>({40, 40}));
        QCOMPARE(webpCanvas(out + ".webp"), QSize(320, 240));
    }

    // Each row gives extra options, the expected file names in name order, and the size every
    // picture must have. Names join the project name with a six-digit frame number kept from the
    // project, so range 1-2 writes film_000001 and film_000002 rather than starting at zero. TIFF
    // files end in .tif, and the option appears both as "--format tiff" and as "--format=jpg".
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
        // A range of one frame, 2-2, is allowed here and writes a single picture.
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
        // Neither this folder nor its parent exists yet, so the export has to make both.
        const QString out = dir.path() + "/frames/deeper";
        const Run r = run(QStringList({"--export-sequence", project, out}) + options);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // files() sorts by name, as the expected list is sorted, so an equal list also shows that
        // no extra picture was written.
        QCOMPARE(files(out), expected);
        for (const QString &f : expected)
            QCOMPARE(readWithImageMagick(out + "/" + f).size(), size);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Wrote %1 pictures to %2").arg(expected.size()).arg(out));
    }

    void timecodeWithoutADisplay()
    {
        QTemporaryDir dir;
        // Two frames with the timecode setting at 1; the band must be drawn although no display is
        // there.
        const QString project = fixture(dir.path(), 2, 1);
        const Run r = run({QStringLiteral("--export-sequence"), project, dir.path() + "/tc"});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        const QImage first = readWithImageMagick(dir.path() + "/tc/film_000000.png");
        QCOMPARE(first.size(), QSize(400, 300));
        // The band's black box spans this narrow picture near its bottom; the quadrants have no
        // dark pixel of their own.
        int dark = 0;
        // Scans the column at x = 2 through the lower half, rows 150 to 299, counting pixels whose
        // grey value is under 20. More than four such pixels means the band's box reached the
        // picture's left edge.
        for (int y = 150; y < 300; ++y)
            dark += qGray(first.pixel(2, y)) < 20 ? 1 : 0;
        QVERIFY2(dark > 4, qPrintable(QString::number(dark)));
        const QImage plain = readWithImageMagick(dir.path() + "/tc/film_000001.png");
        QVERIFY(plain != first);
    }

    void failures_data()
    {
        // Status per row: 3 when the project cannot be read, 4 when there is nothing to export, 2
        // for a wrong command line or output place, and 1 when writing fails. The message is a
        // piece of the standard-error text.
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
        // Both rates fail the same check: 1e-300 lies below the lowest accepted rate and 1000.5
        // above the highest.
        QTest::newRow("a rate that rounds to nothing") << "tinyfps" << 2 << "--fps needs a frame rate from 0.01";
        QTest::newRow("a rate above the program's") << "hugefps" << 2 << "--fps needs a frame rate from 0.01";
        QTest::newRow("sequence into the captured pictures") << "intocap" << 2 << "picture folders";
        QTest::newRow("sequence below the captured pictures") << "belowcap" << 2 << "picture folders";
        QTest::newRow("sequence into the reference pictures") << "intoref" << 2 << "picture folders";
        QTest::newRow("animation into the captured pictures") << "webpintocap" << 2 << "picture folders";
    }
    // Every row starts from the three-frame fixture exporting an animation to out.webp and changes
    // one thing. The checks after the run hold for all rows: the stated status and message,
    // nothing on standard output, no out.webp, and nothing made inside the project's picture
    // folders.
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString project = fixture(dir.path());
        QStringList args{"--export-webp", project, dir.path() + "/out.webp"};
        // Declared before the run and kept until the test ends, so the folder stays read-only
        // while the program runs.
        std::unique_ptr<zvtest::ReadOnlyDir> guard;
        if (kind == "missing") {
            args[1] = dir.path() + "/nothing.zoxx";
        } else if (kind == "garbage") {
            QFile f(project);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwrites the project with an element cut off part way, which the program reports
            // as damaged with status 3.
            f.write("<ZoetrixProject><Frame");
        } else if (kind == "empty") {
            // A project with no frames at all.
            args[1] = makeProject(dir.path(), "empty", 0, QSize(64, 48));
        } else if (kind == "hidden") {
            // Two frames exist, but every one is hidden, so nothing is left to export.
            args[1] = makeProject(dir.path(), "ghost", 2, QSize(400, 300), [](ProjectFile::Document &d) {
                for (auto &f : d.frames)
                    f.hidden = 1;
            });
        } else if (kind == "range") {
            // The fixture's frames are 0 to 2, so a range ending at 3 lies past the last one.
            args << "--range" << "1-3";
        } else if (kind == "option") {
            args << "--fps" << "0";
        } else if (kind == "format") {
            args << "--format" << "png";
        } else if (kind == "tinyfps") {
            args << "--fps" << "1e-300";
        } else if (kind == "hugefps") {
            args << "--fps" << "1000.5";
        } else if (kind == "intocap" || kind == "belowcap" || kind == "intoref") {
            // The output is the project's own capture or reference folder, or, for belowcap, a
            // folder not yet made inside the capture folder. The checks below show that folder was
            // never created.
            const QString folder = kind == "intoref" ? "/film_files/ref" : "/film_files/cap";
            args = QStringList{"--export-sequence", project,
                               dir.path() + folder + (kind == "belowcap" ? "/exports" : "")};
        } else if (kind == "webpintocap") {
            // The animation's output goes inside the capture folder instead of the temporary
            // folder.
            args[2] = dir.path() + "/film_files/cap/anim.webp";
        } else if (kind == "lockedwebp" || kind == "lockedseq") {
            const QString locked = dir.path() + "/locked";
            QDir().mkpath(locked);
            guard = std::make_unique<zvtest::ReadOnlyDir>(locked);
            // A folder that stays writable cannot test this; the superuser, for one, can write
            // anyway, so the row is skipped.
            if (guard->writable())
                QSKIP("cannot make a read-only folder here");
            // lockedseq exports into the locked folder itself, and lockedwebp writes a file inside
            // it.
            args = kind == "lockedwebp"
                       ? QStringList{"--export-webp", project, locked + "/out.webp"}
                       : QStringList{"--export-sequence", project, locked};
        }
        const Run r = run(args);
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(message), qPrintable(describe(r)));
        QVERIFY(r.out.isEmpty());
        // Holds for every row, since every other output here lies elsewhere.
        QVERIFY(!QFileInfo::exists(dir.path() + "/out.webp"));
        // Nothing was made inside the project's picture folders.
        QVERIFY(!QFileInfo::exists(dir.path() + "/film_files/cap/exports"));
        QVERIFY(!QFileInfo::exists(dir.path() + "/film_files/cap/anim.webp"));
        QCOMPARE(files(dir.path() + "/film_files/ref"), QStringList());
    }

    // A render that cannot read one of its frames fails, and an earlier animation of that
    // name stays whole.
    void aFailedAnimationKeepsTheEarlierOne()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path(), 4);
        const QString out = dir.path() + "/keep.webp";
        // The first run must succeed, so the later comparison has a known four-frame file to look
        // at.
        const Run first = run({QStringLiteral("--export-webp"), project, out});
        QVERIFY2(first.code == 0, qPrintable(describe(first)));
        QCOMPARE(webpFrames(out), 4);
        const QByteArray before = contents(out);
        // Deleting this captured picture leaves one frame without its image, so the second render
        // fails part way through.
        QVERIFY(QFile::remove(dir.path() + "/film_files/cap/c0001.jpg"));
        const Run again = run({QStringLiteral("--export-webp"), project, out});
        QVERIFY2(again.code == 1, qPrintable(describe(again)));
        QVERIFY2(again.err.contains(QStringLiteral("Cannot load")), qPrintable(describe(again)));
        QVERIFY2(again.err.contains(QStringLiteral("Export failed")), qPrintable(describe(again)));
        QVERIFY(again.out.isEmpty());
        // The file is byte for byte what it was and still has four frames, so the failed run did
        // not write into it.
        QCOMPARE(contents(out), before);
        QCOMPARE(webpFrames(out), 4);
        // Only the project and the earlier animation remain; no hidden file was left beside them.
        QCOMPARE(allFiles(dir.path()), QStringList({"film.zoxx", "keep.webp"}));
    }

    // Exports onto a full disk: the earlier files stay as they were, and the message says why.
    void aFullDiskKeepsTheEarlierExport_data()
    {
        QTest::addColumn<bool>("webp");
        QTest::newRow("sequence") << false;
        QTest::newRow("animation") << true;
    }
    void aFullDiskKeepsTheEarlierExport()
    {
        QFETCH(bool, webp);
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString mount = dir.path() + "/disk";
        // Mounts a file system of 1 << 20 bytes, that is 1 MiB, at mount; both exports write onto
        // it.
        zvtest::SmallDisk disk(mount, 1 << 20);
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here (needs the superuser)");
        const QString out = webp ? mount + "/anim.webp" : mount + "/frames";
        // Small pictures first; the second export's are larger than what the first left free.
        const QStringList small = webp ? QStringList{"--size", "320x240"}
                                       : QStringList{"--format", "bmp", "--size", "160x100"};
        // The second export: full-size BMP pictures for the sequence, and the default size for the
        // animation.
        const QStringList large = webp ? QStringList() : QStringList{"--format", "bmp"};
        const QStringList command{webp ? "--export-webp" : "--export-sequence", project, out};
        const Run first = run(command + small);
        QVERIFY2(first.code == 0, qPrintable(describe(first)));
        QMap<QString, QByteArray> before;
        // A sequence puts its pictures inside out, while the animation is one file in the mount
        // folder.
        const QString folder = webp ? mount : out;
        for (const QString &f : files(folder))
            before.insert(f, contents(folder + "/" + f));
        QVERIFY(!before.isEmpty());
        // Takes up the remaining space, so the second export runs out of room.
        QVERIFY(disk.fill() > 0);
        const Run again = run(command + large);
        QVERIFY2(again.code == 1, qPrintable(describe(again)));
        // The message has to name the full disk, not an unknown or interrupt error.
        QVERIFY2(again.err.contains(QStringLiteral("the disk is full")), qPrintable(describe(again)));
        QVERIFY2(!again.err.contains(QStringLiteral("Unknown error")), qPrintable(describe(again)));
        QVERIFY2(!again.err.contains(QStringLiteral("interrupted")), qPrintable(describe(again)));
        QVERIFY(again.out.isEmpty());
        // allFiles lists hidden names too, so a leftover temporary would break the comparison. The
        // filler is not part of any export and is taken out, and QMap's keys come in ascending
        // order, as the name-sorted list does.
        QStringList left = allFiles(folder);
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(contents(folder + "/" + it.key()) == it.value(), qPrintable(it.key()));
    }

    // A read-only animation is not replaced, and no other file is written in its place.
    void aReadOnlyAnimationFails()
    {
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/locked.webp";
        const Run first = run({QStringLiteral("--export-webp"), project, out});
        QVERIFY2(first.code == 0, qPrintable(describe(first)));
        const QByteArray before = contents(out);
        // Makes the existing animation read-only; when it stays writable the test is skipped.
        zvtest::ReadOnlyFile guard(out);
        if (guard.writable())
            QSKIP("cannot make a read-only file here");
        const Run again = run({QStringLiteral("--export-webp"), project, out});
        QVERIFY2(again.code == 1, qPrintable(describe(again)));
        // The message must say read-only and name the output path.
        QVERIFY2(again.err.contains(QStringLiteral("read-only")) && again.err.contains(out),
                 qPrintable(describe(again)));
        QVERIFY(again.out.isEmpty());
        QCOMPARE(contents(out), before);
        // Neither a replacement under another name nor a temporary file appears beside the kept
        // one.
        QCOMPARE(allFiles(dir.path()), QStringList({"film.zoxx", "locked.webp"}));
    }

    // Each picture of a sequence follows the rule every output follows: a read-only picture is
    // kept (status 1), a node that is not a file is never replaced (status 2); the other
    // pictures are written.
    void sequencePicturesThatAreKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("read-only picture") << "read-only" << 1 << "read-only";
        QTest::newRow("device of a picture's name") << "device" << 2 << "a device";
    }
    void sequencePicturesThatAreKept()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString project = fixture(dir.path());
        const QString out = dir.path() + "/frames";
        // The output folder exists beforehand, so one picture's name can be taken before the
        // export.
        QDir().mkpath(out);
        const QString taken = out + "/film_000001.png";
        const QByteArray name = QFile::encodeName(taken);
        if (kind == "read-only") {
            QFile f(taken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
            f.close();
            // 0444 leaves the file readable by all and writable by none.
            QVERIFY(::chmod(name.constData(), 0444) == 0);
        } else if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("this system does not let the test make a device node");
        }
        struct stat before {
        };
        // lstat does not follow links. The mode and inode recorded here show later whether the
        // name was replaced, since a new file would have a new inode even with the same mode.
        QVERIFY(::lstat(name.constData(), &before) == 0);
        const Run r = run({"--export-sequence", project, out});
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(says) && r.err.contains(taken), qPrintable(describe(r)));
        struct stat after {
        };
        QVERIFY(::lstat(name.constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        // QDir::System is needed for the device node to be listed. The other two pictures are
        // written around the kept one.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList({"film_000000.png", "film_000001.png", "film_000002.png"}));
        QCOMPARE(readWithImageMagick(out + "/film_000002.png").size(), QSize(400, 300));
    }

    // The timeline range means what it means in the window: a range the window calls too
    // narrow (one frame, or none stored) exports nothing unless --range names the frames.
    void theProjectsRange_data()
    {
        QTest::addColumn<QString>("stored");   // "none", "one" (2-2), "wide" (1-3)
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("written");     // frames or pictures written
        // For the animation, a missing or one-frame stored range gives status 4, and the wide
        // range 1-3 gives three frames. --range overrides both: 0-5 gives all six frames, and 4-4
        // gives one, which --range allows although a stored range of one frame is too narrow.
        QTest::newRow("animation, no stored range") << "none" << QStringList{"--export-webp"} << 4 << 0;
        QTest::newRow("animation, a range of one frame") << "one" << QStringList{"--export-webp"} << 4 << 0;
        QTest::newRow("animation, a wide range") << "wide" << QStringList{"--export-webp"} << 0 << 3;
        QTest::newRow("animation, --range overrides") << "one" << QStringList{"--export-webp", "--range", "0-5"} << 0 << 6;
        QTest::newRow("animation, --range of one frame") << "none" << QStringList{"--export-webp", "--range", "4-4"} << 0 << 1;
        // The sequence follows the stored range only when the project asks for frames in range
        // only, set here by the inrange marker. Without it, all six frames are written even with a
        // one-frame range.
        QTest::newRow("sequence in range, no stored range") << "none" << QStringList{"--export-sequence", "inrange"} << 4 << 0;
        QTest::newRow("sequence in range, one frame") << "one" << QStringList{"--export-sequence", "inrange"} << 4 << 0;
        QTest::newRow("sequence in range, a wide range") << "wide" << QStringList{"--export-sequence", "inrange"} << 0 << 3;
        QTest::newRow("sequence of all frames, one frame") << "one" << QStringList{"--export-sequence"} << 0 << 6;
    }
    void theProjectsRange()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(int, written);
        QTemporaryDir dir;
        // The marker is not a program option: removeAll takes it out of options, and its count
        // tells whether it was there.
        const bool inRange = options.removeAll("inrange") > 0;
        const QString project = makeProject(dir.path(), "film", 6, QSize(400, 300), [&](ProjectFile::Document &d) {
            d.settings.fps = 12;
            d.settings.exportPicFormat = Ov::ExportPNG;
            d.settings.exportFramesInRangeOnly = inRange ? 1 : 0;
            // Stored ranges are inclusive frame numbers: wide is 1-3, three frames, and one is
            // 2-2.
            d.settings.timelineRangeStart = stored == "wide" ? 1 : 2;
            d.settings.timelineRangeEnd = stored == "wide" ? 3 : 2;
            d.settings.animationSettings = {{QStringLiteral("lossless"), QStringLiteral("0")},
                                            {QStringLiteral("method"), QStringLiteral("0")}};
        });
        // For none, both attributes are removed from the written file.
        if (stored == "none")
            dropStoredRange(project);
        const bool webp = options.first() == "--export-webp";
        const QString out = dir.path() + (webp ? "/anim.webp" : "/frames");
        // options begins with the export option; the rest goes after the output path.
        QStringList args{options.first(), project, out};
        args += options.mid(1);
        const Run r = run(args);
        QVERIFY2(r.code == code, qPrintable(describe(r)));
        // With status 4 the message names the narrow range and points at --range, and nothing may
        // be written: the output is absent or an empty folder.
        if (code == 4) {
            QVERIFY2(r.err.contains(QStringLiteral("too narrow")) && r.err.contains(QStringLiteral("--range")),
                     qPrintable(describe(r)));
            QVERIFY(r.out.isEmpty());
            QVERIFY(!QFileInfo::exists(out) || files(out).isEmpty());
            return;
        }
        // The animation is counted in frames, and the sequence by the files in its folder.
        QCOMPARE(webp ? webpFrames(out) : int(files(out).size()), written);
    }
};

ZV_TEST_MAIN(TestCommandLineExport)
#include "tst_commandlineexport.moc"
