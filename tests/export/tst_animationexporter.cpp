// The animated WebP writer, read back with libwebp's own animation decoder and the webp tools.
#include "export/animationexporter.h"
#include "exportfixtures.h"
#include "readonlydir.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace exporttest;

namespace
{

// Frame durations as `webpmux -info` lists them.
QList<int> muxDurations(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("webpmux"), {QStringLiteral("-info"), path});
    // A missing tool or a failed run gives an empty list, which then fails the comparison in
    // frameDurations.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QList<int> out;
    // Matches one frame row of the info table: index, width, height, a word column, two offsets
    // that may be negative, then the duration as the fifth capture. Header and summary lines do
    // not match and are skipped.
    const QRegularExpression row(QStringLiteral("^\\s*\\d+:\\s+(\\d+)\\s+(\\d+)\\s+\\w+\\s+(-?\\d+)\\s+(-?\\d+)\\s+(\\d+)"));
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const auto m = row.match(QString::fromLatin1(line));
        if (m.hasMatch())
            out.append(m.captured(5).toInt());
    }
    return out;
}

QVariantMap quick() // fast lossy settings for tests that do not look at quality
{
    return {{QStringLiteral("lossless"), 0}, {QStringLiteral("method"), 0}, {QStringLiteral("quality"), 60}};
}

