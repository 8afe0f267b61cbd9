#pragma once
#include "capture/tetheredcamera.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>

// Stills cameras for the capture device list. The device-watch plug-in lists the V4L2 nodes and
// the typed camera source and links nothing of the program, so the cameras libgphoto2 detects on
// USB join its list here: each as {"name": model, "index": CameraSource USB index, "kind":
// Ov::CapturingDeviceCanonEOS, "port"}, and a typed source that names a tethered camera
// ("ptpip:HOST[:PORT]", "usb:BUS,DEV") is shown as a stills camera rather than a virtual webcam.
//
// Threads: lives on the interface thread. Detection takes up to a few hundred milliseconds, so
// find() runs it on a private worker and found() follows by queued call; the destructor waits.
class TetheredCameraFinder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY found)

public:
    using Detector = std::function<QList<TetheredCamera::Listed>()>;

    explicit TetheredCameraFinder(QObject *parent = nullptr);
    ~TetheredCameraFinder() override;

    // Replaces TetheredCamera::detect (tests list cameras without USB).
    void setDetector(Detector detector) { m_detector = std::move(detector); }

    // Starts a detection; found() follows once its result is stored (one per call, in order).
    Q_INVOKABLE void find();
    // The plug-in's list with the cameras last found and the typed source named as above.
    Q_INVOKABLE QVariantList joined(const QVariantList &pluginList) const;

    // Makes `text` the typed camera source (a network camera "ptpip:HOST[:PORT]", a listed
    // "usb:BUS,DEV", or a file or stream as on the command line), listed under the file
    // source's index. Empty when taken, else why not (translated); nothing changes then.
    Q_INVOKABLE QString useSource(const QString &text);
    // The list index of the typed source.
    Q_INVOKABLE int typedSourceIndex() const;
    // The typed source now, for the dialog's field.
    Q_INVOKABLE QString typedSource() const;

    int count() const { return int(m_cameras.size()); }
    QList<TetheredCamera::Listed> cameras() const { return m_cameras; }

    // The join itself, pure.
    static QVariantList join(const QVariantList &pluginList,
                             const QList<TetheredCamera::Listed> &cameras,
                             const QString &typedSource);

signals:
    void found();

private:
    Detector m_detector;
    QList<TetheredCamera::Listed> m_cameras;
    QThreadPool m_worker;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
