// The camera thread driven through the file camera source with generated picture sequences,
// and through stand-in devices for behaviour no file can produce.
#include "capture/webcamevent.h"
#include "capture/webcamliveviewthread.h"
#include "capturefixtures.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "scopes/liveframestore.h"
#include "scopes/scopefeed.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

using namespace capturetest;

namespace
{

// The index handed to setCameraIndex so that the thread reads the sequence given to
// CommandLine::setActiveCameraSource instead of a device.
constexpr int kFile = CommandLine::FileSourceDeviceIndex;

// A device that opens and then delivers generated frames (or none at all).
class FakeCameraThread : public WebCamLiveViewThread
{
public:
    // Every knob is atomic because the test thread changes it while the camera thread reads it
    // inside the overrides; a channel count of 3 gives BGR frames.
    std::atomic<int> channels{3};
    std::atomic<int> depth{CV_8U};
    std::atomic<bool> deliver{true};
    std::atomic<bool> setResult{true};
    // Counts only brightness writes of exactly 128, so a test can see that a write which emits no
    // signal still reached the device.
    std::atomic<int> brightnessWrites{0};
    // Incremented on every readDevice call, including calls that return no frame, so tests can
    // count failed reads as well.
    std::atomic<int> reads{0};
    std::atomic<bool> hold{false};    // reads wait while set
    std::atomic<bool> holding{false}; // a read is waiting

protected:
    // Opening always succeeds, so tests built on this class start straight at the read loop.
    bool openDevice() override { return true; }
    bool readDevice(cv::Mat &frame) override
    {
        // While hold is set, the read loop sleeps in 2 ms steps and raises holding so the test
        // knows a read is parked; holding drops as soon as hold is released.
        while (hold) {
            holding = true;
            QThread::msleep(2);
        }
        holding = false;
        ++reads;
        // With deliver off, the read reports failure and leaves frame untouched, but reads has
        // already been incremented.
        if (!deliver)
            return false;
        // The channel count is read once so that the whole frame is built from a single value even
        // if the test changes it during the read.
        const int ch = channels;
        // B, G, R(, A) = 10, 20, 30(, 40): grey frames are plain 77.
        frame = cv::Mat(120, 160, CV_MAKETYPE(CV_8U, ch),
                        ch == 1 ? cv::Scalar(77) : cv::Scalar(10, 20, 30, 40));
        // Other depths carry the same picture over their own full range.
        double scale = 1.0, shift = 0.0;
        // Maps the 8-bit values onto the target depth as value * scale + shift. For example, the
        // red 30 becomes 7710 in CV_16U, -25088 in CV_16S, -98 in CV_8S, -1644167168 in CV_32S and
        // about 0.1176 in the float depths.
        switch (int(depth)) {
        case CV_8S:
            shift = -128.0;
            break;
        case CV_16U:
            scale = 257.0;
            break;
        case CV_16S:
            scale = 256.0;
            shift = -128.0 * 256.0;
            break;
        case CV_32S:
            scale = 16777216.0;
            shift = -128.0 * 16777216.0;
            break;
        case CV_16F:
        case CV_32F:
        case CV_64F:
            scale = 1.0 / 255.0;
            break;
        default:
            break;
        }
        // CV_8U skips the conversion; any depth not listed keeps scale 1 and shift 0.
        if (depth != CV_8U)
            frame.convertTo(frame, depth, scale, shift);
        return true;
    }
    // Any property write returns setResult, so a test can make every write fail at once;
    // brightness 128 is only counted.
    bool setDeviceProperty(int prop, double value) override
    {
        if (prop == cv::CAP_PROP_BRIGHTNESS && value == 128.0)
            ++brightnessWrites;
        return setResult;
    }
    // Focus reads 42 and every other property reads 1; the property tests expect exactly these
    // values.
    double deviceProperty(int prop) override { return prop == cv::CAP_PROP_FOCUS ? 42.0 : 1.0; }
    // Nothing was opened, so there is nothing to release.
    void releaseDevice() override {}
};

// Takes a deep copy while holding the store's mutex, so the returned image shares no data with the
// picture the camera thread keeps rewriting.
QImage storePicture()
{
    LiveFrameStore &store = LiveFrameStore::instance();
    QMutexLocker lock(&store.mutex);
    return store.picture.copy();
}

} // namespace

