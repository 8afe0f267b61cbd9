#pragma once
// A small QML document shown in an offscreen window, so items are driven with the same mouse,
// key and wheel events the program gets.
#include "app/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

namespace zvtest {

class ItemScene
{
public:
    // Loads the document; check ok() (errorString() tells why not).
    explicit ItemScene(const QByteArray &qml)
    {
        Startup::registerQmlTypes();
        const QString path = m_dir.filePath(QStringLiteral("Scene.qml"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(qml) != qml.size()) {
            m_error = QStringLiteral("cannot write %1").arg(path);
            return;
        }
        f.close();
        m_view = std::make_unique<QQuickView>();
        QObject::connect(m_view->engine(), &QQmlEngine::warnings, m_view.get(),
                         [this](const QList<QQmlError> &list) {
                             for (const QQmlError &e : list)
                                 m_warnings.append(e.toString());
                         });
        m_view->setSource(QUrl::fromLocalFile(path));
        if (m_view->status() != QQuickView::Ready) {
            for (const QQmlError &e : m_view->errors())
                m_error += e.toString() + QLatin1Char('\n');
            return;
        }
        m_view->setGeometry(100, 100, int(m_view->rootObject()->width()),
                            int(m_view->rootObject()->height()));
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            m_error = QStringLiteral("window not exposed");
    }

    bool ok() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    QStringList warnings() const { return m_warnings; }
    QQuickView *view() const { return m_view.get(); }
    QQuickItem *root() const { return m_view ? m_view->rootObject() : nullptr; }

    template<typename T = QQuickItem> T *find(const char *objectName) const
    {
        return root() ? root()->findChild<T *>(QString::fromLatin1(objectName)) : nullptr;
    }

    // Window coordinates of a point given in an item's own coordinates.
    static QPoint at(QQuickItem *item, QPointF local)
    {
        return item->mapToScene(local).toPoint();
    }

    // A wheel event as the window system hands it to the window: mouse wheels send notches of
    // 120, touchpads send small deltas in scroll phases.
    void wheel(QPoint windowPos, QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase,
               QPoint pixelDelta = QPoint()) const
    {
        QWheelEvent e(QPointF(windowPos), QPointF(m_view->mapToGlobal(windowPos)), pixelDelta,
                      angleDelta, Qt::NoButton, Qt::NoModifier, phase, false,
                      Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(m_view.get(), &e);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QQuickView> m_view;
    QString m_error;
    QStringList m_warnings;
};

} // namespace zvtest
