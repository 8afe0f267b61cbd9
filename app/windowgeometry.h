#pragma once
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

class QSettings;
class QWindow;

// Geometry save and restore for top-level views. QWindow has no saveGeometry(), so the normal
// geometry travels as a small versioned blob under "<group>/geometry".
namespace WindowGeometry {
QByteArray encode(const QRect &normalGeometry);
bool decode(const QByteArray &blob, QRect *normalGeometry);
int screenNumberOf(const QWindow *window);

// A stored rectangle placed on the connected screens (their available areas): on the screen it
// overlaps most, no larger than that screen's area and moved wholly inside it. Null when it
// overlaps no screen (it was left on a monitor that is gone).
QRect fitToScreens(const QRect &stored, const QList<QRect> &availableAreas);

// Where a new additional window of `size` goes when none was stored: beside `owner` on the screen
// that holds most of it (to its right, else to its left), else on another screen, and where there
// is no room anywhere, in the bottom right corner of the owner's screen. Always wholly on a screen
// and no larger than it.
QRect beside(const QRect &owner, const QSize &size, const QList<QRect> &availableAreas);

// maximizedKey is "maximized" for the main window and "maximize" for additional windows.
void save(QSettings &settings, const QString &group, const QString &maximizedKey, QWindow *window,
          const QRect &normalGeometry);
// Returns false when nothing usable was stored (the caller maximizes); a stored geometry that
// lies on no connected screen is not usable, and the window is then centred on the primary one.
bool restore(QSettings &settings, const QString &group, const QString &maximizedKey,
             QWindow *window);
} // namespace WindowGeometry
