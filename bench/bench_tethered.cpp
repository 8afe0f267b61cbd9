// Tethered stills cameras, through the real libgphoto2 and the PTP/IP test camera on loopback;
// the program reaches the camera through its helper process, the bare figures call the library
// in this process:
//  - a shot with a 24-megapixel JPEG: Return (WebCamWindow::captureFrame) until the frame can
//    be shown (its thumbnail made: shotShown), against the bare transfer and decode of the
//    same picture through TetheredCamera::capture and libjpeg-turbo (target <= 1.3x), and until
//    its picture is written (PNG, as frames are);
//  - live view of a 1080p JPEG stream at 25 fps: pictures reaching the capture window against
//    the pictures the camera served (target >= 0.98);
//  - disconnecting while a shot waits for a camera that never delivers (target <= 2 s).
// Usage: bench_tethered [PICTURE.jpg] [shots]   (a photograph scaled to 6000 x 4000 makes a
// more realistic JPEG than the generated one). Under the sanitizer build the times are several
// times a release build's.
#include "bench/benchfigures.h"
#include "capture/helpercamera.h"
#include "capture/tetheredcamera.h"
#include "capture/webcamwindow.h"
#include "core/commandline.h"
#include "model/webcamglobal.h"
#include "scopes/liveframestore.h"
#include "tests/ptpiptestcamera.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QByteArray jpeg(const QImage &picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", quality);
    return bytes;
}

// A picture with the fine detail of a photograph (noise over shapes), so its JPEG has a
// photograph's size.
QImage generated(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(220, 170, 80));
    p.fillRect(img.rect(), g);
    QRandomGenerator rng(7);
    for (int i = 0; i < 400; ++i)
        p.fillRect(int(rng.bounded(size.width())), int(rng.bounded(size.height())),
                   int(rng.bounded(600)), int(rng.bounded(400)),
                   QColor::fromHsv(int(rng.bounded(360)), 160, 200, 120));
    p.end();
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}

