#pragma once
// Fixtures for the tests that drive the real main window: a project folder with real pictures,
// a file camera, key and mouse helpers, and look-ups of the root document's items.
#include "app/mainwindow.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "model/framesmodel.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace uifix
{

// A picture that differs per number, so a wrong order shows in the file contents.
inline QImage picture(int n, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 37) % 360, 200, 200));
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
    return img;
}

// A project of `frames` frames with captured pictures and thumbnails; frame i is named
// "f<i>.png" / "f<i>_t.png".
inline QString makeProject(const QString &dir, const QString &name, int frames,
                           bool writePictures = true)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.png").arg(i);
        f.capTumb = QStringLiteral("f%1_t.png").arg(i);
        doc.frames.append(f);
        if (writePictures) {
            picture(i, QSize(160, 120)).save(l.capturedDir + f.capFull);
            picture(i, QSize(90, 68)).save(l.capturedThumbDir + f.capTumb);
        }
    }
    ProjectFile::save(path, doc);
    return path;
}

// A numbered PNG sequence the file camera reads ("%04d.png").
inline QString makeCameraSource(const QString &dir, int count, QSize size = QSize(320, 240))
{
    QDir().mkpath(dir);
    for (int i = 1; i <= count; ++i)
        picture(i, size).save(QStringLiteral("%1/%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
    return dir + QStringLiteral("/%04d.png");
}

// A long-lived file camera at little cost: `distinct` pictures paint(n, size) (n from 1) written
// once as JPEG, repeated through links up to `total` numbered pictures (the camera ends like an
// unplugged device after the last). Returns the source ("DIR/%04d.jpg").
template <typename Paint>
QString makeLoopedCameraSource(const QString &dir, QSize size, int distinct, int total, Paint paint)
{
    const QString pictures = dir + QStringLiteral("/pictures");
    QDir().mkpath(pictures);
    auto name = [](const QString &in, int n) {
        return QStringLiteral("%1/%2.jpg").arg(in).arg(n, 4, 10, QLatin1Char('0'));
    };
    for (int n = 1; n <= distinct; ++n)
        paint(n, size).save(name(pictures, n), "JPEG", 95);
    for (int i = 1; i <= total; ++i)
        QFile::link(name(pictures, (i - 1) % distinct + 1), name(dir, i));
    return dir + QStringLiteral("/%04d.jpg");
}

// A main window as the program starts it, its project prompts answered with nothing, shown at
// `size` and ready; on `project` with all its frames in when one is given. Null on failure.
inline std::unique_ptr<MainWindow> openWindow(const QString &project = {},
                                              QSize size = QSize(1280, 800))
{
    auto w = std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("ZoetrixVemble")});
    w->setProjectDialogHooks([](const QString &) { return QString(); },
                             [](const QString &, const QString &) {});
    w->resize(size);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    w->requestActivate();
    // Activation may be refused offscreen; the tests send their events to the window directly.
    (void)QTest::qWaitForWindowActive(w.get());
    QCoreApplication::processEvents();
    if (w->status() != QQuickView::Ready)
        return nullptr;
    if (!project.isEmpty()) {
        if (w->projectFileOpen(project) != Ov::FileIsOk)
            return nullptr;
        if (!QTest::qWaitFor([&] { return w->projectLoaded() && w->framesModel()->loaded(); },
                             10000))
            return nullptr;
    }
    QTest::qWait(50);
    return w;
}

// Items made by a Repeater or a Loader hang in the item tree only, so both trees are searched.
inline QQuickItem *findItem(QQuickItem *in, const QString &name)
{
    if (!in)
        return nullptr;
    if (in->objectName() == name)
        return in;
    for (QQuickItem *child : in->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

inline QQuickItem *item(MainWindow &w, const char *name)
{
    if (!w.rootObject())
        return nullptr;
    if (auto *found = w.rootObject()->findChild<QQuickItem *>(QLatin1String(name)))
        return found;
    return findItem(w.rootObject(), QLatin1String(name));
}

inline QVariant call(QObject *o, const char *method, const QVariantList &args = {})
{
    QVariant ret;
    QGenericArgument a[4];
    QVariant held[4];
    for (int i = 0; i < args.size() && i < 4; ++i) {
        held[i] = args[i];
        a[i] = Q_ARG(QVariant, held[i]);
    }
    const bool ok =
        QMetaObject::invokeMethod(o, method, Q_RETURN_ARG(QVariant, ret), a[0], a[1], a[2], a[3]);
    if (!ok)
        qWarning("call %s failed", method);
    return ret;
}

// Press and release, delivered like the window system does (QTest's own key clicks refuse
// keys without a character, such as the media keys).
inline void key(MainWindow &w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QCoreApplication::sendEvent(&w, &release);
    QCoreApplication::processEvents();
}

// The centre of a frame's delegate in window coordinates.
// The timeline's delegate of frame `index`; null while it is not made (scrolled far away).
inline QQuickItem *frameItem(MainWindow &w, int index)
{
    auto *view = item(w, "framesView");
    if (!view)
        return nullptr;
    QQuickItem *delegate = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, delegate),
                              Q_ARG(int, index));
    return delegate;
}

inline QPoint frameCentre(MainWindow &w, int index)
{
    QQuickItem *delegate = frameItem(w, index);
    if (!delegate)
        return {};
    return delegate->mapToScene(QPointF(delegate->width() / 2, delegate->height() / 3)).toPoint();
}

} // namespace uifix
