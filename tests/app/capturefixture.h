#pragma once
// The capture tab on the real main window: a window with or without a project, the file camera
// connected, and look-ups of items in the root document, its loaders and its pop-ups.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "uifixture.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QtTest>

#include <memory>

namespace capfix {

// `count` pictures (uifix::picture 1..count, of `size`) looped by links to 6000 frames, so the
// camera (which ends like an unplugged device at the end of its source) outlasts every test.
inline void useFileCamera(const QString &dir, QSize size = QSize(320, 240), int count = 20)
{
    const QString pictures = dir + QStringLiteral("/pictures");
    uifix::makeCameraSource(pictures, count, size);
    for (int i = 1; i <= 6000; ++i)
        QFile::link(QStringLiteral("%1/%2.png")
                        .arg(pictures)
                        .arg((i - 1) % count + 1, 4, 10, QLatin1Char('0')),
                    QStringLiteral("%1/%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
    const QString source = dir + QStringLiteral("/%04d.png");
    CommandLine::setActiveCameraSource(source);
    qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(source));
}

inline std::unique_ptr<MainWindow> openWindow(const QString &project = {}, QSize size = {1280, 800})
{
    return uifix::openWindow(project, size);
}

// Waits for the device list, then connects the file camera and waits until shots are possible.
inline bool connectCamera(MainWindow &w)
{
    WebcamGlobal *g = w.global();
    if (!QTest::qWaitFor([&] { return !w.rootObject()->property("camerasList").toList().isEmpty(); }, 10000))
        return false;
    emit g->capturingDeviceConnect();
    return QTest::qWaitFor([&] { return g->connected() && g->ready(); }, 15000);
}

// The set-up the capture tab's test classes share: the file camera under `dir` (see
// useFileCamera), a window on a fresh project of `frames` frames in `dir`, its QML warnings
// collected, the camera connected.
inline bool openConnected(const QString &dir, const QString &name, int frames, bool pictures,
                          std::unique_ptr<MainWindow> &window,
                          std::unique_ptr<zvtest::QmlWarningCollector> &collector,
                          QSize cameraSize = QSize(320, 240), int cameraPictures = 20)
{
    useFileCamera(dir + QStringLiteral("/camera"), cameraSize, cameraPictures);
    collector = std::make_unique<zvtest::QmlWarningCollector>();
    window = openWindow(uifix::makeProject(dir, name, frames, pictures));
    if (!window)
        return false;
    collector->watch(window->engine());
    return connectCamera(*window);
}

inline bool disconnectCamera(MainWindow &w)
{
    emit w.global()->capturingDeviceDisconnect();
    return QTest::qWaitFor([&] { return !w.global()->connected(); }, 10000);
}

// Items of the root document, of its loaders and of pop-ups (which hang off the window's
// overlay, not the root item).
inline QQuickItem *find(MainWindow &w, const QString &name)
{
    if (QQuickItem *found = uifix::findItem(w.rootObject(), name))
        return found;
    return uifix::findItem(w.contentItem(), name);
}

inline bool click(MainWindow &w, const QString &name, Qt::MouseButton button = Qt::LeftButton)
{
    // A frame first: positioners lay out their children when the window polishes.
    QTest::qWait(30);
    QQuickItem *item = find(w, name);
    if (!item || !item->isVisible() || item->width() <= 0)
        return false;
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&w, button, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    return true;
}

// A key pressed and released on the view without letting the event loop run: what the program
// does for it happens at once, and nothing that waits for an event (a shot's picture being
// written, say) can finish in between.
inline void keyWithoutWaiting(MainWindow &w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

inline QString newestMessage(MainWindow &w, int i = 0)
{
    auto *m = qobject_cast<QAbstractItemModel *>(w.rootObject()->findChild<QObject *>(QStringLiteral("messagesModel")));
    if (!m || i >= m->rowCount())
        return {};
    return m->data(m->index(i, 0), m->roleNames().key("comment", -1)).toString();
}

inline QStringList messages(MainWindow &w)
{
    QStringList out;
    for (int i = 0;; ++i) {
        const QString m = newestMessage(w, i);
        if (m.isEmpty())
            break;
        out << m;
    }
    return out;
}

} // namespace capfix
