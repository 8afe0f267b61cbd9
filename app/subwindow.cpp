/*
 * A separate top-level QML window that saves its normal geometry under a settings group and polls
 * the pointer every three seconds to hide its controls while the pointer is away or still. It
 * deletes itself once closed. m_normalGeometry is the shared state: moves and resizes record it
 * only in the plain window state, normal() puts it back, and saveGeom() writes it on close and on
 * destruction.
 */
#include "app/subwindow.h"

#include "app/imageproviders.h"
#include "core/appidentity.h"
#include "app/windowgeometry.h"
#include "model/webcamglobal.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>

SubWindow::SubWindow(QWindow *owner)
    : QQuickView(static_cast<QWindow *>(nullptr)),
      m_settings(QLatin1String(AppIdentity::OrganisationName),
                 QLatin1String(AppIdentity::ApplicationName))
{
    setColor(QColor(QStringLiteral("#393939")));
    setModality(Qt::NonModal);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTransientParent(owner);
    // Every 3000 ms, timerEvent compares the pointer with its position at the previous tick.
    m_timer.start(3000, this);
    ImageProviders::install(engine());
    connect(engine(), &QQmlEngine::quit, this, &SubWindow::Quit);
}

SubWindow::~SubWindow()
{
    // Saved here as well as in closeEvent, so a window destroyed without being closed still keeps
    // its place.
    saveGeom();
    // Bindings must not outlive a global state object this window owns.
    setSource(QUrl());
    if (m_ownsGlobal && m_global)
        delete m_global.data();
}

void SubWindow::setGroupName(const QString &group)
{
    m_group = group;
    setWindowPosAndGeom();
}

void SubWindow::setFullAppName(const QString &name)
{
    m_fullAppName = name;
    emit fullAppNameChanged();
}

void SubWindow::setGlobal(WebcamGlobal *global)
{
    if (m_global)
        disconnect(m_global, nullptr, this, nullptr);
    m_global = global;
    rootContext()->setContextProperty(QStringLiteral("WebcamGlobal"), global);
}

void SubWindow::setControlsVisible(bool visible)
{
    if (visible == m_controlsVisible)
        return;
    m_controlsVisible = visible;
    emit controlsVisibleChanged();
}

void SubWindow::Quit() { close(); }

void SubWindow::normal()
{
    // Copied before showNormal, because a resize arriving in the plain state would overwrite
    // m_normalGeometry.
    const QRect before = m_normalGeometry;
    showNormal();
    // Without a window manager the state alone moves nothing: the place is set as well.
    if (before.isValid())
        setGeometry(before);
    emit isFullscreenChanged();
}

void SubWindow::fullscreen()
{
    showFullScreen();
    // On the screen the window is on; the state is set first, so the normal place is kept.
    if (QScreen *on = screen())
        setGeometry(on->geometry());
    emit isFullscreenChanged();
}

bool SubWindow::isFullscreen() const { return windowStates() & Qt::WindowFullScreen; }

void SubWindow::setWindowPosAndGeom()
{
    // Restores from the group that setGroupName has just set, so the group must come first;
    // whatever geometry the window ends up with becomes its normal geometry.
    m_restored = WindowGeometry::restore(m_settings, m_group, QStringLiteral("maximize"), this);
    m_normalGeometry = geometry();
}

void SubWindow::placeAt(const QRect &rect)
{
    if (!rect.isValid())
        return;
    setGeometry(rect);
    m_normalGeometry = rect;
}

void SubWindow::saveGeom()
{
    // An invalid rect, as before any geometry was known, is never written, so an empty rect does
    // not replace the stored one.
    if (m_normalGeometry.isValid())
        WindowGeometry::save(m_settings, m_group, QStringLiteral("maximize"), this, m_normalGeometry);
}

bool SubWindow::event(QEvent *event)
{
    // Without a window manager nothing else would close the window.
    if (m_closesOnEscape && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Moves while maximized or fullscreen are not recorded, so the saved geometry stays the plain
    // one.
    if (event->type() == QEvent::Move && windowStates() == Qt::WindowNoState)
        m_normalGeometry = geometry();
    return QQuickView::event(event);
}

void SubWindow::resizeEvent(QResizeEvent *event)
{
    QQuickView::resizeEvent(event);
    if (windowStates() == Qt::WindowNoState)
        m_normalGeometry = geometry();
    emit windowSizeChanged();
}

void SubWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QQuickView::timerEvent(event);
        return;
    }
    const QPoint cursor = QCursor::pos();
    const bool inside = geometry().contains(cursor);
    // Controls show only when the pointer is inside and has moved since the last tick, so a
    // pointer resting in the window hides them within one period.
    setControlsVisible(inside && cursor != m_lastCursor);
    m_lastCursor = cursor;
}

void SubWindow::closeEvent(QCloseEvent *event)
{
    saveGeom();
    event->accept();
    QQuickView::closeEvent(event);
    // Sub-windows are deleted once closed; their owner is the main window.
    deleteLater();
}
