/*
 * Finds stills cameras on a private one-thread pool and merges them into the capture device list.
 * find() runs a copy of the detector in a task, whose result reaches the interface thread by
 * queued call; that call stores it in m_cameras and emits found(). joined() reads m_cameras and
 * the typed source. The alive flag is shared by the worker, the detector's stop check and the
 * destructor.
 */
#include "capture/tetheredcamerafinder.h"

#include "capture/camerasource.h"
#include "capture/helpercamera.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "core/trcontexts.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

TetheredCameraFinder::TetheredCameraFinder(QObject *parent)
    : QObject(parent), m_detector([this] {
          QString error;
          // The destructor waits for a detection: it ends the helper's at once.
          const QList<TetheredCamera::Listed> found =
              HelperCamera::detect(&error, [alive = m_alive]() { return !*alive; });
          // A failed detection is only logged; whatever list detect returned is used as it is.
          if (!error.isEmpty())
              qCDebug(lcCapture) << "stills camera detection:" << error;
          return found;
      })
{
    // With a single thread, detections run one after another, so found() signals follow find()
    // calls in order.
    m_worker.setMaxThreadCount(1);
}

TetheredCameraFinder::~TetheredCameraFinder()
{
    *m_alive = false;
    m_worker.waitForDone();
}

void TetheredCameraFinder::find()
{
    // The task holds its own copies, so setDetector() during a detection affects only later ones.
    const Detector detector = m_detector;
    QPointer<TetheredCameraFinder> self(this);
    auto alive = m_alive;
    m_worker.start([detector, self, alive]() {
        const QList<TetheredCamera::Listed> cameras =
            detector ? detector() : QList<TetheredCamera::Listed>();
        if (!*alive)
            return;
        // Queued to the interface thread; the destructor waits for this task, so `self` is
        // still there when the call is posted.
        QMetaObject::invokeMethod(
            self.data(),
            [self, cameras]() {
                // The finder may be deleted between the post and the queued call running.
                if (!self)
                    return;
                self->m_cameras = cameras;
                emit self->found();
            },
            Qt::QueuedConnection);
    });
}

QVariantList TetheredCameraFinder::joined(const QVariantList &pluginList) const
{
    return join(pluginList, m_cameras, CommandLine::activeCameraSource());
}

// Example: for typed source " usb:001,004 ", the file-source entry keeps its index but is renamed
// "Stills camera (usb:001,004)" and gets the stills kind and that port. Other plug-in entries pass
// unchanged, and each detected camera with a USB index is appended.
QVariantList TetheredCameraFinder::join(const QVariantList &pluginList,
                                        const QList<TetheredCamera::Listed> &cameras,
                                        const QString &typedSource)
{
    QVariantList list;
    const QString source = typedSource.trimmed();
    const bool typedTethered = TetheredCamera::isTetheredText(source);
    for (const QVariant &v : pluginList) {
        QVariantMap entry = v.toMap();
        if (typedTethered &&
            entry.value(QStringLiteral("index")).toInt() == CommandLine::FileSourceDeviceIndex) {
            entry.insert(QStringLiteral("name"),
                         MainWindowTr::tr("Stills camera (%1)").arg(source));
            entry.insert(QStringLiteral("kind"), int(Ov::CapturingDeviceCanonEOS));
            entry.insert(QStringLiteral("port"), source);
        }
        list.append(entry);
    }
    for (const TetheredCamera::Listed &camera : cameras) {
        const int index = CameraSource::indexForUsbPort(camera.port);
        if (index < 0) {
            qCDebug(lcCapture) << "stills camera at" << camera.port << "not listed";
            continue;
        }
        list.append(QVariantMap{
            {QStringLiteral("name"), camera.model.isEmpty()
                                         ? MainWindowTr::tr("Stills camera (%1)").arg(camera.port)
                                         : camera.model},
            {QStringLiteral("index"), index},
            {QStringLiteral("kind"), int(Ov::CapturingDeviceCanonEOS)},
            {QStringLiteral("port"), camera.port}});
    }
    return list;
}

QString TetheredCameraFinder::useSource(const QString &text)
{
    const QString source = text.trimmed();
    const QString refused = MainWindowTr::tr("This camera source cannot be used: %1").arg(source);
    if (TetheredCamera::isTetheredText(source)) {
        // Checked by its form only: a host name is looked up when the camera connects, not here
        // on the interface thread.
        static const QRegularExpression address(
            QStringLiteral("^(ptpip:[^:\\s]+(:(\\d{1,5}))?|usb:\\d{1,3},\\d{1,3})$"),
            QRegularExpression::CaseInsensitiveOption);
        // Allows a ptpip host without colons or spaces plus an optional port of up to five digits,
        // or a usb bus and device of up to three digits each.
        const auto m = address.match(source);
        // Five digits also admit 0 and 65536 to 99999, so "ptpip:cam:0" and "ptpip:cam:70000" are
        // refused here.
        if (!m.hasMatch() ||
            (m.hasCaptured(3) && (m.captured(3).toInt() < 1 || m.captured(3).toInt() > 65535)))
            return refused;
    } else if (CameraSource::fromText(source).kind == CameraSource::Invalid) {
        return refused;
    }
    CommandLine::setActiveCameraSource(source);
    return {};
}

int TetheredCameraFinder::typedSourceIndex() const
{
    return CommandLine::FileSourceDeviceIndex;
}

QString TetheredCameraFinder::typedSource() const
{
    return CommandLine::activeCameraSource();
}
