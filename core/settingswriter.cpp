/*
 * Runs every settings change on a private low-priority thread: each call posts a lambda to a
 * context object living there, so changes run one after another in posting order. Construction and
 * destruction block until that thread has made, or synced and dropped, its QSettings.
 * waitForWrites and sync block behind every change queued before them.
 */
#include "core/settingswriter.h"

#include <QMetaObject>
#include <QSettings>
#include <QThread>

SettingsWriter::SettingsWriter(const QString &organisation, const QString &application)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("settings writer"));
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
    // The settings object belongs to the thread that syncs it: its own deferred syncs then run
    // there, never on the caller's thread.
    QMetaObject::invokeMethod(
        m_context,
        [this, organisation, application] {
            m_settings = std::make_unique<QSettings>(organisation, application);
        },
        Qt::BlockingQueuedConnection);
}

SettingsWriter::~SettingsWriter()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_settings->sync();
            m_settings.reset();
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void SettingsWriter::write(std::function<void(QSettings &)> change)
{
    // Counted before posting, so a waitForWrites called right after sees the change as pending.
    ++m_pending;
    QMetaObject::invokeMethod(
        m_context,
        [this, change = std::move(change)] {
            change(*m_settings);
            --m_pending;
        },
        Qt::QueuedConnection);
}

void SettingsWriter::waitForWrites()
{
    if (m_pending.load() == 0)
        return;
    // An empty blocking call returns only after every change queued earlier on the thread has run.
    QMetaObject::invokeMethod(
        m_context, [] {}, Qt::BlockingQueuedConnection);
}

void SettingsWriter::sync()
{
    QMetaObject::invokeMethod(
        m_context, [this] { m_settings->sync(); }, Qt::BlockingQueuedConnection);
}
