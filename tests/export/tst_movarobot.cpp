// The job worker's export and render jobs, run in line on the test's thread through their
// public slots, with what they wrote read back by ImageMagick and libwebp.
#include "core/ov.h"
#include "export/animationexporter.h"
#include "export/exportpolicy.h"
#include "export/movarobot.h"
#include "exportfixtures.h"
#include "import/importfixtures.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QApplication>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <webp/demux.h>

using namespace exporttest;

namespace
{

QStringList messages(const QSignalSpy &spy)
{
    // Collects the first argument of each emission as text, in the order emitted.
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toString());
    return out;
}

QStringList files(const QString &dir)
{
    // Includes hidden files so that stray temporary files also fail a comparison. The list is
    // sorted by name, so expected lists can be written in order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

int frameCount(const QString &webp)
{
    QFile f(webp);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    // The demuxer reads straight from bytes, which stays alive until the demuxer is deleted. The
    // function returns -1 when the file cannot be opened or is not a WebP container.
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPDemuxer *demux = WebPDemux(&data);
    if (!demux)
        return -1;
    const int n = int(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
    WebPDemuxDelete(demux);
    return n;
}

int jpegQuality(const QString &path)
{
    QProcess p;
    // ImageMagick's %Q format prints the JPEG quality it estimates. If the tool fails, the empty
    // output converts to 0.
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), path});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toInt();
}

// An encoder that takes `acceptFrames` frames and rejects the next; it records its calls.
class FakeEncoder : public EncoderBase
{
public:
    // encodeImage accepts the first acceptFrames frames, counting them in encoded, and returns -1
    // for the next. With 0, it rejects the very first frame.
    int acceptFrames = 1000;
    int encoded = 0;
    bool finished = false, aborted = false;
    // Always succeeds and becomes ready, whatever settings the robot passes.
    QVariantMap init(const QString &, int, int, int, double, const QString &, bool, const QString &, int) override
    {
        ready = true;
        return {{QStringLiteral("ok"), true}, {QStringLiteral("reason"), QString()}};
    }
    QString finish() override { finished = true; ready = false; return QString(); }
    int encodeImage(const QImage &) override { return encoded < acceptFrames ? (++encoded, 0) : -1; }
    bool isReady() const override { return ready; }
    void setSettings(const QVariantMap &) override {}
    // Records the frame count the robot asks about and always agrees. heldFrames is mutable
    // because this method is const.
    bool canHold(int frames, QString *) const override
    {
        heldFrames = frames;
        return true;
    }
    mutable int heldFrames = -1;
    void abort() override { aborted = true; ready = false; }
    QString errorString() const override { return QStringLiteral("fake"); }
    bool ready = false;
};

struct Spies
{
    // The spies connect when constructed, so they must exist before the job slot runs for every
    // emission to be caught.
    explicit Spies(MovaRobot &r)
        : errors(&r, &MovaRobot::errorStringChanged), complete(&r, &MovaRobot::complete),
          done(&r, &MovaRobot::done), progress(&r, &MovaRobot::progressCurrentChanged),
          total(&r, &MovaRobot::progressTotalChanged)
    {
    }
    QSignalSpy errors, complete, done, progress, total;
};

} // namespace

