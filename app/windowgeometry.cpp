#include "app/windowgeometry.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace WindowGeometry {

static const quint32 Magic = 0x5a564731; // "ZVG1"

QByteArray encode(const QRect &normalGeometry)
{
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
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
    if (in.status() != QDataStream::Ok || magic != Magic || !rect.isValid())
        return false;
    *normalGeometry = rect;
    return true;
}

int screenNumberOf(const QWindow *window)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int n = screens.indexOf(window ? window->screen() : nullptr);
    return n < 0 ? 0 : n;
}

void save(QSettings &settings, const QString &group, const QString &maximizedKey, QWindow *window,
          const QRect &normalGeometry)
{
    settings.setValue(group + QLatin1Char('/') + maximizedKey,
                      bool(window->windowStates() & Qt::WindowMaximized));
    settings.setValue(group + QStringLiteral("/screenNumber"), screenNumberOf(window));
    settings.setValue(group + QStringLiteral("/geometry"), encode(normalGeometry));
}

bool restore(QSettings &settings, const QString &group, const QString &maximizedKey,
             QWindow *window)
{
    QRect rect;
    const bool haveGeometry =
        decode(settings.value(group + QStringLiteral("/geometry")).toByteArray(), &rect);
    if (haveGeometry)
        window->setGeometry(rect);
    // INI settings come back as text: convert rather than test the type.
    const QString maximized =
        settings.value(group + QLatin1Char('/') + maximizedKey).toString().toLower();
    if (maximized == QLatin1String("true") || maximized == QLatin1String("1")) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        const int n = settings.value(group + QStringLiteral("/screenNumber")).toInt();
        if (n >= 0 && n < screens.size())
            window->setPosition(screens.at(n)->availableGeometry().topLeft());
        window->setWindowState(Qt::WindowMaximized);
    }
    return haveGeometry;
}

} // namespace WindowGeometry