// Runs the whole init, encode and finish cycle with quadrants frames numbered 0 to frames - 1. It
// returns the finished path or a text naming the failing step, so a QCOMPARE against the expected
// path also shows why it failed.
QString encode(AnimationExporter &e, const QString &base, const QSize &size, double fps, int frames,
               const QVariantMap &settings = quick())
{
    e.setSettings(settings);
    // The third argument is the render qmax; qmaxDoesNotCrushLossyQuality shows it leaves the
    // output unchanged. The last argument is the index of the final frame, frames - 1.
    const QVariantMap r = e.init(base, size.width(), size.height(), 3, fps, QStringLiteral("webp"),
                                 false, QString(), frames - 1);
    if (!r.value(QStringLiteral("ok")).toBool())
        return QStringLiteral("init failed: ") + r.value(QStringLiteral("reason")).toString();
    for (int i = 0; i < frames; ++i)
        if (e.encodeImage(quadrants(size.width(), size.height(), i)) != 0)
            return QStringLiteral("frame %1 failed").arg(i);
    return e.finish();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as empty, which never equals the old contents the tests compare
    // against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // QVERIFY in a void helper returns only from the helper, so a failure here is recorded but the
    // calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Only the named files are left in the folder: no temporary file survives.
QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a dot-named temporary file left behind would show up.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestAnimationExporter : public QObject
{
    Q_OBJECT
private slots:
    void frameDurations_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("ms");
        // Each row's ms is 1000 / fps rounded to the nearest millisecond. 12 fps gives 83.33,
        // which becomes 83; 7 fps gives 142.86, which becomes 143.
        QTest::newRow("25 fps") << 25.0 << 40;
        QTest::newRow("12 fps") << 12.0 << 83;
        QTest::newRow("7 fps") << 7.0 << 143;
        QTest::newRow("8 fps, a half rounds up") << 8.0 << 125;
    }
    void frameDurations()
    {
        QFETCH(double, fps);
        QFETCH(int, ms);
        QTemporaryDir dir;
        AnimationExporter e;
        const QString out = encode(e, dir.path() + "/anim", QSize(64, 48), fps, 3);
        QCOMPARE(out, dir.path() + "/anim.webp");
        // webpmux lists each frame's own duration, while the decoder's timestamps add up. Three 40
        // ms frames therefore end at 40, 80 and 120 ms.
        QCOMPARE(muxDurations(out), QList<int>({ms, ms, ms}));
        const Decoded d = decode(out);
        QVERIFY(d.ok);
        QCOMPARE(d.timestamps, QList<int>({ms, 2 * ms, 3 * ms}));
    }

    void losslessFramesDecodeExactlyAndPassWebpinfo()
    {
        QTemporaryDir dir;
        AnimationExporter e;
        // Lossless, the writer's own configuration otherwise.
        const QString out = encode(e, dir.path() + "/exact", QSize(48, 32), 25, 4,
                                   QVariantMap{{QStringLiteral("lossless"), 1}});
        QCOMPARE(out, dir.path() + "/exact.webp");
        const Decoded d = decode(out);
        QVERIFY(d.ok);
        QCOMPARE(d.canvas, QSize(48, 32));
        // With no loopcount setting, the file must carry loop count 0, which WebP reads as endless
        // looping.
        QCOMPARE(d.loopCount, 0);
        QCOMPARE(d.frames.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(d.frames.at(i), quadrants(48, 32, i).convertToFormat(QImage::Format_ARGB32));
        QProcess info;
        info.start(QStringLiteral("webpinfo"), {out});
        QVERIFY(info.waitForFinished(30000));
        QCOMPARE(info.exitCode(), 0);
        // webpinfo must both exit with 0 and print its clean verdict; an exit code alone is not
        // enough.
        QVERIFY(info.readAllStandardOutput().contains("No error detected."));
    }

    void settingsAreClamped_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // m builds a one-key settings map. The keys are setting names such as "filtersharpness",
        // while the field column names the config member it lands in, such as filter_sharpness.
        const auto m = [](const char *k, const QVariant &v) { return QVariantMap{{QLatin1String(k), v}}; };
        QTest::newRow("quality 150 is 100") << m("quality", 150) << "quality" << 100;
        QTest::newRow("quality as text") << m("quality", "42") << "quality" << 42;
        QTest::newRow("quality not a number keeps 75") << m("quality", "high") << "quality" << 75;
        QTest::newRow("method 9 is 6") << m("method", 9) << "method" << 6;
        QTest::newRow("method -3 is 0") << m("method", -3) << "method" << 0;
        QTest::newRow("sharpness 12 is 7") << m("filtersharpness", 12) << "filter_sharpness" << 7;
        QTest::newRow("sns strength") << m("snsstrength", 55) << "sns_strength" << 55;
        QTest::newRow("filter strength -1 is 0") << m("filterstrength", -1) << "filter_strength" << 0;
        QTest::newRow("filter type 4 is 1") << m("filtertype", 4) << "filter_type" << 1;
        QTest::newRow("loop count 3") << m("loopcount", 3) << "loop_count" << 3;
        QTest::newRow("loop count 5000 is 2000") << m("loopcount", 5000) << "loop_count" << 2000;
        // The key-frame range follows the lossless flag: lossless rows expect kmin 9 and kmax 17,
        // and lossy or default rows expect 3 and 5.
        QTest::newRow("lossless: key frames 9..17") << m("lossless", 1) << "kmin" << 9;
        QTest::newRow("lossless: kmax 17") << m("lossless", 1) << "kmax" << 17;
        QTest::newRow("lossy by default") << QVariantMap() << "lossless" << 0;
        QTest::newRow("default quality 75") << QVariantMap() << "quality" << 75;
        QTest::newRow("default: key frames 3..5") << QVariantMap() << "kmin" << 3;
        QTest::newRow("a stored lossless is kept") << m("lossless", "1") << "lossless" << 1;
        QTest::newRow("lossy: key frames 3..5") << m("lossless", 0) << "kmin" << 3;
        QTest::newRow("lossy: kmax 5") << m("lossless", 0) << "kmax" << 5;
        QTest::newRow("lossless 7 is 1") << m("lossless", 7) << "lossless" << 1;
        QTest::newRow("default method 4") << QVariantMap() << "method" << 4;
        QTest::newRow("autofilter stays off") << m("quality", 50) << "autofilter" << 0;
        QTest::newRow("quality range is libwebp's whole range") << QVariantMap() << "qmax" << 100;
        QTest::newRow("qmin") << QVariantMap() << "qmin" << 0;
    }
    void settingsAreClamped()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, field);
        QFETCH(int, value);
        QTemporaryDir dir;
        AnimationExporter e;
        e.setSettings(settings);
        // config() and animOptions() are read only after a successful init, so the values checked
        // are those init applied from the settings. The ready exporter is aborted at the end.
        QVERIFY(e.init(dir.path() + "/s", 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0)
                    .value(QStringLiteral("ok")).toBool());
        const WebPConfig &c = e.config();
        const WebPAnimEncoderOptions &o = e.animOptions();
        const QHash<QString, int> fields{
            {"quality", int(c.quality)}, {"method", c.method}, {"filter_sharpness", c.filter_sharpness},
            {"sns_strength", c.sns_strength}, {"filter_strength", c.filter_strength},
            {"filter_type", c.filter_type}, {"loop_count", o.anim_params.loop_count},
            {"kmin", o.kmin}, {"kmax", o.kmax}, {"lossless", c.lossless},
            {"autofilter", c.autofilter}, {"qmax", c.qmax}, {"qmin", c.qmin}};
        // Guards against a row naming a field missing from the table, which would otherwise
        // compare the default 0 returned by value().
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), value);
        e.abort();
    }

    void loopCountReachesTheFile()
    {
        QTemporaryDir dir;
        AnimationExporter e;
        QVariantMap s = quick();
        s.insert(QStringLiteral("loopcount"), 3);
        const QString out = encode(e, dir.path() + "/loop", QSize(32, 32), 10, 2, s);
        QCOMPARE(decode(out).loopCount, 3);
    }

    // The render settings' qmax (a video quantizer limit, 2 or 3) used to bound libwebp's
    // quality, which crushed every lossy render to quality 3.
    void qmaxDoesNotCrushLossyQuality()
    {
        QTemporaryDir dir;
        const QVariantMap lossy{{QStringLiteral("lossless"), 0}, {QStringLiteral("quality"), 90}};
        // Each render writes one 160x120 frame with the same lossy settings at quality 90. The two
        // renders differ only in the qmax argument, 3 against 100.
        const auto render = [&](const QString &name, int qmax) {
            AnimationExporter e;
            e.setSettings(lossy);
            e.init(dir.path() + "/" + name, 160, 120, qmax, 25, QStringLiteral("webp"), false, {}, 0);
            e.encodeImage(quadrants(160, 120));
            return e.finish();
        };
        const QString low = render(QStringLiteral("low"), 3);
        const QString high = render(QStringLiteral("high"), 100);
        QVERIFY(!low.isEmpty() && !high.isEmpty());
        // Byte-identical files show that qmax has no effect on the encoder. The mean error check
        // below then shows the quality stays high.
        QCOMPARE(contents(low), contents(high));
        const Decoded d = decode(low);
        QCOMPARE(d.frames.size(), 1);
        const QImage src = quadrants(160, 120);
        qint64 diff = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const QRgb a = src.pixel(x, y), b = d.frames.first().pixel(x, y);
                diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // The sum of absolute channel differences over 160 x 120 pixels and three channels is
        // divided by 57600. The mean must be under 4 of 255.
        QVERIFY2(diff / (160 * 120 * 3) < 4, qPrintable(QString::number(diff / (160 * 120 * 3))));
    }

    void premultipliedCanvasesKeepTheirColours()
    {
        QTemporaryDir dir;
        // A premultiplied image of (200, 100, 50) at alpha 128 stores its colour scaled down by
        // the alpha. The test still expects the straight colour back within 2 per channel.
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(200, 100, 50, 128));
        AnimationExporter e;
        // Lossless, so that what comes back is what went in.
        e.setSettings({{QStringLiteral("lossless"), 1}});
        QVERIFY(e.init(dir.path() + "/alpha", 32, 32, 3, 25, QStringLiteral("webp"), false, {}, 0)
                    .value(QStringLiteral("ok")).toBool());
        QCOMPARE(e.encodeImage(img), 0);
        const Decoded d = decode(e.finish());
        QCOMPARE(d.frames.size(), 1);
        QVERIFY(near(d.frames.first().pixel(5, 5), qRgba(200, 100, 50, 128), 2));
    }

    void framesOfAnotherSizeAreStretched()
    {
        QTemporaryDir dir;
        AnimationExporter e;
        e.setSettings(quick());
        e.init(dir.path() + "/stretch", 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0);
        // A 100x30 frame is stretched to the 64x48 canvas. Pixel (2, 40) lies in the lower-left
        // quadrant, whose yellow (230, 230, 20) must survive lossy coding within 40.
        QCOMPARE(e.encodeImage(quadrants(100, 30)), 0);
        // A null image is refused with -1 and adds no frame, so exactly one frame is decoded.
        QCOMPARE(e.encodeImage(QImage()), -1);
        const Decoded d = decode(e.finish());
        QCOMPARE(d.canvas, QSize(64, 48));
        QCOMPARE(d.frames.size(), 1);
        QVERIFY(near(d.frames.first().pixel(2, 40), qRgb(230, 230, 20), 40));
    }

    void wrongFormatOrRateIsRefused()
    {
        QTemporaryDir dir;
        AnimationExporter e;
        // Refused for a format other than webp. The second call is refused for a rate of 0.
        QVariantMap r = e.init(dir.path() + "/x", 64, 48, 3, 25, QStringLiteral("avi"), false, {}, 0);
        QCOMPARE(r.value(QStringLiteral("ok")).toBool(), false);
        QCOMPARE(r.value(QStringLiteral("reason")).toString(), QStringLiteral("Error. Wrong format"));
        r = e.init(dir.path() + "/x", 64, 48, 3, 0, QStringLiteral("webp"), false, {}, 0);
        QCOMPARE(r.value(QStringLiteral("ok")).toBool(), false);
        QVERIFY(!e.isReady());
        // Neither refusal may leave any file behind in the folder.
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    // init used to report success when the file could not be opened, and truncated the old
    // render at once; finish returned the path even when nothing was written.
    void anOldRenderSurvivesEveryFailure()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + "/keep";
        const QByteArray old("the previous render");
        writeFile(base + ".webp", old);

        AnimationExporter e;
        // Nothing encoded.
        e.setSettings(quick());
        // init alone must leave the existing file untouched. finish with no frames then returns an
        // empty path and sets an error text.
        QVERIFY(e.init(base, 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0).value("ok").toBool());
        QCOMPARE(contents(base + ".webp"), old);
        QCOMPARE(e.finish(), QString());
        QVERIFY(!e.errorString().isEmpty());
        QCOMPARE(contents(base + ".webp"), old);
        QCOMPARE(filesIn(dir.path()), QStringList{"keep.webp"});

        // Aborted after two frames.
        e.setSettings(quick());
        QVERIFY(e.init(base, 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0).value("ok").toBool());
        QCOMPARE(e.encodeImage(quadrants(64, 48)), 0);
        QCOMPARE(e.encodeImage(quadrants(64, 48)), 0);
        // abort after two frames discards them, leaving the old bytes and no temporary file.
        e.abort();
        QCOMPARE(contents(base + ".webp"), old);
        QCOMPARE(filesIn(dir.path()), QStringList{"keep.webp"});

        // A folder that does not exist.
        const QVariantMap r = e.init(dir.path() + "/missing/keep", 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0);
        QCOMPARE(r.value("ok").toBool(), false);
        QVERIFY(!r.value("reason").toString().isEmpty());
        QVERIFY(!e.isReady());
        QCOMPARE(e.finish(), QString());

        // Success replaces the old file.
        const QString out = encode(e, base, QSize(64, 48), 25, 2);
        QCOMPARE(out, base + ".webp");
        QCOMPARE(decode(out).frames.size(), 2);
        QCOMPARE(filesIn(dir.path()), QStringList{"keep.webp"});
    }

    void anUnwritableFolderFailsAtInit()
    {
        QTemporaryDir dir;
        const QString sub = dir.path() + "/locked";
        QVERIFY(QDir().mkpath(sub));
        zvtest::ReadOnlyDir guard(sub);
        // When the folder is still writable after the guard, as it can be for the superuser, this
        // case cannot be checked and is skipped.
        if (guard.writable())
            QSKIP("cannot make a read-only folder here");
        AnimationExporter e;
        e.setSettings(quick());
        const QVariantMap r = e.init(sub + "/anim", 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0);
        QCOMPARE(r.value("ok").toBool(), false);
        // The reason must name the target, checked here through its base name "anim".
        QVERIFY(r.value("reason").toString().contains(QStringLiteral("anim")));
        QVERIFY(!e.isReady());
        // After a failed init, encodeImage is refused with -1 and finish gives no path.
        QCOMPARE(e.encodeImage(quadrants(64, 48)), -1);
        QCOMPARE(e.finish(), QString());
    }

    void aFailedWriteReturnsNoPath()
    {
        QTemporaryDir dir;
        const QString sub = dir.path() + "/late";
        QVERIFY(QDir().mkpath(sub));
        writeFile(sub + "/anim.webp", "old");
        AnimationExporter e;
        e.setSettings(quick());
        QVERIFY(e.init(sub + "/anim", 64, 48, 3, 25, QStringLiteral("webp"), false, {}, 0).value("ok").toBool());
        QCOMPARE(e.encodeImage(quadrants(64, 48)), 0);
        {
            // The folder turns read-only before the file is put in place.
            zvtest::ReadOnlyDir guard(sub);
            if (guard.writable())
                QSKIP("cannot make a read-only folder here");
            // finish runs while the folder is read-only. The frame is already encoded but cannot
            // be put in place, so no path comes back and the old file keeps its three bytes.
            QCOMPARE(e.finish(), QString());
            QVERIFY(!e.errorString().isEmpty());
        }
        QCOMPARE(contents(sub + "/anim.webp"), QByteArray("old"));
    }

    // A full disk at the final write: no path, the reason named, the old file kept whole.
    void aFullDiskIsNamedAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // A small file system of 256 KiB is mounted under the temporary folder. fill() then fills
        // it so the final write cannot fit.
        zvtest::SmallDisk disk(dir.path() + "/disk", 256 * 1024);
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here (needs the superuser)");
        const QString base = dir.path() + "/disk/anim";
        writeFile(base + ".webp", "old");
        QVERIFY(disk.fill() > 0);
        AnimationExporter e;
        // Lossless coding at method 0 gives large frames, so two 160x120 frames cannot fit on the
        // filled disk.
        e.setSettings(QVariantMap{{QStringLiteral("lossless"), 1}, {QStringLiteral("method"), 0}});
        QVERIFY(e.init(base, 160, 120, 3, 25, QStringLiteral("webp"), false, {}, 1).value("ok").toBool());
        QCOMPARE(e.encodeImage(quadrants(160, 120, 0)), 0);
        QCOMPARE(e.encodeImage(quadrants(160, 120, 1)), 0);
        QCOMPARE(e.finish(), QString());
        QVERIFY2(e.errorString().contains(QStringLiteral("the disk is full")), qPrintable(e.errorString()));
        QVERIFY2(e.errorString().contains(base + ".webp"), qPrintable(e.errorString()));
        QCOMPARE(contents(base + ".webp"), QByteArray("old"));
        // Only the old file and the disk's filler remain, so no partial output is left.
        QCOMPARE(filesIn(dir.path() + "/disk"), QStringList({"anim.webp", "filler"}));
    }

    // An animation its file cannot hold is refused before a frame is encoded.
    void whatAWebpFileCanHold_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("refusal"); // empty: it fits
        QTest::newRow("a long 1080p lossy film") << QSize(1920, 1080) << false << 25.0 << 20000 << "";
        QTest::newRow("4000x4000 lossless, 100 frames") << QSize(4000, 4000) << true << 25.0 << 100 << "";
        QTest::newRow("4000x4000 lossless, 1100 frames") << QSize(4000, 4000) << true << 25.0 << 1100 << "more than a WebP file can hold";
        QTest::newRow("4000x4000 lossy, 1100 frames") << QSize(4000, 4000) << false << 25.0 << 1100 << "";
        QTest::newRow("4000x4000 lossy, 9000 frames") << QSize(4000, 4000) << false << 25.0 << 9000 << "more than a WebP file can hold";
        // At 0.01 fps each frame lasts 100 s, so 30000 frames span 3,000,000 s, or 3e9 ms.
        QTest::newRow("a frame every 100 s, 30000 frames") << QSize(64, 48) << false << 0.01 << 30000 << "longer than a WebP file can time";
    }
    void whatAWebpFileCanHold()
    {
        QFETCH(QSize, size);
        QFETCH(bool, lossless);
        QFETCH(double, fps);
        QFETCH(int, frames);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        AnimationExporter e;
        e.setSettings(QVariantMap{{QStringLiteral("lossless"), lossless ? 1 : 0}});
        // init must accept every row, even those that cannot fit. The refusal comes from canHold,
        // which is asked before any frame is encoded.
        QVERIFY(e.init(dir.path() + "/big", size.width(), size.height(), 3, fps, QStringLiteral("webp"), false, {}, frames - 1)
                    .value("ok").toBool());
        QString why;
        // canHold must return true exactly when the row expects no refusal. why must contain the
        // row's text, and an empty text is contained in any why.
        QCOMPARE(e.canHold(frames, &why), refusal.isEmpty());
        QVERIFY2(why.contains(refusal), qPrintable(why));
        e.abort();
        // Aborting after init with no frames must leave the folder empty.
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    void aReadOnlyTargetGetsATimeStampedName()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + "/movie";
        writeFile(base + ".webp", "protected");
        // Only the owner and group may read, and no one may write.
        QFile::setPermissions(base + ".webp", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        bool immutable = false;
        // The superuser can write despite permission bits, so as root the file is also made
        // immutable with chattr +i. The flag is recorded only when that command succeeds.
        if (::geteuid() == 0)
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), base + ".webp"}) == 0;
        // Its destructor runs on every exit, including QSKIP and failed checks, and gives the file
        // back its write permission so QTemporaryDir can remove it.
        struct Undo {
            QString path;
            bool immutable;
            ~Undo()
            {
                if (immutable)
                    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        } undo{base + ".webp", immutable};
        if (QFileInfo(base + ".webp").isWritable())
            QSKIP("cannot make a read-only file here");
        AnimationExporter e;
        const QString out = encode(e, base, QSize(64, 48), 25, 1);
        // The result must be the base path with eight digits appended before ".webp", while the
        // protected file keeps its contents.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                     QRegularExpression::escape(base) + QStringLiteral("\\d{8}\\.webp"))).match(out).hasMatch(),
                 qPrintable(out));
        QCOMPARE(decode(out).frames.size(), 1);
        QCOMPARE(contents(base + ".webp"), QByteArray("protected"));
    }
};

ZV_TEST_MAIN(TestAnimationExporter)
#include "tst_animationexporter.moc"