class TestMovaRobot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const auto formats = QImageWriter::supportedImageFormats();
        // The TIFF and WebP writers come from image format plug-ins; without them the format rows
        // below could not pass.
        QVERIFY2(formats.contains("tif") && formats.contains("webp"), "image format plug-ins missing");
    }

    void sequenceFormatsReadBack_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("png") << int(Ov::ExportPNG) << "png" << true;
        QTest::newRow("jpeg") << int(Ov::ExportJPG) << "jpg" << false;
        QTest::newRow("tiff") << int(Ov::ExportTIFF) << "tif" << true;
        QTest::newRow("webp") << int(Ov::ExportWEBP) << "webp" << true;
        QTest::newRow("bmp") << int(Ov::ExportBMP) << "bmp" << false;
    }
    void sequenceFormatsReadBack()
    {
        QFETCH(int, format);
        QFETCH(QString, extension);
        QFETCH(bool, alpha);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 2);
        s.exportPath = dir.path() + "/out";
        QDir().mkpath(s.exportPath);
        s.exportPicFormat = format;
        s.videoExportPolicy = Ov::ExportPolicyCropped;
        // Cropped policy with a 640 x 480 crop. Frame 0 (1280 x 720) is cut to its middle part.
        // Frame 1 (320 x 240) is centred with margins of (480 − 240)/2 = 120 at the top and (640 −
        // 320)/2 = 160 at the left, which the message reports.
        s.cropSize = QSize(640, 480);
        // Frame 0 is larger than the crop area, frame 1 smaller.
        quadrants(1280, 720, 0).save(s.capturedDir + "f0.png");
        quadrants(320, 240, 1).save(s.capturedDir + "f1.png");
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        QCOMPARE(spy.complete.size(), 1);
        QCOMPARE(spy.done.size(), 1);
        // Only the frame that needed margins produces a message, and it counts frames from 0.
        QCOMPARE(messages(spy.errors), QStringList{"Image #1: Margins added (top: 120px, left: 160px)"});
        // Each file is named after the project and its frame index in six digits.
        QCOMPARE(files(s.exportPath), QStringList({"proj_000000." + extension, "proj_000001." + extension}));
        QVERIFY(robot.outcome().succeeded());
        QCOMPARE(robot.outcome().written, 2);

        const QImage big = readWithImageMagick(s.exportPath + "/proj_000000." + extension);
        QCOMPARE(big.size(), QSize(640, 480));
        QVERIFY(near(big.pixel(5, 5), qRgb(220, 20, 20)));
        QVERIFY(near(big.pixel(634, 474), qRgb(20, 20, 220)));
        QVERIFY(near(big.pixel(320, 240), qRgb(255, 255, 255)));

        const QImage small = readWithImageMagick(s.exportPath + "/proj_000001." + extension);
        QCOMPARE(small.size(), QSize(640, 480));
        // The margin is transparent in formats with alpha and near black otherwise, with a
        // tolerance of 4 for lossy JPEG.
        const QRgb corner = small.pixel(3, 3);
        if (alpha)
            QCOMPARE(qAlpha(corner), 0);
        else
            QVERIFY2(near(corner, qRgb(0, 0, 0), 4), qPrintable(QString::number(corner, 16)));
        // These points lie 5 px inside the top-left (160, 120) and bottom-right (480, 360) corners
        // of the centred picture.
        QVERIFY(near(small.pixel(165, 125), qRgb(220, 20, 20)));
        QVERIFY(near(small.pixel(474, 354), qRgb(20, 20, 220)));
    }

    void hiddenFramesLeaveGapsInTheNumbers()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 6);
        writeFrames(s, QSize(64, 48));
        // A hidden frame and a frame without a picture name are both left out silently. Frame 5 is
        // written mirrored.
        s.frames[1].hidden = true;
        s.frames[3].capFull.clear();
        s.frames[5].mirrored = true;
        s.exportPath = dir.path() + "/out";
        QDir().mkpath(s.exportPath);
        s.exportPicFormat = Ov::ExportPNG;
        s.cropSize = QSize(64, 48);
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        // Files keep their timeline index, so the skipped frames leave gaps in the names.
        QCOMPARE(files(s.exportPath),
                 QStringList({"proj_000000.png", "proj_000002.png", "proj_000004.png", "proj_000005.png"}));
        // The total counts all six timeline frames, while progress counts only the frames written,
        // from 1 to 4.
        QCOMPARE(spy.total.first().first().toInt(), 6);
        QList<int> steps;
        for (const auto &a : spy.progress)
            steps.append(a.first().toInt());
        QCOMPARE(steps, QList<int>({1, 2, 3, 4}));
        QVERIFY(spy.errors.isEmpty());
        // The mirrored frame has its green quadrant on the left.
        QVERIFY(near(readWithImageMagick(s.exportPath + "/proj_000005.png").pixel(5, 5), qRgb(20, 200, 20)));
    }

    void croppedAndResizedIsExactlyTheTargetSize_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QSize>("target");
        // Targets whose aspect ratio differs from the crop, odd sizes and an upscale must all come
        // out at exactly the target size.
        QTest::newRow("wide frame, 4:3 crop") << QSize(1280, 720) << QSize(640, 480) << QSize(320, 200);
        QTest::newRow("portrait frame") << QSize(300, 500) << QSize(640, 480) << QSize(333, 251);
        QTest::newRow("upscale") << QSize(160, 120) << QSize(160, 120) << QSize(641, 479);
    }
    void croppedAndResizedIsExactlyTheTargetSize()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, crop);
        QFETCH(QSize, target);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 2);
        writeFrames(s, frame);
        s.exportPath = dir.path() + "/out";
        QDir().mkpath(s.exportPath);
        s.exportPicFormat = Ov::ExportJPG;
        s.videoExportPolicy = Ov::ExportPolicyCroppedAndResized;
        s.cropSize = crop;
        s.sequenceExportSize = target;
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        robot.exportFrames(s);
        QCOMPARE(files(s.exportPath).size(), 2);
        for (const QString &f : files(s.exportPath))
            QCOMPARE(readWithImageMagick(s.exportPath + "/" + f).size(), target);
    }

    void jpegQualityFollowsTheNameSource()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 1);
        writeFrames(s, QSize(64, 48));
        s.exportPicFormat = Ov::ExportJPG;
        s.cropSize = QSize(64, 48);
        s.exportPath = dir.path() + "/a";
        QDir().mkpath(s.exportPath);
        {
            // Each robot lives in its own block, so the first job is destroyed before the second
            // starts.
            MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
            robot.exportFrames(s);
        }
        // Named after the project, the JPEG is written at quality 100; with a name mask it is
        // written at quality 80.
        QCOMPARE(jpegQuality(s.exportPath + "/proj_000000.jpg"), 100);
        s.useFrameNameMask = true;
        s.frameNameMask = QStringLiteral("take");
        {
            MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
            robot.exportFrames(s);
        }
        QCOMPARE(jpegQuality(s.exportPath + "/take_000000.jpg"), 80);
    }

    // Names from the project file could carry path separators and write anywhere.
    void namesFromTheProjectStayInTheirFolder()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 1);
        writeFrames(s, QSize(64, 48));
        s.exportPicFormat = Ov::ExportPNG;
        s.cropSize = QSize(64, 48);
        // The export folder is two levels down, so a mask that climbed out would leave files in a
        // or in the temporary folder.
        s.exportPath = dir.path() + "/a/b";
        QDir().mkpath(s.exportPath);
        s.useFrameNameMask = true;
        s.frameNameMask = QStringLiteral("../../escaped");
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        robot.exportFrames(s);
        // The separators are removed from the mask, leaving the dots as plain characters. The file
        // lands in the export folder, and neither parent gains a file.
        QCOMPARE(files(s.exportPath), QStringList{"....escaped_000000.png"});
        QVERIFY(files(dir.path()).isEmpty());
        QVERIFY(files(dir.path() + "/a").isEmpty());

        // The render name gets the same treatment: its slashes are dropped and the result stays in
        // contentsDir/video.
        s.renderFileName = QStringLiteral("../../../escaped");
        s.cropSize = QSize(320, 280);
        writeFrames(s, QSize(320, 280));
        // Lossy at method 0, the fastest libwebp setting, keeps the encode short.
        s.webpSettings = {{QStringLiteral("lossless"), 0}, {QStringLiteral("method"), 0}};
        MovaRobot render(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        QSignalSpy complete(&render, &MovaRobot::complete);
        render.renderVideo(s);
        QCOMPARE(complete.first().first().toString(), s.contentsDir + "video/......escaped.webp");
        QVERIFY(files(dir.path()).isEmpty());
        QVERIFY(files(s.contentsDir).isEmpty());
    }

    void setupMessages_data()
    {
        QTest::addColumn<QString>("exportPath");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty path") << QString() << "Export path is empty";
        QTest::newRow("the project's folder") << "proj_files" << "Destination folder is the same as the source folder";
        QTest::newRow("the project's folder, spelt otherwise") << "proj_files/cap/../" << "Destination folder is the same as the source folder";
    }
    void setupMessages()
    {
        QFETCH(QString, exportPath);
        QFETCH(QString, message);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 2);
        writeFrames(s, QSize(64, 48));
        // The paths are relative to the temporary folder. The "cap/../" spelling normalises to the
        // project's folder and must be caught as well.
        s.exportPath = exportPath.isEmpty() ? QString() : dir.path() + "/" + exportPath;
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        QCOMPARE(messages(spy.errors), QStringList{message});
        QCOMPARE(spy.complete.size(), 1);
        QCOMPARE(spy.done.size(), 1);
        // Every refusal ends the job fully: it completes once, counts as failed, writes nothing
        // into the project, resets the job type and leaves the robot idle.
        QVERIFY(robot.outcome().failed);
        QCOMPARE(files(s.contentsDir), QStringList());
        QCOMPARE(robot.jobType(), int(Ov::NoJob));
        QVERIFY(!robot.isBusy());
    }

    void nothingToExportEndsQuietly()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 3);
        // A range of size 0 leaves no frame to export. The job ends normally with no message and
        // no file.
        s.exportFramesInRangeOnly = true;
        s.rangeSize = 0;
        s.exportPath = dir.path();
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        QCOMPARE(spy.complete.size(), 1);
        QCOMPARE(spy.done.size(), 1);
        QVERIFY(spy.errors.isEmpty());
        QCOMPARE(files(dir.path()), QStringList());
    }

    void aMissingFolderGivesAMessagePerFrame()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 3);
        writeFrames(s, QSize(64, 48));
        s.cropSize = QSize(64, 48);
        s.exportPath = dir.path() + "/nowhere";
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        // A missing destination is not created. Each frame gets the same message, and a summary
        // counting the failures follows.
        const QString missing = "Export: Target dir does not exist or is not readable " + dir.path() + "/nowhere/";
        const QStringList got = messages(spy.errors);
        QCOMPARE(got.mid(0, 3), QStringList({missing, missing, missing}));
        QCOMPARE(got.size(), 4);
        QVERIFY2(got.last().startsWith("3 of 3 images could not be written to"), qPrintable(got.last()));
        QVERIFY(robot.outcome().failed);
        QVERIFY(!QFileInfo::exists(s.exportPath));
    }

    // A job whose every write failed used to end without a word.
    void everyWriteFailingIsReported()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 3);
        writeFrames(s, QSize(64, 48));
        s.cropSize = QSize(64, 48);
        s.exportPicFormat = Ov::ExportPNG;
        s.exportPath = dir.path() + "/locked";
        QDir().mkpath(s.exportPath);
        // The folder exists but is read-only, so every write fails.
        zvtest::ReadOnlyDir guard(s.exportPath);
        if (guard.writable())
            QSKIP("cannot make a read-only folder here");
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        const QStringList got = messages(spy.errors);
        // Unlike the missing folder, the locked folder produces only the summary message.
        QCOMPARE(got.size(), 1);
        QVERIFY2(got.first().startsWith("3 of 3 images could not be written to " + s.exportPath), qPrintable(got.first()));
        QCOMPARE(robot.outcome().written, 0);
        QCOMPARE(robot.outcome().failedWrites, 3);
        QVERIFY(!robot.outcome().succeeded());
        // Progress follows files actually written, so every progress emission stays at 0.
        for (const auto &a : spy.progress)
            QCOMPARE(a.first().toInt(), 0);
        QCOMPARE(files(s.exportPath), QStringList());
    }

    void anUnreadableFrameIsSkipped()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 3);
        writeFrames(s, QSize(64, 48));
        QFile broken(s.capturedDir + "f1.png");
        // Overwrites the picture with bytes that no image reader can decode.
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
        broken.close();
        s.cropSize = QSize(64, 48);
        s.exportPicFormat = Ov::ExportPNG;
        s.exportPath = dir.path() + "/out";
        QDir().mkpath(s.exportPath);
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.exportFrames(s);
        QCOMPARE(messages(spy.errors), QStringList{"Cannot load " + s.capturedDir + "f1.png. Skipping image"});
        // The other frames are still written under their own indices, but an unreadable frame
        // keeps the outcome from counting as a success.
        QCOMPARE(files(s.exportPath), QStringList({"proj_000000.png", "proj_000002.png"}));
        QCOMPARE(robot.outcome().unreadable, 1);
        QVERIFY(!robot.outcome().succeeded());
    }

    void timecodeOfTheFirstExportedFrame()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 4);
        writeFrames(s, QSize(640, 360));
        s.exportFramesInRangeOnly = true;
        // Only frames 2 and 3 are exported. Their files keep their timeline indices, while the
        // timecode numbers them from 0.
        s.rangeStart = 2;
        s.rangeEnd = 3;
        s.rangeSize = 2;
        s.renderTimecode = true;
        s.movieScene = QStringLiteral("Scene7");
        s.movieLayer = QStringLiteral("bg");
        s.globalFps = 12;
        s.cropSize = QSize(640, 360);
        s.exportPicFormat = Ov::ExportPNG;
        s.exportPath = dir.path() + "/out";
        QDir().mkpath(s.exportPath);
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        robot.exportFrames(s);
        QCOMPARE(files(s.exportPath), QStringList({"proj_000002.png", "proj_000003.png"}));
        // The first exported frame carries frame number 0, whatever its timeline position.
        ExportPolicy::Settings settings;
        // Mirrors the snapshot's settings so that the shaped image must equal the written file
        // pixel for pixel.
        settings.policy = Ov::ExportPolicyCropped;
        settings.crop = QSize(640, 360);
        settings.timecode = true;
        settings.fps = 12;
        settings.scene = s.movieScene;
        settings.layer = s.movieLayer;
        settings.font = QGuiApplication::font();
        for (int n = 0; n < 2; ++n) {
            // Shapes the same picture the fixture wrote for frame 2 + n, with n as the exported
            // frame's count, and compares it after the same format conversion the reader gives.
            const QImage expected = ExportPolicy::shape(quadrants(640, 360, 2 + n), {2 + n, n, {}, false}, settings)
                                        .image.convertToFormat(QImage::Format_ARGB32);
            const QImage written = readWithImageMagick(s.exportPath + QStringLiteral("/proj_00000%1.png").arg(2 + n));
            QCOMPARE(written, expected);
        }
        QCOMPARE(ExportPolicy::timecodeText(0, 12, s.movieScene, s.movieLayer),
                 QStringLiteral("Scene: Scene, Layer: bg  |  0000000  |  00.00.00 :00"));
    }

    // A stop seen while the last frame still waited dropped that frame and reported success.
    void aStopBeforeTheLastFrameIsAnInterruption_data()
    {
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("interrupted");
        // A stopAfter of 0 stops at the first non-empty action, before any frame. A value of 3
        // stops once progress reaches 3 while the fourth frame still waits, so that is an
        // interruption. A value of 4 stops after the last frame, and the job counts as complete.
        QTest::newRow("before the first") << 0 << 0 << true;
        QTest::newRow("before the last") << 3 << 3 << true;
        QTest::newRow("after the last") << 4 << 4 << false;
    }
    void aStopBeforeTheLastFrameIsAnInterruption()
    {
        QFETCH(int, stopAfter);
        QFETCH(int, written);
        QFETCH(bool, interrupted);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 4);
        writeFrames(s, QSize(64, 48));
        s.cropSize = QSize(64, 48);
        s.exportPicFormat = Ov::ExportPNG;
        s.exportPath = dir.path() + "/out";
        QDir().mkpath(s.exportPath);
        MovaRobot robot(Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        connect(&robot, &MovaRobot::progressActionChanged, &robot, [&](const QString &a) {
            if (stopAfter == 0 && !a.isEmpty())
                robot.stop();
        });
        connect(&robot, &MovaRobot::progressCurrentChanged, &robot, [&](int n) {
            if (n == stopAfter)
                robot.stop();
        });
        robot.exportFrames(s);
        QCOMPARE(files(s.exportPath).size(), written);
        QCOMPARE(robot.outcome().interrupted, interrupted);
        // The interruption message appears exactly when the outcome is interrupted, and the job
        // completes only once in every case.
        QCOMPARE(messages(spy.errors).contains("Processing image. Robot interrupted"), interrupted);
        QCOMPARE(spy.complete.size(), 1);
    }

    void renderSetupMessages_data()
    {
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("expected");
        // The checks run together, and every failing one is reported in order. The minimum frame
        // is 320 x 280, an fps of 0 is too low, a bitrate of 999 is too low, and "avi" has no
        // encoder.
        QTest::newRow("crop too small") << QSize(319, 280) << 25.0 << 60000000 << "webp"
                                        << QStringList{"Frame size: 319x280", "Minimum frame size is 320x280"};
        QTest::newRow("crop and rate") << QSize(319, 280) << 0.0 << 60000000 << "webp"
                                       << QStringList{"Frame size: 319x280", "Minimum frame size is 320x280", "FPS is too low"};
        QTest::newRow("bitrate") << QSize(320, 280) << 25.0 << 999 << "webp" << QStringList{"Bitrate is too low"};
        QTest::newRow("no encoder") << QSize(320, 280) << 25.0 << 60000000 << "avi" << QStringList{"No Encoder"};
    }
    void renderSetupMessages()
    {
        QFETCH(QSize, crop);
        QFETCH(double, fps);
        QFETCH(int, bitrate);
        QFETCH(QString, format);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 2);
        writeFrames(s, QSize(320, 280));
        s.cropSize = crop;
        s.modelFps = fps;
        s.renderBitrate = bitrate;
        s.renderFormatNameStr = format;
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.renderVideo(s);
        QCOMPARE(messages(spy.errors), expected);
        QCOMPARE(spy.complete.size(), 1);
        // A refused render completes with an empty result path, and nothing is written to the
        // video folder.
        QCOMPARE(spy.complete.first().first().toString(), QString());
        QCOMPARE(files(s.contentsDir + "video"), QStringList());
    }

    void renderWritesTheAnimation()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 4);
        // Frames differ (their number strips) inside the crop area: the animation encoder would
        // merge identical frames.
        writeFrames(s, QSize(320, 280));
        // One of the four frames is hidden, so the animation holds 3 frames while the progress
        // total still counts 4.
        s.frames[2].hidden = true;
        s.cropSize = QSize(320, 280);
        s.modelFps = 12;
        s.webpSettings = {{QStringLiteral("lossless"), 0}, {QStringLiteral("method"), 0}};
        s.videoRenderSettsStr = QStringLiteral("WebP 12 fps");
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        QSignalSpy action(&robot, &MovaRobot::progressActionChanged);
        robot.renderVideo(s);
        QVERIFY2(spy.errors.isEmpty(), qPrintable(messages(spy.errors).join('\n')));
        const QString out = s.contentsDir + "video/render.webp";
        QCOMPARE(spy.complete.first().first().toString(), out);
        QCOMPARE(frameCount(out), 3);
        // The action text is built from the render settings text given in the snapshot.
        QCOMPARE(action.first().first().toString(), QStringLiteral("Encoding [ WebP 12 fps ]"));
        QCOMPARE(spy.total.first().first().toInt(), 4);
        QCOMPARE(robot.outcome().written, 3);
        QCOMPARE(robot.outcome().resultPath, out);
    }

    void aRejectedFrameEndsTheRenderAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 4);
        writeFrames(s, QSize(320, 280));
        s.cropSize = QSize(320, 280);
        // Shared ownership lets the test inspect the fake after the robot has used it. The factory
        // returns it for any format name.
        auto fake = std::make_shared<FakeEncoder>();
        // The second frame is rejected. The robot must abort rather than finish the encoder and
        // report the encoder's errorString as a failure.
        fake->acceptFrames = 1;
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        robot.setEncoderFactory([fake](const QString &) { return fake; });
        Spies spy(robot);
        robot.renderVideo(s);
        // A failure, told with its reason, not an interruption.
        QCOMPARE(messages(spy.errors), QStringList({"Error creating video: fake"}));
        QVERIFY(robot.outcome().failed);
        QVERIFY(!robot.outcome().interrupted);
        QVERIFY(fake->aborted);
        QVERIFY(!fake->finished);
        QCOMPARE(spy.complete.first().first().toString(), QString());
    }

    void anInterruptedRenderKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 3);
        writeFrames(s, QSize(320, 280));
        s.cropSize = QSize(320, 280);
        s.webpSettings = {{QStringLiteral("lossless"), 0}, {QStringLiteral("method"), 0}};
        // A previous render is placed at the output path to show that an unfinished render does
        // not touch it.
        QDir().mkpath(s.contentsDir + "video");
        QFile old(s.contentsDir + "video/render.webp");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        // Stops at the first progress signal, while more frames remain.
        connect(&robot, &MovaRobot::progressCurrentChanged, &robot, [&](int) { robot.stop(); });
        robot.renderVideo(s);
        QVERIFY(messages(spy.errors).contains("Processing image. Robot interrupted"));
        QCOMPARE(spy.complete.first().first().toString(), QString());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("previous"));
        // No other file, temporary or partial, remains in the video folder.
        QCOMPARE(files(s.contentsDir + "video"), QStringList{"render.webp"});
    }

    // An animation without one of its frames is not written: the render fails and the file
    // of the last good render stays.
    void anUnreadableFrameFailsTheRenderAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 3);
        writeFrames(s, QSize(320, 280));
        // Removes the second frame's picture so it cannot be loaded during the render.
        QVERIFY(QFile::remove(s.capturedDir + s.frames.at(1).capFull));
        s.cropSize = QSize(320, 280);
        s.webpSettings = {{QStringLiteral("lossless"), 0}, {QStringLiteral("method"), 0}};
        QDir().mkpath(s.contentsDir + "video");
        QFile old(s.contentsDir + "video/render.webp");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.renderVideo(s);
        QVERIFY(!robot.outcome().succeeded());
        QVERIFY(!robot.outcome().interrupted);
        QCOMPARE(spy.complete.first().first().toString(), QString());
        const QStringList texts = messages(spy.errors);
        // The missing picture is reported once, and the render fails without being counted as an
        // interruption.
        QVERIFY2(texts.filter(QStringLiteral("Cannot load")).size() == 1, qPrintable(texts.join('\n')));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("previous"));
        QCOMPARE(files(s.contentsDir + "video"), QStringList{"render.webp"});
    }

    // An animation its file cannot hold is refused before a frame is read or encoded.
    void aRenderTooLargeForItsFileIsRefused()
    {
        QTemporaryDir dir;
        // 1100 lossless frames of 4000 x 4000 are refused by the size check alone. The pictures
        // are never written, so reaching the reading stage would also show up as load errors.
        ExportSnapshot s = snapshot(dir.path(), 1100); // names only: no picture is read
        s.cropSize = QSize(4000, 4000);
        s.webpSettings = {{QStringLiteral("lossless"), 1}};
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.renderVideo(s);
        const QStringList texts = messages(spy.errors);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("Cannot make this animation: 1100 frames of 4000x4000"),
                 qPrintable(texts.first()));
        QVERIFY(robot.outcome().failed);
        QCOMPARE(robot.outcome().written, 0);
        // No progress emission occurs, because the refusal comes before the first frame.
        QVERIFY(spy.progress.isEmpty());
        QCOMPARE(spy.complete.first().first().toString(), QString());
        QCOMPARE(files(s.contentsDir + "video"), QStringList());
    }

    // A frame shown twice is one picture in the animation: it does not count twice.
    void repeatedPicturesCountOnceTowardsTheLimit()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 1100);
        for (int i = 0; i < s.frames.size(); ++i)
            s.frames[i].capFull = QStringLiteral("f%1.png").arg(i % 2);
        writeFrames(s, QSize(64, 48));
        s.cropSize = QSize(320, 280);
        auto fake = std::make_shared<FakeEncoder>();
        fake->acceptFrames = 0; // the first frame ends the render: only the check matters
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        robot.setEncoderFactory([fake](const QString &) { return fake; });
        Spies spy(robot);
        robot.renderVideo(s);
        // The limit check receives the count of distinct pictures, 2, not the 1100 timeline
        // frames.
        QCOMPARE(fake->heldFrames, 2);
    }

    // Exports into the folders a save with cleanup empties are refused before anything is
    // written: the cleanup would remove them.
    void exportsIntoCleanedFoldersAreRefused_data()
    {
        QTest::addColumn<bool>("render");
        QTest::addColumn<QString>("output");
        QTest::newRow("sequence into the captured pictures") << false << "proj_files/cap";
        QTest::newRow("sequence below them") << false << "proj_files/cap/export";
        QTest::newRow("sequence into the cache") << false << "proj_files/tmp/cache";
        QTest::newRow("sequence into the references, spelt otherwise") << false << "proj_files/video/../ref";
        QTest::newRow("animation into the reference pictures") << true << "proj_files/ref/anim";
    }
    void exportsIntoCleanedFoldersAreRefused()
    {
        QFETCH(bool, render);
        QFETCH(QString, output);
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 2);
        writeFrames(s, QSize(320, 280));
        s.cropSize = QSize(320, 280);
        // The captured pictures are listed beforehand to show that the refusal leaves them as they
        // were.
        const QStringList before = files(s.capturedDir);
        if (render)
            s.renderOutputPath = dir.path() + "/" + output;
        else
            s.exportPath = dir.path() + "/" + output;
        QVERIFY(!s.cleanedDirs.isEmpty());
        MovaRobot robot(render ? Ov::RenderVideo : Ov::ExportFrames, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        if (render)
            robot.renderVideo(s);
        else
            robot.exportFrames(s);
        const QStringList texts = messages(spy.errors);
        QCOMPARE(texts.size(), 1);
        // Each listed destination, including one reached through "../", is refused with one
        // message before anything is written.
        QVERIFY2(texts.first().contains("is inside the project's picture folders"), qPrintable(texts.first()));
        QVERIFY(robot.outcome().failed);
        QCOMPARE(robot.outcome().written, 0);
        QCOMPARE(files(s.capturedDir), before);
        QVERIFY(!QFileInfo::exists(s.contentsDir + "ref/anim.webp"));
        QCOMPARE(spy.complete.size(), 1);
    }

    void aRangeBeyondTheFramesRendersNothing()
    {
        QTemporaryDir dir;
        ExportSnapshot s = snapshot(dir.path(), 2);
        writeFrames(s, QSize(320, 280));
        s.cropSize = QSize(320, 280);
        // The range ends past the two frames. No frame is rendered, and the job reports that
        // instead of writing an empty animation.
        s.rangeEnd = 5;
        MovaRobot robot(Ov::RenderVideo, Ov::NoTarget, s.contentsDir, s.projectName);
        Spies spy(robot);
        robot.renderVideo(s);
        QCOMPARE(spy.complete.first().first().toString(), QString());
        QCOMPARE(messages(spy.errors), QStringList{"No frame was rendered"});
        QCOMPARE(files(s.contentsDir + "video"), QStringList());
    }

    // ---- import jobs ----

    void importSendsItsFramesAndCompletesOnce_data()
    {
        QTest::addColumn<int>("actionType");
        QTest::addColumn<QString>("label");
        // Both action types run the same import job. Only the progress label differs.
        QTest::newRow("import") << int(Ov::GenThumbnails) << "Import images";
        QTest::newRow("RAW files again") << int(Ov::UpdateFromRAWs) << "Update images";
    }
    void importSendsItsFramesAndCompletesOnce()
    {
        QFETCH(int, actionType);
        QFETCH(QString, label);
        QTemporaryDir dir;
        PictureImportJob::Request r;
        r.items = zvimport::makeJpegs(dir.filePath("in"), 3);
        r.settings.contentDir = dir.filePath("p/");
        r.settings.target = Ov::CapturedImages;
        r.settings.stamp = QStringLiteral("240101120000");
        MovaRobot robot(actionType, Ov::CapturedImages, r.settings.contentDir, "film");
        QSignalSpy frames(&robot, &MovaRobot::importedFrame);
        QSignalSpy actions(&robot, &MovaRobot::progressActionChanged);
        QSignalSpy totals(&robot, &MovaRobot::progressTotalChanged);
        QSignalSpy complete(&robot, &MovaRobot::complete);
        QSignalSpy done(&robot, &MovaRobot::done);
        robot.renderThumbs(r, actionType);
        QCOMPARE(frames.size(), 3);
        // Each imported frame's name carries the kind of picture, its index in six digits and the
        // stamp from the settings.
        QCOMPARE(frames.at(2).at(0).toMap().value("capFull").toString(),
                 QStringLiteral("frame_norm_000002_240101120000.jpg"));
        QCOMPARE(frames.at(2).at(1).toInt(), -1); // the next place of the run
        QCOMPARE(actions.first().at(0).toString(), label);
        QCOMPARE(totals.first().at(0).toInt(), 3);
        QCOMPARE(complete.size(), 1);
        QCOMPARE(done.size(), 1);
        QCOMPARE(robot.outcome().written, 3);
        QVERIFY(robot.outcome().succeeded());
        QCOMPARE(robot.jobType(), int(Ov::NoJob));
    }

    // A stop that arrives while the last picture still waits leaves it out, and says so.
    void importStoppedBeforeItsLastItemIsInterrupted()
    {
        QTemporaryDir dir;
        PictureImportJob::Request r;
        r.items = zvimport::makeJpegs(dir.filePath("in"), 3);
        r.settings.contentDir = dir.filePath("p/");
        r.settings.target = Ov::CapturedImages;
        MovaRobot robot(Ov::GenThumbnails, Ov::CapturedImages, r.settings.contentDir, "film");
        QSignalSpy errors(&robot, &MovaRobot::errorStringChanged);
        int sent = 0;
        // Stops as soon as the second frame is sent, while the third still waits.
        connect(&robot, &MovaRobot::importedFrame, &robot, [&] {
            if (++sent == 2)
                robot.stop();
        });
        robot.renderThumbs(r, Ov::GenThumbnails);
        QCOMPARE(sent, 2);
        QCOMPARE(messages(errors), QStringList{"Render thumbnails. Robot interrupted"});
        QVERIFY(robot.outcome().interrupted);
        // Stopping while the last picture still waits counts as an interruption, and the two
        // frames already sent count as written.
        QCOMPARE(robot.outcome().written, 2);
    }

    void aKindWithoutWorkerCompletesOnce()
    {
        MovaRobot robot(Ov::GenThumbnails, Ov::CapturedImages, QStringLiteral("/tmp/x/"), QString());
        // An empty project name is replaced by a generated name starting with "movie_".
        QVERIFY(robot.projectName().startsWith("movie_"));
        Spies spy(robot);
        QSignalSpy action(&robot, &MovaRobot::progressActionChanged);
        // skipJob still runs the whole ending: the job's label, a total of 0, and one completion.
        robot.skipJob();
        QCOMPARE(spy.complete.size(), 1);
        QCOMPARE(spy.done.size(), 1);
        QCOMPARE(action.first().first().toString(), QStringLiteral("Import images"));
        QCOMPARE(spy.total.last().first().toInt(), 0);
        // Finishing again does nothing.
        robot.stop();
        QCOMPARE(spy.complete.size(), 1);
    }
};

ZV_TEST_MAIN(TestMovaRobot)
#include "tst_movarobot.moc"
