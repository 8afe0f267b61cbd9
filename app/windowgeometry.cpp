/*
 * Keeps a window's normal geometry as a tagged QDataStream blob in QSettings, next to its
 * maximized state and screen number. On restore it fits the stored rectangle to the screens
 * connected now. save() writes the three keys under a group and restore() reads them back.
 * encode() and decode() handle the blob. fitToScreens() and beside() are pure placement
 * computations over lists of available areas.
 */
#include "app/windowgeometry.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace WindowGeometry {

static const quint32 Magic = 0x5a564731; // "ZVG1"

QByteArray encode(const QRect &normalGeometry)
{
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    // A fixed stream version keeps the blob's layout independent of the running Qt's default;
    // decode() sets the same one.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << normalGeometry;
    return blob;
}

bool decode(const QByteArray &blob, QRect *normalGeometry)
{
    QDataStream in(blob);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    QRect rect;
    in >> magic >> rect;
    // Rejects a truncated blob, a different tag or an invalid rectangle, leaving *normalGeometry
    // untouched.
    if (in.status() != QDataStream::Ok || magic != Magic || !rect.isValid())
        return false;
    *normalGeometry = rect;
    return true;
}

int screenNumberOf(const QWindow *window)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A null window, or a screen no longer listed, counts as screen 0.
    const int n = screens.indexOf(window ? window->screen() : nullptr);
    return n < 0 ? 0 : n;
}

QRect fitToScreens(const QRect &stored, const QList<QRect> &availableAreas)
{
    if (!stored.isValid())
        return {};
    QRect best;
    qint64 bestArea = 0;
    for (const QRect &area : availableAreas) {
        const QRect common = area.intersected(stored);
        // The 64-bit product keeps large areas from overflowing int.
        const qint64 size = qint64(common.width()) * common.height();
        // The strict comparison keeps the first of equally overlapped screens.
        if (!common.isEmpty() && size > bestArea) {
            bestArea = size;
            best = area;
        }
    }
    if (bestArea == 0)
        return {};
    const int w = std::min(stored.width(), best.width());
    const int h = std::min(stored.height(), best.height());
    // The clamp's bounds are ordered because w fits the area. Example: area (0, 0, 1920, 1080) and
    // stored (1800, 100, 400, 300) give x = 1520, returning (1520, 100, 400, 300).
    const int x = std::clamp(stored.x(), best.left(), best.left() + best.width() - w);
    const int y = std::clamp(stored.y(), best.top(), best.top() + best.height() - h);
    return {x, y, w, h};
}

QRect beside(const QRect &owner, const QSize &size, const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty() || !size.isValid())
        return {};
    // The owner's screen: the one it overlaps most (the first when it overlaps none).
    QRect home = availableAreas.first();
    qint64 most = 0;
    for (const QRect &area : availableAreas) {
        const QRect common = area.intersected(owner);
        const qint64 covered = qint64(common.width()) * common.height();
        if (covered > most) {
            most = covered;
            home = area;
        }
    }
    const QSize fitted = size.boundedTo(home.size());
    // bottom() is top + height - 1, hence the + 1 that lets the window reach the area's last row.
    const int top = std::clamp(owner.top(), home.top(), home.bottom() + 1 - fitted.height());
    // Starts one pixel past the owner's right edge; `left` ends one pixel before its left edge.
    const QRect right(QPoint(owner.right() + 1, top), fitted);
    if (home.contains(right))
        return right;
    const QRect left(QPoint(owner.left() - fitted.width(), top), fitted);
    if (home.contains(left))
        return left;
    for (const QRect &area : availableAreas) {
        // Takes the first screen that the owner reaches into nowhere and centres the window there,
        // bounded to that screen's size.
        if (area == home || area.intersects(owner))
            continue;
        QRect there(QPoint(), size.boundedTo(area.size()));
        there.moveCenter(area.center());
        return there;
    }
    // No room anywhere: the bottom right corner, which keeps the owner's top bar (and the button
    // that closes this window) in view.
    return {QPoint(home.right() + 1 - fitted.width(), home.bottom() + 1 - fitted.height()), fitted};
}

void save(QSettings &settings, const QString &group, const QString &maximizedKey, QWindow *window,
          const QRect &normalGeometry)
{
    // Written as a bool; restore() reads it back as text and accepts "true" or "1".
    settings.setValue(group + QLatin1Char('/') + maximizedKey,
                      bool(window->windowStates() & Qt::WindowMaximized));
    settings.setValue(group + QStringLiteral("/screenNumber"), screenNumberOf(window));
    settings.setValue(group + QStringLiteral("/geometry"), encode(normalGeometry));
}

bool restore(QSettings &settings, const QString &group, const QString &maximizedKey,
             QWindow *window)
{
    QRect rect;
    bool haveGeometry =
        decode(settings.value(group + QStringLiteral("/geometry")).toByteArray(), &rect);
    if (haveGeometry) {
        // Screens change between runs (a monitor unplugged, a smaller one): the window must
        // come up where it can be seen and handled, and never larger than a screen.
        QList<QRect> areas;
        for (const QScreen *screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        // On failure the stored size, bounded to the primary screen, is centred there. With no
        // primary screen the geometry is left as it was.
        const QRect fitted = fitToScreens(rect, areas);
        if (fitted.isValid()) {
            window->setGeometry(fitted);
        } else {
            haveGeometry = false;
            if (const QScreen *primary = QGuiApplication::primaryScreen()) {
                const QRect area = primary->availableGeometry();
                QRect centred(QPoint(), rect.size().boundedTo(area.size()));
                centred.moveCenter(area.center());
                window->setGeometry(centred);
            }
        }
    }
    // INI settings come back as text: convert rather than test the type.
    const QString maximized =
        settings.value(group + QLatin1Char('/') + maximizedKey).toString().toLower();
    if (maximized == QLatin1String("true") || maximized == QLatin1String("1")) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        const int n = settings.value(group + QStringLiteral("/screenNumber")).toInt();
        // Moving onto the stored screen first makes the maximizing happen there; an out-of-range
        // number leaves the position alone.
        if (n >= 0 && n < screens.size())
            window->setPosition(screens.at(n)->availableGeometry().topLeft());
        window->setWindowState(Qt::WindowMaximized);
    }
    // True only when a blob decoded and fitted onto a connected screen.
    return haveGeometry;
}

} // namespace WindowGeometry
