#pragma once
// Collects every QML warning or error a test provokes: the engine's warnings signal and the
// messages of the qml, js and qt.qml.* logging categories. A document that loads "with warnings"
// fails the interface gate.
#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>

namespace zvtest {

class QmlWarningCollector
{
public:
    QmlWarningCollector() : m_previous(qInstallMessageHandler(&QmlWarningCollector::handler))
    {
        instance() = this;
    }
    ~QmlWarningCollector()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    void watch(QQmlEngine *engine)
    {
        engine->setOutputWarningsToStandardError(true);
        QObject::connect(engine, &QQmlEngine::warnings, engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                add(QStringLiteral("engine: ") + e.toString());
        });
    }
    QStringList warnings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_warnings;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_warnings.clear();
    }

private:
    static QmlWarningCollector *&instance()
    {
        static QmlWarningCollector *current = nullptr;
        return current;
    }
    void add(const QString &text)
    {
        QMutexLocker lock(&m_mutex);
        m_warnings.append(text);
    }
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        const QString category = QString::fromLatin1(ctx.category ? ctx.category : "");
        // Binding and load errors of documents arrive in the default category, prefixed with
        // the document's location, so those count too.
        const bool qmlCategory = category == QLatin1String("qml") || category == QLatin1String("js")
                                 || category.startsWith(QLatin1String("qt.qml"))
                                 || msg.contains(QLatin1String(".qml:"));
        if (instance() && type != QtDebugMsg && type != QtInfoMsg && qmlCategory)
            instance()->add(category + QStringLiteral(": ") + msg);
        if (instance() && instance()->m_previous)
            instance()->m_previous(type, ctx, msg);
    }
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_warnings;
};

} // namespace zvtest