double decodeMs(tjhandle tj, const QByteArray &bytes, std::vector<unsigned char> &out)
{
    QElapsedTimer t;
    t.start();
    int w = 0, h = 0, sub = 0, cs = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    tjDecompressHeader3(tj, data, (unsigned long)bytes.size(), &w, &h, &sub, &cs);
    out.resize(size_t(w) * size_t(h) * 3);
    tjDecompress2(tj, data, (unsigned long)bytes.size(), out.data(), w, w * 3, h, TJPF_BGR, 0);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));
    HelperCamera::setHelperProgram(QStringLiteral(ZV_CAMERA_HELPER));
    const int shots = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const QSize full(6000, 4000);
    QImage source = argc > 1 ? QImage(QString::fromLocal8Bit(argv[1])) : QImage();
    source = source.isNull() ? generated(full)
                             : source.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    PtpIpTestCamera::Options options;
    options.shotJpeg = jpeg(source, 95);
    const QImage live = source.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int q : {80, 81, 82})
        options.liveFrames << jpeg(live, q);
    options.liveFps = 25;
    std::printf("shot picture: %d x %d JPEG, %.1f MB; live view 1920 x 1080 (%.0f KB) at %.0f "
                "fps offered\n",
                full.width(), full.height(), options.shotJpeg.size() / 1e6,
                options.liveFrames.first().size() / 1e3, options.liveFps);
    std::fflush(stdout);

    PtpIpTestCamera camera(options);
    if (!camera.start()) {
        std::fprintf(stderr, "the test camera did not start\n");
        return 1;
    }

    // 1. The bare transfer and decode.
    std::vector<double> bare, bareDecode;
    {
        TetheredCamera direct;
        TetheredCamera::Error error;
        if (!direct.open(camera.portPath(), 10000, &error)) {
            std::fprintf(stderr, "cannot open the test camera: %s\n", qPrintable(error.message));
            return 1;
        }
        tjhandle tj = tjInitDecompress();
        std::vector<unsigned char> pixels;
        for (int i = 0; i < shots; ++i) {
            QElapsedTimer t;
            t.start();
            QList<TetheredCamera::ShotFile> files;
            if (!direct.capture(&files, 30000, &error) || files.isEmpty()) {
                std::fprintf(stderr, "bare capture failed: %s\n", qPrintable(error.message));
                return 1;
            }
            const double d = decodeMs(tj, files.constFirst().data, pixels);
            bare.push_back(t.nsecsElapsed() / 1e6);
            bareDecode.push_back(d);
        }
        tjDestroy(tj);
        direct.close();
    }

    // 2. The same shots through the program's camera item.
    QTemporaryDir dir;
    CommandLine::setActiveCameraSource(camera.portPath());
    WebcamGlobal global;
    global.setCamindex(CommandLine::FileSourceDeviceIndex);
    WebCamWindow item;
    item.setGlobal(&global);
    item.setAvailWidth(960);
    item.setAvailHeight(720);
    item.connects();
    if (!spinUntil([&] { return item.isConnected(); }, 30000)) {
        std::fprintf(stderr, "the camera item did not connect\n");
        return 1;
    }
    item.setPowerFactor(20);
    spin(1000);
    std::vector<double> toShown, toWritten, toDownloaded;
    for (int i = 0; i < shots; ++i) {
        bool shown = false, ended = false;
        QElapsedTimer t;
        double shownMs = -1;
        qint64 pressed = 0, downloaded = 0;
        const auto c1 =
            QObject::connect(&item, &WebCamWindow::shotShown, [&](const QVariantMap &shot) {
                shown = true;
                shownMs = t.nsecsElapsed() / 1e6;
                downloaded = shot.value(QStringLiteral("arrival")).toLongLong();
            });
        const auto c2 = QObject::connect(&item, &WebCamWindow::shotWritten, [&] { ended = true; });
        const auto c3 = QObject::connect(&item, &WebCamWindow::shotFailed, [&] { ended = true; });
        const QString base = dir.filePath(QStringLiteral("shot%1").arg(i));
        t.start();
        pressed = QDateTime::currentMSecsSinceEpoch();
        item.captureFrame(QStringLiteral("png"), base + QStringLiteral(".png"),
                          base + QStringLiteral("_t.jpg"), full.width(), full.height(), false,
                          false, false);
        spinUntil([&] { return ended; }, 60000);
        const double written = t.nsecsElapsed() / 1e6;
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        QObject::disconnect(c3);
        if (!shown) {
            std::fprintf(stderr, "shot %d was not shown\n", i);
            return 1;
        }
        toShown.push_back(shownMs);
        toDownloaded.push_back(double(downloaded - pressed));
        toWritten.push_back(written);
        spin(800); // live view resumes between shots, as between an animator's presses
    }
    const double b = median(bare), s = median(toShown);
    std::printf("shot, bare transfer + decode: %.0f ms (decode %.0f ms)\n", b, median(bareDecode));
    std::printf("shot -> frame can be shown: %.0f ms = %.2fx the bare transfer + decode "
                "(target <= 1.3x); files downloaded after %.0f ms; picture written (PNG) after "
                "%.0f ms\n",
                s, b > 0 ? s / b : 0.0, median(toDownloaded), median(toWritten));
    std::fflush(stdout);

    // 3. Live view rate.
    spin(1000);
    int copies = 0;
    const auto c = QObject::connect(LiveFrameStore::instance().notifier(), &Notifyer::bufferAvail,
                                    [&] { ++copies; });
    const int servedBefore = camera.liveFramesServed();
    QElapsedTimer t;
    t.start();
    spin(6000);
    const double seconds = t.elapsed() / 1000.0;
    QObject::disconnect(c);
    const double fps = copies / seconds;
    const int served = camera.liveFramesServed() - servedBefore;
    std::printf("live view: %.1f pictures/s reach the capture window, %.1f/s served (%.0f fps "
                "offered): reached / served = %.3f (target >= 0.98)\n",
                fps, served / seconds, options.liveFps, served > 0 ? double(copies) / served : 0.0);
    std::fflush(stdout);

    // 4. Disconnecting while a shot waits for a camera that never delivers.
    camera.failNext(PtpIpTestCamera::Failure::CaptureNeverCompletes);
    const int requested = camera.capturesRequested();
    const QString base = dir.filePath(QStringLiteral("hanging"));
    item.captureFrame(QStringLiteral("png"), base + QStringLiteral(".png"),
                      base + QStringLiteral("_t.jpg"), full.width(), full.height(), false, false,
                      false);
    spinUntil([&] { return camera.capturesRequested() > requested; }, 10000);
    spin(300);
    QElapsedTimer quit;
    quit.start();
    item.disconnects();
    spinUntil([&] { return !item.threadIsRunning(); }, 20000);
    std::printf("disconnect with a shot waiting for the camera: %lld ms (target <= 2000)\n",
                quit.elapsed());
    return 0;
}