class TestWebCamLiveViewThread : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole test case; every test uses its own file names inside it.
    QTemporaryDir m_dir;
    QString m_longSequence;

    // All of the setup (source, event sinks, index and available area) is set before start; by
    // default the area is 960x720.
    void startFileThread(WebCamLiveViewThread &t, EventRecorder &item, EventRecorder &window,
                         const QString &source, int availW = 960, int availH = 720)
    {
        CommandLine::setActiveCameraSource(source);
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setCameraIndex(kFile);
        t.setAvailWidth(availW);
        t.setAvailHeight(availH);
        t.start(QThread::HighestPriority);
    }

    // A QVERIFY inside a helper returns only from the helper, so a caller keeps running after a
    // failed wait.
    static void stopAndWait(WebCamLiveViewThread &t)
    {
        t.requestStop();
        QVERIFY(t.wait(5000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Long enough to stay live through a test at the slow pace set below.
        m_longSequence = writeSequence(m_dir.filePath(QStringLiteral("long")), 40);
    }

    void connectDeliversSizesAndFrames()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        // Power factor 100 gives a period of 100, according to the powerFactor table below.
        t.setPowerFactor(100);
        startFileThread(t, item, window, m_longSequence);
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::FrameSizeChanged), 1, 10000);
        const QVariantMap sizes = item.last(WebCamEvent::FrameSizeChanged).toMap();
        QCOMPARE(sizes.value("width").toInt(), 1920);
        QCOMPARE(sizes.value("height").toInt(), 1080);
        // The display size keeps the aspect ratio within 960x720: 960/1920 = 0.5 is smaller than
        // 720/1080 ≈ 0.667, so 1080 * 0.5 gives 540.
        QCOMPARE(sizes.value("displayWidth").toInt(), 960);
        QCOMPARE(sizes.value("displayHeight").toInt(), 540);
        QCOMPARE(t.nativeSize(), QSize(1920, 1080));
        QCOMPARE(t.displaySize(), QSize(960, 540));
        // Live frames go to the window recorder, not to the item recorder, and at least three must
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(window.count(WebCamEvent::LiveFrameReady) >= 3, 10000);
        QTRY_VERIFY(t.liveLoopRunning());
        const QImage live = storePicture();
        QCOMPARE(live.size(), QSize(960, 540));
        QCOMPARE(live.format(), QImage::Format_ARGB32);
        // Colours survive the BGR conversion: the surround is red, the centre green.
        QCOMPARE(QColor(live.pixel(5, 5)).red(), 200);
        QCOMPARE(QColor(live.pixel(5, 5)).blue(), 0);
        QCOMPARE(QColor(live.pixel(480, 270)).green(), 200);
        // Histograms: four lists of 257 shares.
        QTRY_VERIFY(item.count(WebCamEvent::HistogramBlue) >= 1);
        // Each of these four event kinds, given by number, must carry a list of 257 entries in its
        // latest event.
        for (int kind : {1317, 1318, 1319, 1320})
            QCOMPARE(item.last(kind).toList().size(), 257);
        stopAndWait(t);
        // LiveLoopEnded arrives once and goes to the window recorder.
        QTRY_COMPARE(window.count(WebCamEvent::LiveLoopEnded), 1);
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 0);
        QVERIFY(!t.liveLoopRunning());
    }

    void shotWritesPictureAndThumbnail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cropW");
        QTest::addColumn<int>("cropH");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<bool>("marker");
        // A 1280x720 crop of the 1920x1080 frame is centred, so it starts at ((1920-1280)/2,
        // (1080-720)/2) = (320, 180), where the marker sits; marker says which corner colour to
        // expect.
        QTest::newRow("jpg crop 1280x720") << "shot.jpg" << 1280 << 720 << QSize(1280, 720) << true;
        // An upper-case suffix is still accepted; the format check below expects jpeg for every
        // name that does not end in png.
        QTest::newRow("JPG upper case") << "shot2.JPG" << 1280 << 720 << QSize(1280, 720) << true;
        QTest::newRow("png crop") << "shot3.png" << 1280 << 720 << QSize(1280, 720) << true;
        // A 0x0 crop keeps the whole frame, so the corner shows the red surround instead of the
        // marker.
        QTest::newRow("crop 0x0 is whole") << "shot4.jpeg" << 0 << 0 << QSize(1920, 1080) << false;
    }

    void shotWritesPictureAndThumbnail()
    {
        QFETCH(QString, name);
        QFETCH(int, cropW);
        QFETCH(int, cropH);
        QFETCH(QSize, expected);
        QFETCH(bool, marker);
        WebCamLiveViewThread t;
        EventRecorder item, window;
        t.setPowerFactor(200);
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        const QString full = m_dir.filePath(name);
        // The thumbnail path always ends in .jpg, even when the shot itself is a PNG.
        const QString thumb = m_dir.filePath(QStringLiteral("thumb_") + name + ".jpg");
        QVERIFY(t.requestCapture(full, thumb, cropW, cropH, true, false, false));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 1, 10000);
        QCOMPARE(item.count(WebCamEvent::ShotFailed), 0);
        // QTRY because the progress total may return to 0 only after ShotSaved has been recorded;
        // a finished shot leaves both counters at 0.
        QTRY_COMPARE(item.last(WebCamEvent::ProgressTotal).toInt(), 0);
        QCOMPARE(item.last(WebCamEvent::ProgressCurrent).toInt(), 0);
        QVERIFY(!t.capturePending());

        QImage saved(full);
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), expected);
        const QColor corner = saved.pixelColor(4, 4);
        if (marker) {
            // The crop starts at (320, 180): the blue marker, then green.
            QVERIFY2(corner.blue() > 180 && corner.red() < 40, qPrintable(corner.name()));
            QVERIFY(saved.pixelColor(40, 40).green() > 180);
        } else {
            QVERIFY(corner.red() > 180 && corner.green() < 40);
        }
        QImageReader thumbReader(thumb);
        QCOMPARE(thumbReader.format(), QByteArray("jpeg"));
        const QSize ts = thumbReader.size();
        // The thumbnail fits inside 90x60 and reaches at least one limit. For example, 1280x720
        // scales by min(90/1280, 60/720) ≈ 0.0703 to about 90x51.
        QVERIFY2(ts.width() <= 90 && ts.height() <= 60 && (ts.width() == 90 || ts.height() == 60),
                 qPrintable(QStringLiteral("%1x%2").arg(ts.width()).arg(ts.height())));
        // The check reads the file's actual content, so jpg, JPG and jpeg all decode as jpeg and
        // png as png.
        QCOMPARE(QImageReader(full).format(),
                 name.endsWith("png") ? QByteArray("png") : QByteArray("jpeg"));
        stopAndWait(t);
    }

    void shotWithGreyAndTurn()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        t.setPowerFactor(200);
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        const QString full = m_dir.filePath("grey.png");
        // All three flags are set and the crop is 1280x720; the grey and turn checks below depend
        // on the last two.
        QVERIFY(t.requestCapture(full, m_dir.filePath("grey_t.jpg"), 1280, 720, true, true, true));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 1, 10000);
        const QImage saved(full);
        QCOMPARE(saved.size(), QSize(1280, 720));
        // Turned: the marker is now in the bottom-right corner, and every pixel is grey.
        const QColor c = saved.pixelColor(1275, 715);
        QCOMPARE(c.red(), c.green());
        QCOMPARE(c.green(), c.blue());
        // The expected greys come from ShotProcessor's own reference function, so they follow its
        // formula rather than fixed numbers.
        QCOMPARE(c.red(), ShotProcessor::linearGreyReference(0, 0, 220));
        QCOMPARE(saved.pixelColor(10, 10).red(), ShotProcessor::linearGreyReference(0, 200, 0));
        // ProgressAction texts are collected in order, so the grey step must have been announced
        // among them.
        QVERIFY(item.texts(WebCamEvent::ProgressAction).contains("Applying grayscale..."));
        stopAndWait(t);
    }

    void unknownSuffixFailsWithoutThumbnail()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        t.setPowerFactor(200);
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        const QString thumb = m_dir.filePath("bmp_thumb.jpg");
        // A .bmp suffix makes the save fail; neither the picture nor its thumbnail is written.
        QVERIFY(t.requestCapture(m_dir.filePath("shot.bmp"), thumb, 0, 0, false, false, false));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotFailed), 1, 10000);
        QCOMPARE(item.count(WebCamEvent::ShotSaved), 0);
        const QStringList actions = item.texts(WebCamEvent::ProgressAction);
        // The failure announces "Error saving file..." and then, as the very next action, the
        // error text.
        const qsizetype a = actions.indexOf("Error saving file...");
        QVERIFY(a >= 0);
        QCOMPARE(actions.value(a + 1), QString("Error: Failed to save processed image"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("shot.bmp")));
        QVERIFY(!QFileInfo::exists(thumb));
        // The thread keeps running and takes the next shot.
        QTRY_VERIFY(!t.capturePending());
        QVERIFY(t.requestCapture(m_dir.filePath("after.jpg"), m_dir.filePath("after_t.jpg"), 0, 0,
                                 false, false, false));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 1, 10000);
        stopAndWait(t);
    }

    // Requests made while earlier shots are still pending queue: each ends saved, shown first,
    // in the order asked for, and nothing is refused.
    void requestsWhilePendingQueueInOrder()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        t.setPowerFactor(200);
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            paths << m_dir.filePath(QStringLiteral("queued%1.png").arg(i));
            QVERIFY(t.requestCapture(paths.last(),
                                     m_dir.filePath(QStringLiteral("queued%1_t.jpg").arg(i)), 0, 0,
                                     false, false, false));
            // Each request is pending right after it is accepted, so the five pile up while
            // earlier ones are still waiting.
            QVERIFY(t.capturePending());
        }
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 5, 20000);
        QCOMPARE(item.count(WebCamEvent::ShotFailed), 0);
        QCOMPARE(item.count(WebCamEvent::CaptureBusy), 0);
        QStringList shown, saved;
        // Walks the events in arrival order; every saved path must already have been shown and
        // must carry a positive arrival stamp.
        for (const auto &e : std::as_const(item.events)) {
            const QString path = e.second.toMap().value("fullPath").toString();
            if (e.first == WebCamEvent::ShotShown)
                shown << path;
            if (e.first == WebCamEvent::ShotSaved) {
                QVERIFY2(shown.contains(path), qPrintable(path));
                QVERIFY(e.second.toMap().value("arrival").toLongLong() > 0);
                saved << path;
            }
        }
        // Both lists must equal the request order exactly, with nothing missing and nothing
        // duplicated.
        QCOMPARE(shown, paths);
        QCOMPARE(saved, paths);
        for (const QString &p : std::as_const(paths))
            QVERIFY(QFileInfo::exists(p));
        QTRY_VERIFY(!t.capturePending());
        stopAndWait(t);
    }

    // The queue holds kMaxShots shots (each keeps a camera picture until it is written); one
    // more is refused with a warning and ends at once, and the queued ones are all written.
    void requestPastTheBoundIsRefused()
    {
        // The fake opens without any source or index, so only the sinks need to be set.
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.start();
        QTRY_VERIFY(t.liveLoopRunning());
        // Reads stop until released: the shots wait for their frame.
        t.hold = true;
        // Waits until a read is parked, so none of the shots requested next can receive a frame
        // until hold is released.
        QTRY_VERIFY(t.holding);
        for (int i = 0; i < WebCamLiveViewThread::kMaxShots; ++i)
            QVERIFY(t.requestCapture(m_dir.filePath(QStringLiteral("bound%1.jpg").arg(i)),
                                     m_dir.filePath(QStringLiteral("bound%1_t.jpg").arg(i)), 0, 0,
                                     false, false, false));
        // With reads held, all kMaxShots accepted shots are still outstanding.
        QCOMPARE(t.shotsOutstanding(), WebCamLiveViewThread::kMaxShots);
        QVERIFY(!t.requestCapture(m_dir.filePath("bound_over.jpg"),
                                  m_dir.filePath("bound_over_t.jpg"), 0, 0, false, false, false));
        // Flushes posted events so the counts below are current without polling.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::CaptureBusy), 1);
        QCOMPARE(item.last(WebCamEvent::CaptureBusy).toString(),
                 QString("Too many pictures are waiting to be written. Please wait"));
        // The refused request still ends as exactly one ShotFailed, so every request ends either
        // saved or failed.
        QCOMPARE(item.count(WebCamEvent::ShotFailed), 1);
        t.hold = false;
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved),
                                  WebCamLiveViewThread::kMaxShots, 20000);
        // Waits for every queued shot to be written; the refused path must never appear on disk.
        QVERIFY(t.waitForShots(5000));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("bound_over.jpg")));
        stopAndWait(t);
    }

    void captureRefusedWithoutLiveLoop()
    {
        WebCamLiveViewThread t;
        EventRecorder item;
        t.setItem(&item);
        // A thread that was never started refuses the request at once, still reports one
        // ShotFailed and leaves nothing pending.
        QVERIFY(!t.requestCapture(m_dir.filePath("never.jpg"), m_dir.filePath("never_t.jpg"), 0, 0,
                                  false, false, false));
        QTRY_COMPARE(item.count(WebCamEvent::ShotFailed), 1);
        QVERIFY(!t.capturePending());
    }

    void captureRefusedWhilePaused()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        // Power factor 1000 pauses reading (see the powerFactor table), and any request made while
        // paused is refused.
        t.setPowerFactor(1000);
        QVERIFY(!t.requestCapture(m_dir.filePath("paused.jpg"), m_dir.filePath("paused_t.jpg"), 0,
                                  0, false, false, false));
        QTRY_COMPARE(item.count(WebCamEvent::ShotFailed), 1);
        stopAndWait(t);
    }

    // An averaged shot still taking its pictures when reading pauses or stops ends once, as
    // failed, and its progress is cleared: nothing waits for pictures that will not come.
    void averagingCutShortEndsOnce_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("pause") << false;
        QTest::newRow("stop") << true;
    }
    void averagingCutShortEndsOnce()
    {
        QFETCH(bool, stop);
        WebCamLiveViewThread t;
        EventRecorder item, window;
        t.setPowerFactor(400); // 16 pictures take six seconds
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        // The extra argument 16 is the number of pictures to average; the AveragingProgress total
        // checked below reports the same 16.
        QVERIFY(t.requestCapture(m_dir.filePath("avg.png"), m_dir.filePath("avg_t.png"), 0, 0,
                                 false, false, false, 16));
        // Two progress events prove that averaging is under way before it is cut short.
        QTRY_VERIFY_WITH_TIMEOUT(item.count(WebCamEvent::AveragingProgress) >= 2, 10000);
        QCOMPARE(item.last(WebCamEvent::AveragingProgress).toMap().value("total").toInt(), 16);
        if (stop)
            stopAndWait(t);
        else
            t.setPowerFactor(1000);
        // The cut-short shot fails exactly once, and its averaging total is cleared back to 0.
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotFailed), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(
            item.last(WebCamEvent::AveragingProgress).toMap().value("total").toInt(), 0, 5000);
        QCOMPARE(t.shotsOutstanding(), 0);
        // A failed averaged shot is never shown and writes no file.
        QCOMPARE(item.count(WebCamEvent::ShotShown), 0);
        QVERIFY(!QFileInfo::exists(m_dir.filePath("avg.png")));
        if (!stop) {
            // Reading again, a new shot averages afresh and lands.
            t.setPowerFactor(33);
            QVERIFY(t.requestCapture(m_dir.filePath("avg2.png"), m_dir.filePath("avg2_t.png"), 0, 0,
                                     false, false, false, 2));
            QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 1, 10000);
            // The failure count stays at 1, so the earlier cut-short shot did not end a second
            // time.
            QCOMPARE(item.count(WebCamEvent::ShotFailed), 1);
            stopAndWait(t);
        }
    }

    void powerFactor_data()
    {
        QTest::addColumn<int>("pf");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("paused");
        // Values under 33 are raised to 33, values from 33 to 400 are used as given, 500 leaves
        // the earlier 120 in place, and 1000 pauses while keeping period 120.
        QTest::newRow("20 -> 33") << 20 << 33 << false;
        QTest::newRow("33") << 33 << 33 << false;
        QTest::newRow("90") << 90 << 90 << false;
        QTest::newRow("400") << 400 << 400 << false;
        QTest::newRow("500 ignored") << 500 << 120 << false;
        QTest::newRow("1000 pauses") << 1000 << 120 << true;
    }

    void powerFactor()
    {
        QFETCH(int, pf);
        QFETCH(int, period);
        QFETCH(bool, paused);
        WebCamLiveViewThread t;
        // Setting 120 first makes an ignored or pausing value visible as period 120.
        t.setPowerFactor(120);
        t.setPowerFactor(pf);
        QCOMPARE(t.period(), period);
        QCOMPARE(t.pausedByPower(), paused);
    }

    void pauseStopsReadingAndResumes()
    {
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setAvailWidth(800);
        t.setAvailHeight(600);
        t.start();
        QTRY_VERIFY(window.count(WebCamEvent::LiveFrameReady) >= 2);
        t.setPowerFactor(1000);
        QVERIFY(t.pausedByPower());
        QTest::qWait(200); // let a read already under way finish
        const int readsAtPause = t.reads;
        // No read may happen during 900 ms of pause, yet the live loop keeps running.
        QTest::qWait(900);
        QCOMPARE(int(t.reads), readsAtPause);
        QVERIFY(t.liveLoopRunning());
        // A non-pausing factor resumes reading and sets the period at the same time.
        t.setPowerFactor(300);
        QCOMPARE(t.period(), 300);
        QTRY_VERIFY(t.reads > readsAtPause);
        stopAndWait(t);
    }

    void missingSourceFailsOnce()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        QSignalSpy finished(&t, &QThread::finished);
        // A pattern inside a directory that does not exist: the thread ends on its own, reports
        // one CameraFailed, sends no size and never marks the run as started.
        startFileThread(t, item, window, m_dir.filePath("nothing/frame_%04d.png"));
        QVERIFY(t.wait(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 1);
        QCOMPARE(item.count(WebCamEvent::FrameSizeChanged), 0);
        QVERIFY(!t.liveLoopRunning());
        QVERIFY(!t.runStarted());
        // QTRY allows for the finished signal reaching the spy after wait has returned.
        QTRY_COMPARE(finished.count(), 1);
    }

    void unsafePatternIsRefused()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        // The pattern holds %s and %n conversions instead of a single integer field; the thread
        // refuses it and reports one CameraFailed.
        startFileThread(t, item, window, m_dir.filePath("frame_%s%n.png"));
        QVERIFY(t.wait(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 1);
    }

    void endOfSequenceActsAsUnplugged()
    {
        // Six 640x480 frames run out quickly, so the thread ends by itself within the wait.
        const QString shortSeq = writeSequence(m_dir.filePath("short"), 6, 640, 480);
        WebCamLiveViewThread t;
        EventRecorder item, window;
        startFileThread(t, item, window, shortSeq);
        QVERIFY(t.wait(15000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::FrameSizeChanged), 1);
        // The end of a file is said as such, not as a missing camera.
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 0);
        QCOMPARE(item.count(WebCamEvent::SourceEnded), 1);
        // The window still gets LiveLoopEnded once after at least one live frame.
        QCOMPARE(window.count(WebCamEvent::LiveLoopEnded), 1);
        QVERIFY(window.count(WebCamEvent::LiveFrameReady) >= 1);
    }

    void shotPendingAtEndIsReportedFailed()
    {
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        // The slow period gives the test time to turn delivery off and queue the shot before the
        // next read.
        t.setPowerFactor(400);
        t.start();
        QTRY_VERIFY(t.liveLoopRunning());
        // The device goes away before the shot's frame is read: the shot must not hang.
        t.deliver = false;
        QVERIFY(t.requestCapture(m_dir.filePath("late.jpg"), m_dir.filePath("late_t.jpg"), 0, 0,
                                 false, false, false));
        // Failed reads end the thread; the shot waiting for a frame is failed rather than left
        // pending.
        QVERIFY(t.wait(15000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 1);
        QCOMPARE(item.count(WebCamEvent::ShotFailed), 1);
        QVERIFY(!t.capturePending());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("late.jpg")));
    }

    void fiveFailuresEndTheLoop()
    {
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.start();
        QTRY_VERIFY(t.liveLoopRunning());
        // Reads are sampled just before delivery stops; exactly five more failing reads must end
        // the loop.
        const int before = t.reads;
        t.deliver = false;
        QVERIFY(t.wait(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 1);
        QCOMPARE(int(t.reads) - before, 5);
    }

    void stopDuringWarmupIsBounded()
    {
        FakeCameraThread t;
        t.deliver = false; // opens, but no first frame: warm-up retries for about ten seconds
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.start();
        // Two reads show that warm-up is already retrying when the stop is requested.
        QTRY_VERIFY(t.reads >= 2);
        QElapsedTimer clock;
        clock.start();
        t.requestStop();
        QVERIFY(t.wait(2000)); // far below the warm-up's ten seconds
        QCoreApplication::sendPostedEvents();
        // A stop during warm-up is not reported as a camera failure.
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 0);
        QVERIFY(!t.liveLoopRunning());
        qInfo("stop during warm-up took %lld ms", clock.elapsed());
    }

    void stopBeforeStart()
    {
        FakeCameraThread t;
        EventRecorder item;
        t.setItem(&item);
        // A stop requested before start makes the run end without a single read.
        t.requestStop();
        t.start();
        QVERIFY(t.wait(2000));
        QCOMPARE(int(t.reads), 0);
    }

    // The smooth fit averages like area averaging at any ratio (halvings, then a bilinear step
    // of less than a halving); only its cost differs.
    void smoothFitAveragesLikeAreaAveraging_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("exact half") << QSize(960, 540) << QSize(960, 540);
        // The fitted size keeps 16:9 within the area and never enlarges: 1000/1920 ≈ 0.521 <
        // 600/1080, so the height is 1080 * 0.521 = 562.5, which gives 562; for 430x400 the height
        // is 241.9, which gives 241.
        QTest::newRow("a little over half") << QSize(1000, 600) << QSize(1000, 562);
        QTest::newRow("three quarters") << QSize(1440, 1080) << QSize(1440, 810);
        QTest::newRow("a third") << QSize(640, 640) << QSize(640, 360);
        QTest::newRow("a quarter and less") << QSize(430, 400) << QSize(430, 241);
        // An area larger than the frame leaves it at 1920x1080.
        QTest::newRow("larger than the frame") << QSize(2560, 1440) << QSize(1920, 1080);
    }
    void smoothFitAveragesLikeAreaAveraging()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, fitted);
        // A scene with smooth gradients, hard edges and fine lines, as a camera frame.
        QImage scene(1920, 1080, QImage::Format_RGB888);
        {
            QPainter p(&scene);
            QLinearGradient g(0, 0, 1920, 1080);
            g.setColorAt(0, QColor(20, 60, 200));
            g.setColorAt(1, QColor(240, 200, 40));
            p.fillRect(scene.rect(), g);
            p.setPen(QPen(Qt::white, 1));
            for (int x = 0; x < 1920; x += 7)
                p.drawLine(x, 700, x + 300, 1080);
            p.fillRect(300, 200, 500, 300, QColor(10, 10, 10));
            p.setBrush(QColor(200, 30, 30));
            p.drawEllipse(QPoint(1300, 400), 250, 180);
        }
        // Wraps the QImage bytes without copying them and uses bytesPerLine as the row step;
        // Format_RGB888 stores R, G, B in order, so the conversion below makes the BGR layout a
        // camera delivers.
        const cv::Mat rgb(scene.height(), scene.width(), CV_8UC3, scene.bits(),
                          size_t(scene.bytesPerLine()));
        cv::Mat frame;
        cv::cvtColor(rgb, frame, cv::COLOR_RGB2BGR);

        // The last argument selects the smooth fit being compared with INTER_AREA at the same
        // size.
        const QImage fast =
            WebCamLiveViewThread::fitFrame(frame, area.width(), area.height(), true);
        QCOMPARE(fast.size(), fitted);
        cv::Mat reference;
        cv::resize(frame, reference, cv::Size(fitted.width(), fitted.height()), 0, 0,
                   cv::INTER_AREA);
        double sum = 0;
        for (int y = 0; y < fitted.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(fast.constScanLine(y));
            const cv::Vec3b *ref = reference.ptr<cv::Vec3b>(y);
            for (int x = 0; x < fitted.width(); ++x) {
                // Every fitted pixel must be fully opaque.
                QCOMPARE(qAlpha(line[x]), 255);
                sum += std::abs(qBlue(line[x]) - ref[x][0]) +
                       std::abs(qGreen(line[x]) - ref[x][1]) + std::abs(qRed(line[x]) - ref[x][2]);
            }
        }
        // Mean absolute difference per channel over all fitted pixels; the tolerance is 2.5 levels
        // out of 255.
        const double mean = sum / (3.0 * fitted.width() * fitted.height());
        QVERIFY2(mean < 2.5, qPrintable(QString::number(mean)));
    }

    void greyAndFourChannelFramesAreConverted_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QColor>("expected");
        // Grey 77 is copied into all three colours, BGR 10, 20, 30 reads back as red 30, green 20,
        // blue 10, and the fourth channel of BGRA is dropped in favour of full alpha.
        QTest::newRow("grey") << 1 << QColor(77, 77, 77);
        QTest::newRow("bgr") << 3 << QColor(30, 20, 10);
        QTest::newRow("bgra") << 4 << QColor(30, 20, 10);
    }

    void greyAndFourChannelFramesAreConverted()
    {
        QFETCH(int, channels);
        QFETCH(QColor, expected);
        FakeCameraThread t;
        t.channels = channels;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setAvailWidth(800);
        t.setAvailHeight(600);
        t.start();
        QTRY_VERIFY(window.count(WebCamEvent::LiveFrameReady) >= 2);
        const QImage live = storePicture();
        // A 160x120 frame fits inside 800x600, so it is shown at its own size.
        QCOMPARE(live.size(), QSize(160, 120));
        QCOMPARE(live.pixelColor(7, 7), expected);
        QCOMPARE(qAlpha(live.pixel(7, 7)), 255);
        stopAndWait(t);
    }

    void deepFramesAreConverted_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("16 bit") << int(CV_16U);
        QTest::newRow("signed 16 bit") << int(CV_16S);
        QTest::newRow("signed 8 bit") << int(CV_8S);
        QTest::newRow("signed 32 bit") << int(CV_32S);
        QTest::newRow("half float") << int(CV_16F);
        QTest::newRow("float") << int(CV_32F);
        QTest::newRow("double") << int(CV_64F);
    }

    void deepFramesAreConverted()
    {
        // A camera whose frames are not 8-bit connects, shows its picture and takes shots.
        QFETCH(int, depth);
        FakeCameraThread t;
        t.depth = depth;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setAvailWidth(800);
        t.setAvailHeight(600);
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::FrameSizeChanged), 1, 10000);
        QTRY_VERIFY(window.count(WebCamEvent::LiveFrameReady) >= 2);
        const QImage live = storePicture();
        QCOMPARE(live.size(), QSize(160, 120));
        const QColor c = live.pixelColor(7, 7);
        // One level of tolerance allows for rounding through the conversion to the deep depth and
        // back.
        QVERIFY2(qAbs(c.red() - 30) <= 1 && qAbs(c.green() - 20) <= 1 && qAbs(c.blue() - 10) <= 1,
                 qPrintable(c.name()));
        const QString full = m_dir.filePath(QStringLiteral("deep%1.png").arg(depth));
        QVERIFY(t.requestCapture(full, m_dir.filePath(QStringLiteral("deep%1_t.jpg").arg(depth)), 0,
                                 0, false, false, false));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 1, 10000);
        const QColor shot = QImage(full).pixelColor(7, 7);
        // The saved shot must keep the red and blue values within one level as well.
        QVERIFY2(qAbs(shot.red() - 30) <= 1 && qAbs(shot.blue() - 10) <= 1,
                 qPrintable(shot.name()));
        stopAndWait(t);
    }

    void sixteenBitSequenceConnectsAndShoots()
    {
        const QString dir = m_dir.filePath(QStringLiteral("deep"));
        QDir().mkpath(dir);
        for (int i = 0; i < 30; ++i) {
            // Format_RGBX64 gives 16 bits per channel, so the PNGs are written as 16-bit files.
            const QImage deep = markedPicture(320, 240, i).convertToFormat(QImage::Format_RGBX64);
            QVERIFY(deep.save(
                QStringLiteral("%1/frame_%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0')), "PNG"));
        }
        QCOMPARE(QImage(dir + QStringLiteral("/frame_0000.png")).depth(),
                 64); // really 16 bits a channel
        WebCamLiveViewThread t;
        EventRecorder item, window;
        t.setPowerFactor(200);
        startFileThread(t, item, window, dir + QStringLiteral("/frame_%04d.png"));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::FrameSizeChanged), 1, 10000);
        // The sequence reports its own width, 320, with no scaling.
        QCOMPARE(item.last(WebCamEvent::FrameSizeChanged).toMap().value("width").toInt(), 320);
        const QString full = m_dir.filePath(QStringLiteral("from16.jpg"));
        QVERIFY(t.requestCapture(full, m_dir.filePath(QStringLiteral("from16_t.jpg")), 0, 0, false,
                                 false, false));
        QTRY_COMPARE_WITH_TIMEOUT(item.count(WebCamEvent::ShotSaved), 1, 10000);
        QCOMPARE(QImage(full).size(), QSize(320, 240));
        stopAndWait(t);
    }

    void unusableFramesFailAPendingShot()
    {
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setPowerFactor(100);
        t.start();
        QTRY_VERIFY(t.liveLoopRunning());
        // From now on the device delivers frames of two channels, which nothing can show.
        t.channels = 2;
        QVERIFY(t.requestCapture(m_dir.filePath("two.jpg"), m_dir.filePath("two_t.jpg"), 0, 0,
                                 false, false, false));
        QVERIFY(t.wait(15000)); // gone, as an unplugged camera
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 1);
        // The pending shot ends as failed exactly once and is never saved.
        QCOMPARE(item.count(WebCamEvent::ShotFailed), 1);
        QCOMPARE(item.count(WebCamEvent::ShotSaved), 0);
        QVERIFY(!t.capturePending());
    }

    void unusableFramesFromTheStartNeverConnect()
    {
        FakeCameraThread t;
        // Two-channel frames from the first read on mean the camera never connects: there is no
        // size event, one CameraFailed, and the shot requested during warm-up fails.
        t.channels = 2;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.start();
        // Waits for a first read so the request lands while warm-up is retrying.
        QTRY_VERIFY(t.reads >= 1);
        QVERIFY(t.requestCapture(m_dir.filePath("never.jpg"), m_dir.filePath("never_t.jpg"), 0, 0,
                                 false, false, false));
        QVERIFY(t.wait(30000)); // after the warm-up's retries
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item.count(WebCamEvent::FrameSizeChanged), 0);
        QCOMPARE(item.count(WebCamEvent::CameraFailed), 1);
        QCOMPARE(item.count(WebCamEvent::ShotFailed), 1);
        QVERIFY(!t.capturePending());
    }

    void pauseRacingAShotEndsItOnce()
    {
        // A pause fails a pending shot; the frame that was about to take it must not save it
        // as well. Each accepted request ends exactly once.
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.start();
        QTRY_VERIFY(t.liveLoopRunning());
        int accepted = 0;
        for (int i = 0; i < 60; ++i) {
            // Each round resumes reading, requests a shot, waits 0 to 3.8 ms (200 µs times i % 20)
            // and pauses, so the pause lands at different points around the next frame; the round
            // then waits until nothing is pending.
            t.setPowerFactor(33);
            if (t.requestCapture(m_dir.filePath(QStringLiteral("race%1.jpg").arg(i)),
                                 m_dir.filePath(QStringLiteral("race%1_t.jpg").arg(i)), 0, 0, false,
                                 false, false))
                ++accepted;
            QThread::usleep(quint64(200 * (i % 20)));
            t.setPowerFactor(1000);
            QTRY_VERIFY(!t.capturePending());
        }
        QCoreApplication::sendPostedEvents();
        // Every request is made right after resuming, so all 60 are accepted, and each must end
        // exactly once as saved or failed.
        QCOMPARE(accepted, 60);
        QCOMPARE(item.count(WebCamEvent::ShotSaved) + item.count(WebCamEvent::ShotFailed),
                 accepted);
        t.setPowerFactor(33);
        stopAndWait(t);
    }

    void propertiesRunInTheCameraThread()
    {
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        QSignalSpy changed(&t, &WebCamLiveViewThread::webCameraPropChanged);
        t.start();
        QTRY_VERIFY(t.liveLoopRunning());
        // 300 is out of range and emits nothing; -1 asks for a read, which signals focus with the
        // fake's 42.
        t.webCameraProperty(Ov::WebcamFocus, 300); // out of range: nothing
        t.webCameraProperty(Ov::WebcamFocus, -1);  // read
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), int(Ov::WebcamFocus));
        QCOMPARE(changed.at(0).at(1).toDouble(), 42.0);
        // A write that succeeds emits no signal; the fake's counter shows it still reached the
        // device.
        t.webCameraProperty(Ov::WebcamBrightness, 128); // write that succeeds: silent
        QTRY_COMPARE(t.brightnessWrites.load(), 1);
        t.setResult = false;
        // A write that fails reports -1.
        t.webCameraProperty(Ov::WebcamContrast, 10); // write that fails: -1
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(1).toDouble(), -1.0);
        // A failed autofocus write signals twice: -1, then the value read back, which the fake
        // gives as 1.
        t.webCameraProperty(Ov::WebcamAutofocus, 1); // fails, then the value read back
        QTRY_COMPARE(changed.count(), 4);
        QCOMPARE(changed.at(3).at(1).toDouble(), 1.0);
        // Property 99 is unknown and emits nothing, so the count is still 4 after the thread
        // stops.
        t.webCameraProperty(99, 1); // unknown property
        stopAndWait(t);
        QCOMPARE(changed.count(), 4);
        // The fake device has no driver settings to show.
        QVERIFY(!t.showDriverSettings(1));
    }

    // A file has no camera controls: reads answer "unsupported" rather than 0, and writes fail.
    void fileSourceHasNoCameraProperties()
    {
        WebCamLiveViewThread t;
        EventRecorder item, window;
        QSignalSpy changed(&t, &WebCamLiveViewThread::webCameraPropChanged);
        t.setPowerFactor(100);
        startFileThread(t, item, window, m_longSequence);
        QTRY_VERIFY_WITH_TIMEOUT(t.liveLoopRunning(), 10000);
        const int props[] = {Ov::WebcamBrightness,   Ov::WebcamContrast,  Ov::WebcamSaturation,
                             Ov::WebcamHue,          Ov::WebcamGain,      Ov::WebcamExposure,
                             Ov::WebcamAutoExposure, Ov::WebcamSharpness, Ov::WebcamZoom,
                             Ov::WebcamFocus,        Ov::WebcamAutofocus};
        for (int p : props)
            t.webCameraProperty(p, -1);
        // Each property reports once, in request order, and each value is -1.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), int(std::size(props)), 5000);
        for (int i = 0; i < changed.count(); ++i) {
            QCOMPARE(changed.at(i).at(0).toInt(), props[i]);
            QCOMPARE(changed.at(i).at(1).toDouble(), -1.0);
        }
        changed.clear();
        t.webCameraProperty(Ov::WebcamBrightness, 100); // a write fails, and says so
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toDouble(), -1.0);
        stopAndWait(t);
    }

    // The hook lambda writes to locals captured by reference, so the thread is stopped and the
    // hook cleared before they go out of scope.
    void scopeHookRunsOnEveryFourthFrame()
    {
        std::atomic<int> calls{0};
        QSize inputSize;
        ScopeFeed::instance().setComputer(
            [&](const QImage &input, const ScopeSettings &, ScopePictures &out) {
                inputSize = input.size();
                out.waveform = QImage(8, 8, QImage::Format_ARGB32);
                ++calls;
                return true;
            });
        QSignalSpy notified(ScopeFeed::instance().notifier(), &Notifyer::bufferAvail);
        FakeCameraThread t;
        EventRecorder item, window;
        t.setItem(&item);
        t.setCaptureWindow(&window);
        t.setAvailWidth(800);
        t.setAvailHeight(600);
        t.start();
        QTRY_VERIFY(calls >= 2);
        stopAndWait(t);
        ScopeFeed::instance().setComputer({});
        // The hook receives the 160x120 frame at its own size, even with an 800x600 area.
        QCOMPARE(inputSize, QSize(160, 120));
        QTRY_VERIFY(notified.count() >= 2);
        // The first two bufferAvail notifications carry 1 and then 0.
        QCOMPARE(notified.at(0).at(0).toInt(), 1);
        QCOMPARE(notified.at(1).at(0).toInt(), 0);
        // The feed records the frame's native width of 160.
        QCOMPARE(ScopeFeed::instance().nativeWidth.load(), 160);
    }
};

ZV_TEST_MAIN_CORE(TestWebCamLiveViewThread)
#include "tst_webcamliveviewthread.moc"
