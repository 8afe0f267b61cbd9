#pragma once
#include <QByteArray>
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

// maximizedKey is "maximized" for the main window and "maximize" for additional windows.
void save(QSettings &settings, const QString &group, const QString &maximizedKey, QWindow *window,
          const QRect &normalGeometry);
// Returns false when nothing usable was stored (the caller maximizes).
bool restore(QSettings &settings, const QString &group, const QString &maximizedKey,
             QWindow *window);
} // namespace WindowGeometry
